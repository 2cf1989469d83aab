// The printer of real use: every print job is kept in the folder prints/ of the
// data directory, twice, and optionally handed to a CUPS printer.
//
//   prints/PLAN-20261223-143005.PRN   the bytes exactly as a printer receives them
//                                     (text, Epson ESC/P codes, CR LF, form feed)
//   prints/PLAN-20261223-143005.PDF   the same job as it comes out of an ESC/P
//                                     dot-matrix printer on continuous US-letter
//                                     paper (paper.h, pdf.h)
//
// A second job within the same second gets "-2", "-3", ... after the time. Both
// files are written under a hidden temporary name, flushed to the disk and only
// then given their final name, so no final name ever holds half a job
// (job_files.h); the hand-over to CUPS is handover.h's.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer.h"
#include "print/handover.h"
#include "print/paper.h"
#include "util/date_time.h"

namespace aero {

class FilePrinter : public Printer {
 public:
  using Clock = std::function<DateTime()>;
  // Makes a job's PDF, titled as its files are named: RenderPdf's answer.
  using PdfMaker = std::function<bool(const std::string& title, std::string& pdf, std::string& error)>;
  explicit FilePrinter(std::filesystem::path data_dir, PrinterSetting setting = {}, Clock now = LocalNow);

  // The job is kept in memory until Finish(), which writes the files (and hands
  // them to CUPS) and says where they went or why they did not. Finish never
  // throws: a full disk, a prints/ that cannot be made or a printer that refuses
  // the job give ok = false and lines for the screen.
  std::unique_ptr<PrintJob> StartJob(std::string_view kind) override;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  friend class FileJob;
  PrintResult Keep(const std::string& kind, const std::string& bytes, const PdfMaker& make_pdf);
  std::string MakeFolder() const;
  void HandOver(const std::string& base, bool pdf_kept, PrintResult& result) const;

  std::filesystem::path folder_;
  PrinterSetting setting_;
  Clock now_;
};

}  // namespace aero
