// The fatal-error path: report file, the program's handler run once, exit code 1.
#include <signal.h>
#include <sys/resource.h>

#include "store_fixture.h"

namespace aero::testing {
namespace {

using FatalTest = StoreFixture;

// A limit on the size of the files this process writes, with SIGXFSZ ignored so
// that a write past it fails instead of ending the test; both put back at the end.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_action_);
    struct rlimit small = old_limit_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    sigaction(SIGXFSZ, &old_action_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_limit_ {};
  struct sigaction old_action_ {};
};

TEST_F(FatalTest, ReportsRunsTheHandlerOnceAndEndsWithFailure) {
  now = DateTime{2026, 3, 7, 9, 5, 2};
  int handler_calls = 0;
  StoreFatalError told;
  store.StoreFatalHandler = [&](const StoreFatalError& error) {
    ++handler_calls;
    told = error;
    EXPECT_TRUE(store.StoreInFatal);
    EXPECT_FALSE(Report().empty()) << "the report is written before the handler runs";
  };
  {
    StoreOperation op(store, "OpenFile");
    EXPECT_EQ(ExpectFatal([&] { StoreFatal(store, 1003, "WPTDATA.ASB"); }), 1);
  }
  EXPECT_EQ(handler_calls, 1);
  EXPECT_EQ(told.code, 1003);
  EXPECT_EQ(told.code_and_text, "1003: Data File created with different record size");
  EXPECT_TRUE(told.report_written);
  EXPECT_EQ(Report(),
            "Keyed Store Fatal Error generated at  9:5:2 3/7/2026\r\n"
            "\r\n"
            "Error 1003: Data File created with different record size\r\n"
            "\r\n"
            "File: WPTDATA.ASB  Record: 0\r\n"
            "\r\n"
            "Error occured in procedure/function OpenFile\r\n");
}

TEST_F(FatalTest, AFatalErrorInsideTheHandlerEndsAtOnce) {
  int handler_calls = 0;
  store.StoreFatalHandler = [&](const StoreFatalError&) {
    ++handler_calls;
    StoreFatal(store, 101, "WPTID.ASB");
  };
  EXPECT_EQ(ExpectFatal([&] { StoreFatal(store, 100, "WPTDATA.ASB", 5); }), 1);
  EXPECT_EQ(handler_calls, 1) << "only the first error reaches the handler";
  EXPECT_NE(Report().find("Error 100: Disk read error"), std::string::npos) << "the first error's report stays";
}

TEST_F(FatalTest, SaysSoWhenTheReportCannotBeWritten) {
  std::filesystem::create_directory(Path(kStoreReportFile));  // in the way of the file
  StoreFatalError told;
  store.StoreFatalHandler = [&](const StoreFatalError& error) { told = error; };
  EXPECT_EQ(ExpectFatal([&] { StoreFatal(store, 4242); }), 1);
  EXPECT_EQ(told.code_and_text, "4242") << "a code without a text";
  EXPECT_FALSE(told.report_written);
}

// A report cut short by a full disk would name a wrong record: none is left, and
// the handler hears that it could not be written.
TEST_F(FatalTest, AReportCutShortIsNotLeftBehind) {
  StoreFatalError told;
  told.report_written = true;
  store.StoreFatalHandler = [&](const StoreFatalError& error) { told = error; };
  int code = 0;
  {
    FileSizeLimit limit(100);  // the header line and part of the next
    code = ExpectFatal([&] {
      StoreOperation op(store, "AddRec");
      StoreFatal(store, 101, "WPTDATA.ASB", 11974);
    });
  }
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(told.report_written);
  EXPECT_FALSE(std::filesystem::exists(Path(kStoreReportFile))) << Report();
}

// A full disk while an index grows: writing back an evicted page fails inside
// AddKey, and the report names both operations.
TEST_F(FatalTest, FullDiskDuringAddKeyNamesTheNestedOperation) {
  store.cache.Resize(kMinPageCacheSlots);
  KeyIndex index;
  MakeIndex(store, index, Path("INDEX.ASB"), 5, 0);
  StoreFatalError told;
  store.StoreFatalHandler = [&](const StoreFatalError& error) { told = error; };
  int code = 0;
  {
    FileSizeLimit limit(3 * 565);  // room for the header and two pages
    code = ExpectFatal([&] {
      for (int i = 0; i < 2000; ++i) {
        std::string key = std::to_string(10000 + i);
        std::int32_t ref = i;
        AddKey(index, ref, key);
      }
    });
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(store.StoreError, 101);
  EXPECT_EQ(told.code_and_text, "101: Disk write error (File too large)") << "the system's reason is told";
  const std::string report = Report();
  EXPECT_NE(report.find("Error 101: Disk write error (File too large)\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Error occured in procedure/function PutRec\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("As a result from a call to AddKey\r\n"), std::string::npos) << report;
}

}  // namespace
}  // namespace aero::testing
