/*
 * Collects each print job in memory and appends it to the printer's list of jobs only when it is
 * finished, so a job destroyed earlier leaves nothing there.
 */
#include "console/printer.h"

namespace aero {

namespace {

class MemoryJob : public PrintJob {
 public:
  MemoryJob(std::vector<MemoryPrinter::Job>& done, std::string_view kind) : done_(done), kind_(kind) {}
  void PrinterWrite(std::string_view bytes) override { bytes_ += bytes; }
  PrintResult Finish() override {
    done_.push_back({kind_, bytes_, drawn_pages()});
    return {true, {"The " + kind_ + " job was kept in memory."}};
  }

 private:
  // The list inside the printer that started the job: that printer must outlive the job.
  std::vector<MemoryPrinter::Job>& done_;
  std::string kind_;
  std::string bytes_;
};

}  // namespace

std::unique_ptr<PrintJob> MemoryPrinter::StartJob(std::string_view kind) {
  return std::make_unique<MemoryJob>(jobs_, kind);
}

}  // namespace aero
