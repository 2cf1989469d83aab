#include "aircraft_screens/aircraft_module.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "aircraft/aircraft_file.h"
#include "aircraft_screens/aircraft_run.h"
#include "console/scripted_terminal.h"
#include "fixtures/aircraft_records.h"
#include "support/null_device.h"
#include "support/temp_dir.h"
#include "util/format.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

struct AircraftModuleFixture : ::testing::Test {
  void Start(const std::string& keys, int profiles = 0) {
    term = std::make_unique<ScriptedTerminal>(keys);
    run = std::make_unique<testing::AircraftRun>(*term, dir.path());
    for (int i = 1; i <= profiles; ++i) run->aircraft[i] = fixtures::ArrowProfile("TYPE " + std::to_string(i), "  N");
    run->aircraft.AircraftCount = profiles;
    term->on_key_wait = [this](const ScreenBuffer& s) { screens.push_back(s); };
  }
  // The first screen that waited for a key with `text` somewhere on `row` (on any
  // row when row is 0).
  const ScreenBuffer* Find(int row, const std::string& text) const {
    for (const ScreenBuffer& s : screens) {
      for (int r = row == 0 ? 1 : row; r <= (row == 0 ? 25 : row); ++r) {
        if (s.RowText(r).find(text) != std::string::npos) return &s;
      }
    }
    return nullptr;
  }
  void Run() {
    EnterAircraftModule(*run, run->aircraft);
    EXPECT_EQ(term->keys_left(), 0u);
  }
  testing::TempDir dir;
  std::unique_ptr<ScriptedTerminal> term;
  std::unique_ptr<testing::AircraftRun> run;
  std::vector<ScreenBuffer> screens;
};

constexpr const char* kSkyhawkKeys = "C172\r" "770\r" "73\r" "11.3\r" "117\r" "8.5\r" "14200\r" "y\r" "40\r" "805\r" "1440\r";

TEST_F(AircraftModuleFixture, AddingOnAnEmptyTableAndSavingOnLeaving) {
  Start(std::string("2") + kSkyhawkKeys +
        "PA28\r" "735\r" "76\r" "13.3\r" "128\r" "10\r" "13650\r" "\r" "48\r" "1025\r" "1625\r"  // engine left at N
        "\r"     // empty name ends the adding
        "n"      // Any changes (Y/N)
        "9" "s");
  Run();
  const AircraftTable& t = run->aircraft;
  ASSERT_EQ(t.AircraftCount, 2);
  EXPECT_EQ(t[1].TurboCharge, "  Y");
  EXPECT_EQ(t[2].TurboCharge, "  N");
  EXPECT_EQ(t[1].ClimbRate, 770);
  EXPECT_DOUBLE_EQ(t[2].FiftyFootDistance, 1625);
  EXPECT_FALSE(run->DataChanged);

  const ScreenBuffer* first = Find(25, "Enter sealevel rate of climb");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->TextAt(3, 4, 1), "1");  // first entry on row 4, numbered 1
  EXPECT_EQ(first->TextAt(7, 4, 4), "C172");
  ASSERT_NE(Find(25, "Any changes (Y/N)  N"), nullptr);

  std::string file;
  ASSERT_TRUE(ReadWholeFile(dir / "ACFTDATA.ASB", file));
  EXPECT_EQ(file.substr(0, 3), "2\r\n");
  EXPECT_EQ(file.substr(3, 12), "C172        ");
  EXPECT_EQ(file.substr(3 + 45, 3), "  Y");
}

TEST_F(AircraftModuleFixture, DuplicateNameIsCautionedButKept) {
  Start(std::string("2") + "TYPE 1\r" "\r\r\r\r\r\r\r\r\r\r" "\r" "n" "9" "x", 1);
  Run();
  ASSERT_EQ(run->aircraft.AircraftCount, 2);
  EXPECT_EQ(TrimRight(run->aircraft[2].Name), "TYPE 1");
  const ScreenBuffer* caution = Find(24, "CAUTION - Aircraft 2 and 1 have duplicate names.");
  ASSERT_NE(caution, nullptr);
  EXPECT_EQ(caution->AttrAt(14, 24), 14 + 128);
  // Once the next name is asked the caution is gone: it spoke of the profile before.
  std::size_t question = 0;
  while (question < screens.size() && screens[question].RowText(25).find("Any changes (Y/N)  N") == std::string::npos) {
    ++question;
  }
  ASSERT_TRUE(question > 0 && question < screens.size());
  const ScreenBuffer& next_name = screens[question - 1];
  ASSERT_NE(next_name.RowText(25).find("Enter aircraft type..."), std::string::npos);
  EXPECT_EQ(Trim(next_name.RowText(24)), "");
  const std::vector<ScriptedTerminal::ToneEvent>& tones = term->tones();
  bool two_tone = false;
  for (std::size_t i = 0; i + 1 < tones.size(); ++i) two_tone |= tones[i].hz == 200 && tones[i + 1].hz == 400;
  EXPECT_TRUE(two_tone);
}

TEST_F(AircraftModuleFixture, ChangingWithEnterOnEveryFieldKeepsTheProfile) {
  Start(std::string("2") + "\r"  // no new profile
            + "y" + "1\r" + "y"    // change profile 1
            + "\r" + "\r\r\r\r\r\r\r\r\r\r" + "n" + "9" + "x",
        1);
  run->aircraft[1] = fixtures::ArrowProfile("CITATION", "  J");
  const AircraftProfile before = run->aircraft[1];
  Run();
  fixtures::ExpectSameProfile(run->aircraft[1], before);
  EXPECT_TRUE(run->DataChanged);  // the change counts even though nothing differs
  EXPECT_FALSE(fs::exists(dir / "ACFTDATA.ASB"));  // "x" at the save question keeps it in memory
  const ScreenBuffer* change = Find(1, "Change Aircraft Data");
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->TextAt(56, 10, 3), "  J");
}

TEST_F(AircraftModuleFixture, DeletingTheMiddleProfileMovesTheLastDown) {
  Start(std::string("3") + "2\r" + "y" + "n" + "9" + "x", 3);
  const AircraftProfile third = run->aircraft[3];
  Run();
  ASSERT_EQ(run->aircraft.AircraftCount, 2);
  fixtures::ExpectSameProfile(run->aircraft[2], third);
  const ScreenBuffer* done = Find(25, "Delete another record (Y/N)?  N");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->TextAt(26, 12, 26), "Aircraft TYPE 2 is deleted");
}

TEST_F(AircraftModuleFixture, FullTableRefusesAnAddition) {
  Start(std::string("2") + "x" + "n" + "9", 20);
  Run();
  EXPECT_EQ(run->aircraft.AircraftCount, 20);
  const ScreenBuffer* full = Find(12, "Sorry.... but the database is full.");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->TextAt(17, 14, 50), "Old data must be deleted before new data is added.");
  EXPECT_NE(Find(25, "Any changes (Y/N)  N"), nullptr);
  EXPECT_FALSE(run->DataChanged);
}

TEST_F(AircraftModuleFixture, EnterAtTheMenuShowsTheListing) {
  Start("\r" "x" "9", 2);
  Run();
  const ScreenBuffer* list = Find(1, "Aircraft Listing");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->TextAt(3, 5, 16), " 1  TYPE 1      ");
  const std::string numbers = "1030    96   20.1  168   15.1  18500   N   74.0  1140  2040";
  EXPECT_EQ(list->TextAt(20, 6, static_cast<int>(numbers.size())), numbers);
  EXPECT_EQ(list->TextAt(69, 1, 11), " 10.0% full");
}

TEST_F(AircraftModuleFixture, FailedSaveOnLeavingKeepsTheChangesAndAsksAgain) {
  std::ofstream(dir / "ACFTDATA.ASB", std::ios::binary) << "0\r\n";
  fs::create_directories(dir / "ACFTDATA.ASB.BAK" / "blocked");  // the backup cannot take its place
  Start(std::string("3") + "1\r" + "y" + "n"  // delete profile 1
            + "9" + "s" + "x"                  // save fails; the message is read
            + "9" + "x",                       // the question again; leave unsaved
        1);
  Run();
  EXPECT_EQ(run->aircraft.AircraftCount, 0);
  EXPECT_TRUE(run->DataChanged);
  EXPECT_NE(Find(0, "The aircraft data could not be saved..."), nullptr);
  int questions = 0;
  for (const ScreenBuffer& s : screens) questions += s.RowText(13).find("Press 'S' to save the changed file,") != std::string::npos;
  EXPECT_EQ(questions, 2);
  std::string file;
  ASSERT_TRUE(ReadWholeFile(dir / "ACFTDATA.ASB", file));
  EXPECT_EQ(file, "0\r\n");
}

// A pilot who sends the table to a FIFO, or links it to a device: the save writes
// through, the FIFO's reader gets the file, and nothing is renamed or backed up.
TEST_F(AircraftModuleFixture, SavingToAFifoOrADeviceWritesThroughIt) {
  const fs::path file = dir / "ACFTDATA.ASB";
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::alarm(10);
    std::ifstream in(file, std::ios::binary);
    std::ofstream(dir / "received", std::ios::binary) << in.rdbuf();
    ::_exit(0);
  }
  // The save finds no reader until the child has opened the FIFO: it says so
  // and asks again, and the keys try once more each time.
  std::string keys = std::string("3") + "1\r" + "y" + "n";
  for (int i = 0; i < 50; ++i) keys += std::string("9") + "s" + "x";
  Start(keys, 1);
  term->on_key_wait = [](const ScreenBuffer&) { ::usleep(20000); };
  EnterAircraftModule(*run, run->aircraft);  // ends with the save that found the reader
  EXPECT_FALSE(run->DataChanged);
  ::waitpid(reader, nullptr, 0);
  std::string received;
  ASSERT_TRUE(ReadWholeFile(dir / "received", received));
  EXPECT_EQ(received, "0\r\n");
  EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo);

  fs::remove(file);
  const fs::path device = testing::MakeNullDevice(dir.path());
  ASSERT_FALSE(device.empty()) << "no device can be made safely here";
  fs::create_symlink(device, file);
  screens.clear();
  Start(std::string("3") + "1\r" + "y" + "n" + "9" + "s", 1);
  Run();
  EXPECT_FALSE(run->DataChanged);
  EXPECT_EQ(fs::read_symlink(file), device);
  EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
  EXPECT_FALSE(fs::exists(dir / "ACFTDATA.ASB.BAK"));
}

}  // namespace
}  // namespace aero
