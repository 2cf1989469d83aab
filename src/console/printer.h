// The printer as the screens see it: a job collects exactly the bytes a printer
// would receive (text, ESC/P codes, CR LF, form feed); finishing it hands them on
// and says where they went. Which printer that is (files and PDF, a real printer,
// memory in tests) is chosen once, by main().
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace aero {

// What became of a finished job: the lines the screen shows (where the files
// went, or why the job failed).
struct PrintResult {
  bool ok = false;
  std::vector<std::string> lines;
};

class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // The bytes as they are, and the same followed by CR LF.
  virtual void PrinterWrite(std::string_view bytes) = 0;
  void PrinterWriteLn(std::string_view bytes = {}) {
    PrinterWrite(bytes);
    PrinterWrite("\r\n");
  }
  // Ends the job and hands it on. A job not finished is dropped: nothing is kept.
  virtual PrintResult Finish() = 0;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // A new job; `kind` names it ("PLAN" for the flight plan, "WPT" for the list).
  virtual std::unique_ptr<PrintJob> StartJob(std::string_view kind) = 0;
};

// Keeps every finished job in memory: the printer of tests.
class MemoryPrinter : public Printer {
 public:
  struct Job {
    std::string kind;
    std::string bytes;
  };
  std::unique_ptr<PrintJob> StartJob(std::string_view kind) override;
  const std::vector<Job>& jobs() const { return jobs_; }

 private:
  std::vector<Job> jobs_;
};

}  // namespace aero
