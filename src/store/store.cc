#include "store/store.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

#include "util/program_exit.h"

namespace aero {

std::string StoreErrorText(int code) {
  static const std::map<int, const char*> texts = {
      {1, "Invalid DOS function code"},
      {2, "File not found"},
      {3, "Path not found"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {6, "Invalid file handle"},
      {8, "Not enough memory"},
      {12, "Invalid file access code"},
      {15, "Invalid drive number"},
      {16, "Cannot remove current directory"},
      {17, "Cannot rename across drives"},
      {100, "Disk read error"},
      {101, "Disk write error"},
      {102, "File not assigned"},
      {103, "File not open"},
      {104, "File not open for input"},
      {105, "File not open for output"},
      {106, "Invalid numeric format"},
      {200, "Division by zero"},
      {201, "Range check error"},
      {202, "Stack overflow error"},
      {203, "Heap overflow error"},
      {204, "Invalid pointer operation"},
      {1000, "Record size is greater than MaxDataRecSize"},
      {1001, "Record size is too small"},
      {1002, "Key length is greater than MaxKeyLen"},
      {1003, "Data File created with different record size"},
      {1004, "Index File created with different key or page size"},
      {1005, "Not enough memory for page stack"},
      {1006, "Index File is damaged"},
      {1007, "File is full: every record number is taken"},
  };
  auto it = texts.find(code);
  return it == texts.end() ? std::string() : std::string(it->second);
}

int StoreErrorForErrno(int err, int fallback) {
  switch (err) {
    case ENOENT: return store_error::kFileNotFound;
    case ENOTDIR: return store_error::kPathNotFound;
    case EMFILE:
    case ENFILE: return store_error::kTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EWOULDBLOCK:
    case ETXTBSY: return store_error::kAccessDenied;
    case ENOMEM: return store_error::kNotEnoughMemory;
    case EBADF: return 6;
    default: return fallback;
  }
}

std::string StoreCodeAndText(int code) {
  std::string text = StoreErrorText(code);
  return std::to_string(code) + (text.empty() ? std::string() : ": " + text);
}

namespace {

// KEYSTORE.ERR, created anew; false when it cannot be written.
bool WriteReportLines(Store& store, const std::string& code_and_text, const std::string& file,
                      std::int32_t record) {
  std::ofstream out(store.data_dir / kStoreReportFile, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const DateTime now = store.clock();
  auto line = [&out](const std::string& text) { out << text << "\r\n"; };
  line("Keyed Store Fatal Error generated at  " + std::to_string(now.hour) + ":" +
       std::to_string(now.minute) + ":" + std::to_string(now.second) + " " +
       std::to_string(now.month) + "/" + std::to_string(now.day) + "/" + std::to_string(now.year));
  line("");
  line("Error " + code_and_text);
  line("");
  // The file as the program names it: every store file lives in the data
  // directory, and the report must not spell out where that is.
  if (!file.empty()) {
    line("File: " + std::filesystem::path(file).filename().string() + "  Record: " + std::to_string(record));
  }
  line("");
  const std::string inner = store.operations.empty() ? std::string() : store.operations.back();
  line("Error occured in procedure/function " + inner);
  if (store.operations.size() > 1) line("As a result from a call to " + std::string(store.operations.front()));
  out.close();
  return !out.fail();
}

// A report cut short (a full disk, a file-size limit) would name a wrong record
// or none: it is removed, and the error window says the report could not be made.
bool WriteReport(Store& store, const std::string& code_and_text, const std::string& file, std::int32_t record) {
  if (WriteReportLines(store, code_and_text, file, record)) return true;
  std::error_code ignored;
  std::filesystem::remove(store.data_dir / kStoreReportFile, ignored);
  return false;
}

}  // namespace

void StoreFatal(Store& store, int code, const std::string& file, std::int32_t record, const std::string& reason) {
  if (store.StoreInFatal) throw ProgramExit{1};
  store.StoreError = code;
  const std::string code_and_text = StoreCodeAndText(code) + (reason.empty() ? "" : " (" + reason + ")");
  const bool report_written = WriteReport(store, code_and_text, file, record);
  if (store.StoreFatalHandler) {
    store.StoreInFatal = true;
    store.StoreFatalHandler(StoreFatalError{code, code_and_text, report_written});
  }
  // A fatal store error is a failure: the exit code says so.
  throw ProgramExit{1};
}

void StoreFatalForErrno(Store& store, int err, int fallback, const std::string& file, std::int32_t record) {
  if (err == 0) StoreFatal(store, fallback, file, record);
  const int code = StoreErrorForErrno(err, fallback);
  // "Disk write error" alone does not tell a full disk from a file-size limit or
  // a failing drive.
  const bool only_read_or_write = code == store_error::kDiskRead || code == store_error::kDiskWrite;
  StoreFatal(store, code, file, record, only_read_or_write ? std::string(std::strerror(err)) : std::string());
}

}  // namespace aero
