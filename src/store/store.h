// The keyed file store's store-wide state: the success flag of the last operation,
// the error code, the program's fatal-error hook, the page cache shared by every
// open index and the names of the store operations in progress (for the report).
//
// No store state is global: every operation takes a handle (RecFile, KeyIndex)
// that refers to its Store, or the Store itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/page_cache.h"
#include "util/date_time.h"

namespace aero {

// Error codes of the store; the operating system's codes keep their DOS numbers.
namespace store_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kDiskRead = 100;
inline constexpr int kDiskWrite = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kRecordTooLarge = 1000;
inline constexpr int kRecordTooSmall = 1001;
inline constexpr int kKeyTooLong = 1002;
inline constexpr int kWrongRecordSize = 1003;
inline constexpr int kWrongIndexSize = 1004;
inline constexpr int kNoPageMemory = 1005;
// Our own addition: a page whose counts, page numbers or key lengths cannot be
// right. The remedy is the index rebuild, which the program's handler names.
inline constexpr int kIndexDamaged = 1006;
// Also ours: a file whose records already take every 32-bit record number, so
// that another record would overflow the numbering. Refused before anything is
// written: the file stays as it was.
inline constexpr int kFileFull = 1007;
}  // namespace store_error

// The text shown with an error code; empty for a code without one.
std::string StoreErrorText(int code);
// "code: text", or the code alone when it has no text.
std::string StoreCodeAndText(int code);
// The store error for an errno of a failed system call; `fallback` when the errno
// has no closer DOS code (100 for reads, 101 for writes).
int StoreErrorForErrno(int err, int fallback);

inline constexpr const char* kStoreReportFile = "KEYSTORE.ERR";

// What the fatal path tells the program's handler.
struct StoreFatalError {
  int code = 0;
  // "1003: Data File created with different record size"; a code that only says
  // a read or a write failed is followed by the system's reason:
  // "101: Disk write error (No space left on device)".
  std::string code_and_text;
  bool report_written = false;  // whether KEYSTORE.ERR could be written
};

struct Store {
  // `cache_slots`: the page cache's size (a fuzzer, which makes a store for every
  // input, takes the smallest).
  explicit Store(std::filesystem::path dir, std::size_t cache_slots = kDefaultPageCacheSlots)
      : data_dir(std::move(dir)), cache(cache_slots) {}
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  std::filesystem::path data_dir;  // where KEYSTORE.ERR is written
  // The time stamp of the report; the program gives its terminal's clock.
  std::function<DateTime()> clock = LocalNow;

  bool StoreOK = true;  // result of the last operation that reports one
  int StoreError = 0;   // code of the failing operation, 0 when none
  int StoreErrno = 0;   // the system's errno behind StoreError, 0 when none
  // The program's handler, run once after the error report, before the end: it
  // tells the user and closes what must be closed. The store knows no screen.
  std::function<void(const StoreFatalError&)> StoreFatalHandler;
  bool StoreInFatal = false;  // true while the handler runs

  PageCache cache;
  // Names of the store operations in progress, outermost (the program's call) first.
  std::vector<const char*> operations;
  std::uint32_t next_owner_id = 1;  // identifies an open index's pages in the cache
};

// The fatal-error path: the report file, the program's handler (once), then the
// end of the program with exit code 1. `file` is empty when no file is
// concerned; `record` is the record of GetRec or PutRec, otherwise 0.
// `reason`, when given, follows the code's text in the report and the window.
[[noreturn]] void StoreFatal(Store& store, int code, const std::string& file = {},
                             std::int32_t record = 0, const std::string& reason = {});
// The fatal path for a failed system call: its DOS code where there is one
// (StoreErrorForErrno), otherwise `fallback`; a read or write error (100, 101)
// carries the system's reason. An `err` of 0 (none known) is `fallback` alone.
[[noreturn]] void StoreFatalForErrno(Store& store, int err, int fallback, const std::string& file = {},
                                     std::int32_t record = 0);

// Records the name of a store operation for the error report while it runs.
class StoreOperation {
 public:
  StoreOperation(Store& store, const char* name) : store_(store) { store_.operations.push_back(name); }
  ~StoreOperation() { store_.operations.pop_back(); }
  StoreOperation(const StoreOperation&) = delete;
  StoreOperation& operator=(const StoreOperation&) = delete;

 private:
  Store& store_;
};

}  // namespace aero
