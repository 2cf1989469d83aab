#include "store/store.h"

#include <cerrno>
#include <fstream>
#include <map>

#include "console/console.h"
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

namespace {

std::string CodeAndText(int code) {
  std::string text = StoreErrorText(code);
  return std::to_string(code) + (text.empty() ? std::string() : ": " + text);
}

// KEYSTORE.ERR, created anew; false when it cannot be written.
bool WriteReport(Store& store, int code, const std::string& file, std::int32_t record) {
  std::ofstream out(store.data_dir / kStoreReportFile, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const DateTime now = store.console->Today();
  auto line = [&out](const std::string& text) { out << text << "\r\n"; };
  line("Keyed Store Fatal Error generated at  " + std::to_string(now.hour) + ":" +
       std::to_string(now.minute) + ":" + std::to_string(now.second) + " " +
       std::to_string(now.month) + "/" + std::to_string(now.day) + "/" + std::to_string(now.year));
  line("");
  line("Error " + CodeAndText(code));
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
  out.flush();
  return static_cast<bool>(out);
}

void DrawDoubleFrame(Console& con, int left, int top, int right, int bottom, std::uint8_t attr) {
  const std::string horizontal(right - left - 1, static_cast<char>(205));
  con.WriteAt(left, top, attr, std::string(1, static_cast<char>(201)) + horizontal + static_cast<char>(187));
  for (int row = top + 1; row < bottom; ++row) {
    con.WriteAt(left, row, attr, std::string(1, static_cast<char>(186)));
    con.WriteAt(right, row, attr, std::string(1, static_cast<char>(186)));
  }
  con.WriteAt(left, bottom, attr, std::string(1, static_cast<char>(200)) + horizontal + static_cast<char>(188));
}

void ShowErrorWindow(Console& con, int code, bool report_written) {
  constexpr std::uint8_t kWhiteOnBlack = 0x0F;
  constexpr int kLeft = 5, kTop = 18, kRight = 75, kBottom = 23;
  con.SetTextAttr(kWhiteOnBlack);
  DrawDoubleFrame(con, kLeft, kTop, kRight, kBottom, kWhiteOnBlack);
  const std::string title = " Keyed Store Error ";
  const int width = kRight - kLeft + 1;
  con.WriteAt(kLeft + (width - static_cast<int>(title.size())) / 2, kTop, kWhiteOnBlack, title);
  con.SetWindow(kLeft + 1, kTop + 1, kRight - 1, kBottom - 1);
  con.ClearWindow();
  con.SetWindow(7, 19, 73, 22);
  con.MoveCursor(2, 2);
  con.ConsoleWrite(CodeAndText(code));
  const std::string hint = report_written
                               ? std::string("See ") + kStoreReportFile + " for more information"
                               : std::string("Could not create error file ") + kStoreReportFile;
  const int inner_width = 73 - 7 + 1;
  con.MoveCursor((inner_width - static_cast<int>(hint.size())) / 2 + 1, 4);
  con.ConsoleWrite(hint);
}

}  // namespace

void StoreFatal(Store& store, int code, const std::string& file, std::int32_t record) {
  if (store.StoreInFatal) throw ProgramExit{1};
  store.StoreError = code;
  Console& con = *store.console;
  con.StartTone(220);
  con.Pause(200);
  con.StopTone();
  const bool report_written = WriteReport(store, code, file, record);
  ShowErrorWindow(con, code, report_written);
  con.WaitKey();
  con.SetWindow(1, 1, 80, 25);
  con.MoveCursor(1, 24);
  con.SetTextAttr(static_cast<std::uint8_t>(con.TextAttr() & ~0x08));  // low intensity
  con.ClearToLineEnd();
  if (store.StoreErrorHook) {
    store.StoreInFatal = true;
    store.StoreErrorHook();
  }
  // A fatal store error is a failure: the exit code says so.
  throw ProgramExit{1};
}

}  // namespace aero
