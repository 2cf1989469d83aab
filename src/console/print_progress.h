// What a print screen shows while its job is written: the pages so far, then the
// pages of the PDF written, redrawn at most ten times a second so that the
// terminal never holds the job up. Keys typed meanwhile are held by the console
// (see Console::HoldTypedKeys) and given to the screens after the report.
#pragma once

#include <chrono>
#include <string>

#include "console/console.h"
#include "console/printer.h"

namespace aero {

class PrintProgress {
 public:
  // Shows the line on `row` at once (no pages yet) and follows `job`.
  PrintProgress(Console& con, PrintJob& job, int row, std::uint8_t attr);
  ~PrintProgress() { job_.OnProgress({}); }
  PrintProgress(const PrintProgress&) = delete;
  PrintProgress& operator=(const PrintProgress&) = delete;

  // The text of the line for a state of the job.
  static std::string Text(const JobProgress& progress);

  // After the job's Finish: the last keys typed are held and the line says how
  // many there were, so the pilot knows they were not lost.
  void Done();

 private:
  void Show(const JobProgress& progress, bool now);

  Console& con_;
  PrintJob& job_;
  int row_;
  std::uint8_t attr_;
  std::chrono::steady_clock::time_point shown_at_;
  JobProgress last_;
};

}  // namespace aero
