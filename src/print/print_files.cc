#include "print/print_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include "print/background_pdf.h"
#include "print/job_files.h"
#include "print/pdf.h"
#include "util/fd.h"

namespace aero {

namespace {

constexpr const char* kFolder = "prints";

// The folder as the screen names it.
std::string Shown(const std::string& name) { return std::string(kFolder) + "/" + name; }

PrintResult Failed(const std::string& kind, const std::string& why) {
  return {false, {"PRINTING FAILED: the " + kind + " job was not kept.", why}};
}

// The job's PDF, or false with the reason: the printer file is written by then,
// and a PDF that cannot be drawn (a drawn page failing, memory running out) costs
// only itself.
bool MakePdf(const FilePrinter::PdfMaker& make_pdf, const std::string& stem, std::string& pdf, std::string& error) {
  try {
    return make_pdf(stem, pdf, error);
  } catch (const std::bad_alloc&) {
    error = "not enough memory to draw it";
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  pdf.clear();
  return false;
}

// Writes the job's two files and gives them their names. The PDF is left out,
// with the reason in `pdf_error`, when it cannot be made or written; the hidden
// files of a job that was not kept are gone when this returns.
PublishedJob KeepFiles(const std::filesystem::path& folder, const std::string& stem, const std::string& bytes,
                       const FilePrinter::PdfMaker& make_pdf, std::string& pdf_error) {
  std::string error;
  std::optional<HiddenFile> prn = HiddenFile::Write(folder, bytes, error);
  if (!prn) return {stem, error, false, ""};
  std::string pdf_bytes;
  std::optional<HiddenFile> pdf;
  if (MakePdf(make_pdf, stem, pdf_bytes, pdf_error)) pdf = HiddenFile::Write(folder, pdf_bytes, pdf_error);
  PublishedJob kept = PublishJob(folder, stem, *prn, pdf ? &*pdf : nullptr);
  if (!kept.pdf_error.empty()) pdf_error = kept.pdf_error;
  return kept;
}

}  // namespace

class FileJob : public PrintJob {
 public:
  FileJob(FilePrinter& printer, std::string_view kind) : printer_(printer), kind_(kind) {}
  void KeepFormsOnOneSheet() override { head_.KeepFormsWhole(); }
  // The paper is laid out as the bytes come, so that the pages so far are known,
  // and each page finished goes to the PDF's thread at once.
  void PrinterWrite(std::string_view bytes) override {
    bytes_ += bytes;
    head_.Feed(bytes);
    if (head_.PagesDone() != pages_reported_) {
      pages_reported_ = head_.PagesDone();
      pdf_.Add(head_.TakePagesDone());
      ReportProgress({pages_reported_, 0});
    }
  }
  PrintResult Finish() override {
    try {
      return printer_.Keep(kind_, bytes_, [this](const std::string& title, std::string& pdf, std::string& error) {
        const PdfExtras extras{drawn_pages(), [this](int done, int total) { ReportProgress({done, total}); }};
        return pdf_.Finish(head_.Finish(), title, extras, pdf, error);
      });
    } catch (const std::exception& error) {
      // Out of memory or a path the library refuses: the run goes on all the same.
      return Failed(kind_, error.what());
    }
  }

 private:
  FilePrinter& printer_;
  std::string kind_;
  std::string bytes_;
  PaperHead head_;
  int pages_reported_ = 0;
  BackgroundPdf pdf_;
};

FilePrinter::FilePrinter(std::filesystem::path data_dir, PrinterSetting setting, Clock now)
    : folder_(std::move(data_dir) / kFolder), setting_(std::move(setting)), now_(std::move(now)) {}

std::unique_ptr<PrintJob> FilePrinter::StartJob(std::string_view kind) {
  return std::make_unique<FileJob>(*this, kind);
}

// "" once prints/ is there, else why it is not.
std::string FilePrinter::MakeFolder() const {
  if (::mkdir(folder_.c_str(), 0755) != 0 && errno != EEXIST) {
    return "Cannot make the folder " + std::string(kFolder) + ": " + std::strerror(errno);
  }
  struct stat info {};
  if (::stat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return "Cannot make the folder " + std::string(kFolder) + ": a file of that name is in the way";
  }
  return "";
}

PrintResult FilePrinter::Keep(const std::string& kind, const std::string& bytes, const PdfMaker& make_pdf) {
  if (const std::string why = MakeFolder(); !why.empty()) return Failed(kind, why);
  ClearLeftoverJobs(folder_);
  std::string pdf_error;
  const PublishedJob kept = KeepFiles(folder_, kind + "-" + JobStamp(now_()), bytes, make_pdf, pdf_error);
  if (!kept.prn_error.empty()) return Failed(kind, "Cannot write " + Shown(kept.base + ".PRN") + ": " + kept.prn_error);
  SyncDirectory(folder_);

  PrintResult result{true, {"Saved as " + Shown(kept.base + ".PRN") + " (printer file)"}};
  if (kept.pdf) {
    result.lines.push_back("     and " + Shown(kept.base + ".PDF") + " (to view or print)");
  } else {
    result.ok = false;
    result.lines.push_back("The PDF could not be made: " + pdf_error);
  }
  if (!setting_.cups_printer.empty()) HandOver(kept.base, kept.pdf, result);
  return result;
}

// The printer gets the PDF, or the printer file when it takes ESC/P itself.
void FilePrinter::HandOver(const std::string& base, bool pdf_kept, PrintResult& result) const {
  const std::string& printer = setting_.cups_printer;
  if (!setting_.raw && !pdf_kept) {
    result.lines.push_back("Not sent to the printer " + printer + ": it takes the PDF.");
    return;
  }
  const std::filesystem::path file = std::filesystem::absolute(folder_ / (base + (setting_.raw ? ".PRN" : ".PDF")));
  const std::string lp_error = HandToPrinter(setting_, file, base);
  if (lp_error.empty()) {
    result.lines.push_back("Sent to the printer " + printer + ".");
  } else {
    result.ok = false;
    result.lines.push_back("The printer " + printer + " did not take it: " + lp_error);
  }
}

}  // namespace aero
