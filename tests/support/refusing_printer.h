// A printer whose every job fails with the lines it was given, as the file
// printer's jobs fail when their folder cannot be made or the disk is full: for
// the screens that show what became of a job.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/printer.h"

namespace aero::testing {

class RefusingPrinter : public Printer {
 public:
  explicit RefusingPrinter(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  std::unique_ptr<PrintJob> StartJob(std::string_view) override { return std::make_unique<Job>(lines_); }

 private:
  class Job : public PrintJob {
   public:
    explicit Job(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    void PrinterWrite(std::string_view) override {}
    PrintResult Finish() override { return {false, lines_}; }

   private:
    std::vector<std::string> lines_;
  };

  std::vector<std::string> lines_;
};

}  // namespace aero::testing
