// Record files: numbering, the free chain, the header on disk, crash behaviour,
// and the errors that end in the fatal path.
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "store_fixture.h"

namespace aero::testing {
namespace {

using RecFileTest = StoreFixture;

Bytes Record(int L, std::uint8_t fill) { return Bytes(L, fill); }

std::int32_t Add(RecFile& f, std::uint8_t fill) {
  std::int32_t ref = 0;
  AddRec(f, ref, Record(f.RecordLength(), fill));
  return ref;
}

TEST_F(RecFileTest, NewFileIsItsHeaderOnly) {
  RecFile f;
  MakeFile(store, f, Path("DATA.ASB"), 64);
  EXPECT_TRUE(store.StoreOK);
  EXPECT_EQ(RecordCount(f), 1);
  EXPECT_EQ(RecordsInUse(f), 0);
  CloseFile(f);
  EXPECT_EQ(ReadBytes(Path("DATA.ASB")), HeaderRecord(64, -1, 0, 0));
}

TEST_F(RecFileTest, NumbersRecordsAndReusesFreedOnesLastInFirstOut) {
  RecFile f;
  MakeFile(store, f, Path("DATA.ASB"), 64);
  EXPECT_EQ(Add(f, 0x11), 1);
  EXPECT_EQ(Add(f, 0x22), 2);
  EXPECT_EQ(Add(f, 0x33), 3);
  EXPECT_EQ(RecordsInUse(f), 3);
  DeleteRec(f, 2);
  EXPECT_EQ(RecordsInUse(f), 2);
  Bytes freed(64);
  GetRec(f, 2, freed);
  EXPECT_EQ(Le32(freed, 0), -1) << "the freed record links to the previous first free";
  EXPECT_EQ(Add(f, 0x44), 2);
  EXPECT_EQ(RecordsInUse(f), 3);
  EXPECT_EQ(RecordCount(f), 4);

  DeleteRec(f, 1);
  DeleteRec(f, 3);
  GetRec(f, 3, freed);
  EXPECT_EQ(Le32(freed, 0), 1);
  EXPECT_EQ(Add(f, 0x55), 3);
  EXPECT_EQ(Add(f, 0x66), 1);
  EXPECT_EQ(Add(f, 0x77), 4);
}

TEST_F(RecFileTest, AppendedRunsOfRecordsFollowTheLastAndRefuseAFileWithFreeRecords) {
  RecFile f;
  MakeFile(store, f, Path("DATA.ASB"), 20);
  EXPECT_EQ(Add(f, 0x11), 1);
  Bytes run = Record(20, 0x22);
  const Bytes second = Record(20, 0x33);
  run.insert(run.end(), second.begin(), second.end());
  std::int32_t first = 0;
  AppendRecs(f, first, run);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(RecordCount(f), 4);
  EXPECT_EQ(Add(f, 0x44), 4) << "the next add follows the run";
  Bytes rec(20);
  GetRec(f, 3, rec);
  EXPECT_EQ(rec, second);
  CloseFile(f);
  const Bytes bytes = ReadBytes(Path("DATA.ASB"));
  ASSERT_EQ(bytes.size(), 5u * 20);
  EXPECT_EQ(Bytes(bytes.begin() + 40, bytes.begin() + 80), run);

  OpenFile(store, f, Path("DATA.ASB"), 20);
  EXPECT_THROW(AppendRecs(f, first, Record(30, 1)), std::logic_error) << "not a whole number of records";
  DeleteRec(f, 2);
  EXPECT_THROW(AppendRecs(f, first, run), std::logic_error) << "a free record would be skipped";
  CloseFile(f);
}

TEST_F(RecFileTest, FileBytesFollowTheFormat) {
  RecFile f;
  MakeFile(store, f, Path("DATA.ASB"), 20);
  Add(f, 0xA1);
  Add(f, 0xB2);
  Add(f, 0xC3);
  DeleteRec(f, 2);
  FlushFile(f);
  const Bytes file = ReadBytes(Path("DATA.ASB"));
  ASSERT_EQ(file.size(), 4u * 20);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 20), HeaderRecord(20, 2, 1, 0));
  EXPECT_EQ(Bytes(file.begin() + 20, file.begin() + 40), Record(20, 0xA1));
  EXPECT_EQ(Le32(file, 40), -1) << "record 2 holds the chain's link";
  EXPECT_EQ(Bytes(file.begin() + 60, file.end()), Record(20, 0xC3));
}

// Records 1 and 3 free, chained 3 -> 1 (bytes after the links are undefined).
TEST_F(RecFileTest, ReadsAFileWrittenFromTheFormat) {
  Bytes file = HeaderRecord(16, 3, 2, 0);
  auto free_record = [](std::int32_t link) {
    // The filler first, then the link over its first bytes: growing the four
    // bytes of the link to 16 instead makes g++ 12 warn falsely at -O3.
    Bytes rec(16, 0xEE);
    Bytes le;
    AppendLe32(le, link);
    std::copy(le.begin(), le.end(), rec.begin());
    return rec;
  };
  for (const Bytes& rec : {free_record(-1), Record(16, 0x02), free_record(1), Record(16, 0x04)}) {
    file.insert(file.end(), rec.begin(), rec.end());
  }
  WriteBytes(Path("OTHER.ASB"), file);

  RecFile f;
  OpenFile(store, f, Path("OTHER.ASB"), 16);
  ASSERT_TRUE(store.StoreOK);
  EXPECT_EQ(RecordCount(f), 5);
  EXPECT_EQ(RecordsInUse(f), 2);
  Bytes rec(16);
  GetRec(f, 2, rec);
  EXPECT_EQ(rec, Record(16, 0x02));
  EXPECT_EQ(Add(f, 0x03), 3) << "the chain's head";
  EXPECT_EQ(Add(f, 0x04), 1) << "its link";
  EXPECT_EQ(Add(f, 0x05), 5);
  FlushFile(f);
  const Bytes after = ReadBytes(Path("OTHER.ASB"));
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 16), HeaderRecord(16, -1, 0, 0));
}

TEST_F(RecFileTest, MissingFileIsReportedAndNotCreated) {
  RecFile f;
  OpenFile(store, f, Path("NONE.ASB"), 64);
  EXPECT_FALSE(store.StoreOK);
  EXPECT_FALSE(std::filesystem::exists(Path("NONE.ASB")));
}

TEST_F(RecFileTest, AppendedRecordsSurviveAHeaderNeverWritten) {
  {
    RecFile f;
    MakeFile(store, f, Path("DATA.ASB"), 64);
    for (int i = 1; i <= 5; ++i) Add(f, static_cast<std::uint8_t>(i));
  }  // no CloseFile: as if the program had been killed
  RecFile f;
  OpenFile(store, f, Path("DATA.ASB"), 64);
  EXPECT_EQ(RecordCount(f), 6);
  Bytes rec(64);
  GetRec(f, 5, rec);
  EXPECT_EQ(rec, Record(64, 5));
}

TEST_F(RecFileTest, AReusedRecordIsNeverLeftOnTheChainByACrash) {
  {
    RecFile f;
    MakeFile(store, f, Path("DATA.ASB"), 64);
    Add(f, 0x11);
    Add(f, 0x22);
    DeleteRec(f, 1);
    FlushFile(f);
    EXPECT_EQ(Add(f, 0x33), 1);  // the program's record, then killed
  }
  RecFile f;
  OpenFile(store, f, Path("DATA.ASB"), 64);
  EXPECT_EQ(Add(f, 0x44), 3) << "record 1 is in use and must not be handed out again";
  Bytes rec(64);
  GetRec(f, 1, rec);
  EXPECT_EQ(rec, Record(64, 0x33));
}

TEST_F(RecFileTest, ARecordFreedAndReusedSinceTheHeaderWasWrittenIsNotFreeAfterACrash) {
  {
    RecFile f;
    MakeFile(store, f, Path("DATA.ASB"), 64);
    Add(f, 0x11);
    Add(f, 0x22);
    FlushFile(f);
    DeleteRec(f, 1);
    EXPECT_EQ(Add(f, 0x33), 1);
    DeleteRec(f, 2);  // killed with record 2 freed
  }
  RecFile f;
  OpenFile(store, f, Path("DATA.ASB"), 64);
  EXPECT_EQ(Add(f, 0x44), 3) << "the chain on disk names neither record";
  Bytes rec(64);
  GetRec(f, 1, rec);
  EXPECT_EQ(rec, Record(64, 0x33));
}

TEST_F(RecFileTest, AChainHeadThatIsInUseIsNotOverwritten) {
  // Another tool crashed after reusing record 1 without writing the header.
  Bytes file = HeaderRecord(16, 1, 1, 0);
  Bytes in_use(16, 0x00);  // Status 0: in use
  in_use[8] = 'K';
  file.insert(file.end(), in_use.begin(), in_use.end());
  WriteBytes(Path("DATA.ASB"), file);
  RecFile f;
  OpenFile(store, f, Path("DATA.ASB"), 16);
  EXPECT_EQ(Add(f, 0x55), 2);
  Bytes rec(16);
  GetRec(f, 1, rec);
  EXPECT_EQ(rec, in_use);
}

TEST_F(RecFileTest, RecordLengthOutsideItsRangeIsFatal) {
  const struct {
    int L;
    int code;
  } cases[] = {{65, 1000}, {13, 1001}};
  for (const auto& c : cases) {
    RecFile f;
    EXPECT_EQ(ExpectFatal([&] { MakeFile(store, f, Path("DATA.ASB"), c.L); }), 1);
    EXPECT_EQ(store.StoreError, c.code);
  }
}

TEST_F(RecFileTest, WrongRecordLengthIsFatalWithItsText) {
  RecFile made;
  MakeFile(store, made, Path("WPTDATA.ASB"), 64);
  CloseFile(made);
  RecFile f;
  std::string shown;
  store.StoreFatalHandler = [&](const StoreFatalError& error) { shown = error.code_and_text; };
  EXPECT_EQ(ExpectFatal([&] { OpenFile(store, f, Path("WPTDATA.ASB"), 60); }), 1);
  EXPECT_EQ(store.StoreError, 1003);
  EXPECT_NE(Report().find("\r\nError 1003: Data File created with different record size\r\n"), std::string::npos);
  EXPECT_EQ(shown, "1003: Data File created with different record size");
  EXPECT_EQ(ReadBytes(Path("WPTDATA.ASB")), HeaderRecord(64, -1, 0, 0)) << "the file is left alone";
}

TEST_F(RecFileTest, ReadBeyondTheEndNamesFileAndRecord) {
  RecFile f;
  MakeFile(store, f, Path("DATA.ASB"), 64);
  Add(f, 1);
  Add(f, 2);
  Bytes rec(64);
  EXPECT_EQ(ExpectFatal([&] { GetRec(f, 5, rec); }), 1);
  EXPECT_EQ(store.StoreError, 100);
  const std::string report = Report();
  EXPECT_NE(report.find("Error 100: Disk read error\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\nFile: DATA.ASB  Record: 5\r\n"), std::string::npos);
  EXPECT_NE(report.find("Error occured in procedure/function GetRec\r\n"), std::string::npos);
  EXPECT_EQ(report.find("As a result"), std::string::npos) << "called by the program itself";
}

// An existing file that cannot be opened is never taken for a missing one (which
// the caller would make anew, emptying it).
TEST_F(RecFileTest, UnopenableExistingFileIsFatalAndKeptIntact) {
  RecFile made;
  MakeFile(store, made, Path("DATA.ASB"), 64);
  Add(made, 0x5A);
  CloseFile(made);
  const Bytes before = ReadBytes(Path("DATA.ASB"));

  int holder = ::open(Path("DATA.ASB").c_str(), O_RDWR);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);  // another program has it
  RecFile f;
  EXPECT_EQ(ExpectFatal([&] { OpenFile(store, f, Path("DATA.ASB"), 64); }), 1);
  EXPECT_EQ(store.StoreError, 5);
  RecFile g;
  EXPECT_EQ(ExpectFatal([&] { MakeFile(store, g, Path("DATA.ASB"), 64); }), 1) << "no emptying either";
  ::close(holder);
  EXPECT_EQ(ReadBytes(Path("DATA.ASB")), before);

  std::filesystem::create_directory(Path("DIR.ASB"));
  EXPECT_EQ(ExpectFatal([&] { OpenFile(store, f, Path("DIR.ASB"), 64); }), 1);
  EXPECT_EQ(store.StoreError, 5);
}

TEST_F(RecFileTest, ShortOrDamagedHeaderIsFatal) {
  WriteBytes(Path("EMPTY.ASB"), {});
  RecFile f;
  EXPECT_EQ(ExpectFatal([&] { OpenFile(store, f, Path("EMPTY.ASB"), 64); }), 1);
  EXPECT_EQ(store.StoreError, 100);
  EXPECT_TRUE(std::filesystem::exists(Path("EMPTY.ASB")));
}

TEST_F(RecFileTest, UseOfAClosedFileIsFatal) {
  RecFile f;
  MakeFile(store, f, Path("DATA.ASB"), 64);
  CloseFile(f);
  CloseFile(f);  // closing twice is harmless
  Bytes rec(64);
  EXPECT_EQ(ExpectFatal([&] { GetRec(f, 1, rec); }), 1);
  EXPECT_EQ(store.StoreError, 103);
}

// The header record of a file too large to be read whole.
Bytes HeaderOf(const std::filesystem::path& path) {
  Bytes header(64);
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0 || ::pread(fd, header.data(), header.size(), 0) != 64) header.clear();
  if (fd >= 0) ::close(fd);
  return header;
}

// Record numbers are 32-bit: a file of 2^31 - 1 records (a sparse file here, made
// by setting its size) has no number left for another record, and one of more
// records than that cannot be numbered at all. Both are refused in the fatal
// path with their own code before anything is written; a freed record can still
// be reused.
TEST_F(RecFileTest, NoAddBeyondTheLastRecordNumber) {
  const off_t full_size = static_cast<off_t>(kMaxRecordCount) * 64;
  const struct {
    off_t size;
    bool free_record;
    bool add_refused;
    const char* why;
  } cases[] = {
      {full_size, false, true, "every number taken"},
      {full_size, true, false, "a freed record is reused"},
      {full_size - 64, false, false, "the last number is still free"},
      {full_size + 64, false, true, "more records than numbers: refused at opening"},
  };
  for (const auto& c : cases) {
    RecFile f;
    MakeFile(store, f, Path("BIG.ASB"), 64);
    Add(f, 1);
    if (c.free_record) DeleteRec(f, 1);
    CloseFile(f);
    if (::truncate(Path("BIG.ASB").c_str(), c.size) != 0) GTEST_SKIP() << "no sparse file of " << c.size << " bytes here";
    const Bytes header_before = HeaderOf(Path("BIG.ASB"));
    std::int32_t ref = 0;
    if (c.add_refused) {
      EXPECT_EQ(ExpectFatal([&] {
        OpenFile(store, f, Path("BIG.ASB"), 64);
        AddRec(f, ref, Record(64, 7));
      }), 1) << c.why;
      EXPECT_EQ(store.StoreError, store_error::kFileFull) << c.why;
      EXPECT_NE(Report().find("Error 1007: File is full"), std::string::npos) << c.why;
      EXPECT_EQ(std::filesystem::file_size(Path("BIG.ASB")), static_cast<std::uintmax_t>(c.size)) << c.why;
      EXPECT_EQ(HeaderOf(Path("BIG.ASB")), header_before) << c.why;
    } else {
      OpenFile(store, f, Path("BIG.ASB"), 64);
      EXPECT_FALSE(RecordFileFull(f)) << c.why;
      AddRec(f, ref, Record(64, 7));
      EXPECT_EQ(ref, c.free_record ? 1 : kMaxRecordCount - 1) << c.why;
      EXPECT_TRUE(RecordFileFull(f)) << c.why;
      CloseFile(f);
    }
    std::filesystem::remove(Path("BIG.ASB"));
  }
}

}  // namespace
}  // namespace aero::testing
