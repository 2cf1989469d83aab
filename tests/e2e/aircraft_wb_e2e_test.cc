// The aircraft and weight and balance databases in the real program and terminal:
// records typed in, saved, and found again after a restart; a save that cannot be
// written loses nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/tmux_session.h"
#include "support/data_dir.h"
#include "support/session.h"
#include "support/temp_dir.h"
#include "util/textfile.h"

namespace aero {
namespace {

using testing::TempDir;
using testing::TmuxSession;

std::string FileText(const std::filesystem::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  return text;
}

// Each value typed and ended with Enter.
void Fields(TmuxSession& tmux, std::initializer_list<const char*> values) {
  for (const char* value : values) {
    if (*value != '\0') tmux.Type(value);
    tmux.Key("Enter");
  }
}

// From the main menu: adds one aircraft profile, answers the questions and is back
// at the aircraft menu.
void AddSkyhawkProfile(TmuxSession& tmux) {
  tmux.Type("4");
  ASSERT_TRUE(tmux.WaitFor("Aircraft Update Menu"));
  tmux.Type("2");
  ASSERT_TRUE(tmux.WaitFor("Enter aircraft type... or press ENTER"));
  Fields(tmux, {"C172", "770", "73", "11.3", "117", "8.5", "14200", "y", "40", "805", "1440", ""});
  ASSERT_TRUE(tmux.WaitFor("Any changes (Y/N)  N"));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitFor("Aircraft Update Menu"));
}

TEST(AircraftAndWbEndToEnd, RecordsAddedAndSavedAreThereAfterARestart) {
  TempDir dir;
  testing::PrepareDataDir(dir.path());
  {
    TmuxSession tmux(dir.path());
    testing::ReachMainMenu(tmux);
    AddSkyhawkProfile(tmux);
    tmux.Type("9");
    ASSERT_TRUE(tmux.WaitFor("Press 'S' to save the changed file,"));
    tmux.Type("s");
    ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));

    tmux.Type("2");
    ASSERT_TRUE(tmux.WaitFor("Please select aircraft (or ENTER 0 to return to menu):"));
    Fields(tmux, {"0"});
    ASSERT_TRUE(tmux.WaitFor("Weight and Balance Menu"));
    tmux.Type("2");
    ASSERT_TRUE(tmux.WaitFor("Enter aircraft registration number... or press ENTER"));
    Fields(tmux, {"n12a", "37", "73", "", "", "", "", "95", "123", "39.6", "48", "-14", "2300", "1454", "35", "47.3",
                  "38.5", "1950"});
    ASSERT_TRUE(tmux.WaitFor("Any changes? (Y/N) N"));
    tmux.Type("n");
    ASSERT_TRUE(tmux.WaitFor("Enter another registration number"));
    Fields(tmux, {""});
    ASSERT_TRUE(tmux.WaitFor("Enter number or press ENTER to return to menu:"));
    Fields(tmux, {""});
    ASSERT_TRUE(tmux.WaitFor("Weight and Balance Menu"));
    tmux.Type("9");
    ASSERT_TRUE(tmux.WaitFor("Press 'S' to save the changed file,"));
    tmux.Type("S");
    ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
    testing::QuitFromMainMenu(tmux);
  }
  EXPECT_EQ(FileText(dir / "ACFTDATA.ASB").substr(0, 15), "1\r\nC172        ");
  EXPECT_EQ(FileText(dir / "ACWTBAL.ASB").substr(0, 12), "1\r\nN12A     ");

  TmuxSession tmux(dir.path());
  testing::ReachMainMenu(tmux);
  tmux.Type("4");
  ASSERT_TRUE(tmux.WaitFor("Aircraft Update Menu"));
  tmux.Type("1");
  ASSERT_TRUE(tmux.WaitFor("Aircraft Listing"));
  EXPECT_NE(tmux.Row(5).find(" 1  C172"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.Row(5).find("14200   Y   40.0   805  1440"), std::string::npos) << tmux.Row(5);
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Aircraft Update Menu"));
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu")) << "no save question without changes";
  tmux.Type("2");
  ASSERT_TRUE(tmux.WaitFor("Please select aircraft"));
  EXPECT_NE(tmux.Row(4).find(" 1  N12A"), std::string::npos) << tmux.Screen();
}

TEST(AircraftAndWbEndToEnd, SaveThatCannotBeWrittenKeepsTheOldFileAndTheChanges) {
  TempDir dir;
  testing::PrepareDataDir(dir.path());
  // A file-size limit smaller than the new table: the write is cut short, which
  // must come back as the failure box, not end the program (SIGXFSZ).
  TmuxSession tmux(dir.path(), 80, 25, AERO_BINARY, "tmux-256color", "prlimit --fsize=40 --");
  testing::ReachMainMenu(tmux);
  AddSkyhawkProfile(tmux);
  tmux.Type("4");
  ASSERT_TRUE(tmux.WaitFor("The aircraft data could not be saved...")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("cannot write ACFTDATA.ASB: File too large"), std::string::npos) << tmux.Screen();
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
  }
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Aircraft Update Menu"));
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Press 'S' to save the changed file,")) << "the changes are still unsaved";
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
  EXPECT_EQ(FileText(dir / "ACFTDATA.ASB"), "0\r\n");

  // The profile is still in memory for the rest of the run.
  tmux.Type("4");
  ASSERT_TRUE(tmux.WaitFor("Aircraft Update Menu"));
  tmux.Type("1");
  ASSERT_TRUE(tmux.WaitFor("Aircraft Listing"));
  EXPECT_NE(tmux.Row(5).find("C172"), std::string::npos) << tmux.Screen();
}

}  // namespace
}  // namespace aero
