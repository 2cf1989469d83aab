// A pilot plans a flight in the real program, prints it in elite mode and finds
// the two files the screen names: the printer file and its PDF.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "e2e/plan_flow.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TmuxSession;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PrintEndToEnd, APlanPrintedInEliteModeIsFoundWhereTheScreenSays) {
  TempDir dir;
  testing::SeedSampleData(dir.path());
  std::ofstream(dir / "FPDATA.ASB", std::ios::binary) << "0\r\n";

  TmuxSession tmux(dir.path());
  testing::ReachMainMenu(tmux);
  ASSERT_NO_FATAL_FAILURE(testing::PlanToOptionsMenu(tmux, "7500", "270", "15"));

  tmux.Type("7");
  ASSERT_TRUE(tmux.WaitFor("Set emphasized print mode (Y/N)?  N"));
  tmux.Type("e");
  ASSERT_TRUE(tmux.WaitFor("(to view or print)", 15000)) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("...in elite print mode."), std::string::npos) << screen;
  std::smatch prn, pdf;
  ASSERT_TRUE(std::regex_search(screen, prn, std::regex(R"(Saved as (prints/PLAN-\d{8}-\d{6}\.PRN))"))) << screen;
  ASSERT_TRUE(std::regex_search(screen, pdf, std::regex(R"(and (prints/PLAN-\d{8}-\d{6}\.PDF))"))) << screen;

  const std::string job = ReadFile(dir / prn[1].str());
  EXPECT_EQ(job.substr(0, 7), "\x1b" "F\x1b" "l\x07\x1b" "M") << "elite mode codes first";
  EXPECT_NE(job.find("KPHX-KSEZ"), std::string::npos);
  EXPECT_EQ(job.substr(job.size() - 8), std::string("\x0c\x1b" "F\x1b" "P\x1b" "l\x00", 8));
  EXPECT_EQ(ReadFile(dir / pdf[1].str()).substr(0, 5), "%PDF-");

  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Flight Plan Options Menu")) << "the options menu follows";
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
  testing::QuitFromMainMenu(tmux);
}

// A key typed while the waypoint list prints is not taken as the answer to the
// report that follows: the report waits for a key of its own and says the typed
// one was kept, and the menu after it gets that key.
TEST(PrintEndToEnd, AKeyTypedWhileTheListPrintsWaitsForTheNextScreen) {
  TempDir dir;
  testing::SeedSampleData(dir.path());
  std::ofstream(dir / "FPDATA.ASB", std::ios::binary) << "0\r\n";

  TmuxSession tmux(dir.path());
  testing::ReachMainMenu(tmux);
  tmux.Type("3");
  ASSERT_TRUE(tmux.WaitFor("Waypoint Update Menu")) << tmux.Screen();
  tmux.Type("5");
  ASSERT_TRUE(tmux.WaitFor("Starting with:")) << tmux.Screen();
  tmux.Key("Enter");
  // The last identifier, Enter, and at once the "return to main menu" of the
  // waypoint menu, in one burst: the 9 is waiting before the job starts.
  tmux.Type("ZZZZZ\r9");
  ASSERT_TRUE(tmux.WaitFor("(to view or print)", 15000)) << tmux.Screen();
  const std::string report = tmux.Screen();
  EXPECT_NE(report.find("1 key typed while printing: kept for the next screen."), std::string::npos) << report;
  EXPECT_NE(report.find("Press any key to continue"), std::string::npos) << report;
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu")) << "the waypoint menu took the 9:\n" << tmux.Screen();
  testing::QuitFromMainMenu(tmux);
}

// A printer whose lp never answers: the screen waits on the hand-over until the
// pilot presses Esc, says so, keeps both files and the program goes on.
TEST(PrintEndToEnd, EscLeavesAHangingPrinterHandOverAndKeepsTheFiles) {
  TempDir dir;
  testing::SeedSampleData(dir.path());
  fs::create_directory(dir / "bin");
  std::ofstream(dir / "bin" / "lp") << "#!/bin/sh\nsleep 600\n";
  fs::permissions(dir / "bin" / "lp", fs::perms::owner_all);
  const std::string path = (dir / "bin").string() + ":" + std::getenv("PATH");

  TmuxSession tmux(dir.path(), 80, 25, AERO_BINARY, "tmux-256color", "PATH='" + path + "' AEROSCRIBE_PRINTER=Desk");
  testing::ReachMainMenu(tmux);
  tmux.Type("3");
  ASSERT_TRUE(tmux.WaitFor("Waypoint Update Menu"));
  tmux.Type("5");
  ASSERT_TRUE(tmux.WaitFor("Starting with:"));
  tmux.Type("KPHX");
  tmux.Key("Enter");
  tmux.Type("KPHX");
  tmux.Key("Enter");
  ASSERT_TRUE(tmux.WaitFor("Printing...."));
  tmux.Key("Escape");
  ASSERT_TRUE(tmux.WaitFor("did not take it: the hand-over was stopped with Esc", 10000)) << tmux.Screen();
  const std::string screen = tmux.Screen();
  std::smatch prn;
  ASSERT_TRUE(std::regex_search(screen, prn, std::regex(R"(Saved as (prints/WPT-\d{8}-\d{6})\.PRN)"))) << screen;
  EXPECT_TRUE(fs::exists(dir / (prn[1].str() + ".PRN")));
  EXPECT_TRUE(fs::exists(dir / (prn[1].str() + ".PDF")));
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Waypoint Update Menu")) << "the program goes on";
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
  testing::QuitFromMainMenu(tmux);
}

}  // namespace
}  // namespace aero
