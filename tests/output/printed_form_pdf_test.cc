// The flight plan form's PDF as the file printer keeps it, read back with
// poppler's tools: the form line for line in its three modes, emphasized print
// in bold, and a form longer than a page on one sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/scripted_terminal.h"
#include "console/session.h"
#include "fixtures/plans.h"
#include "output/flight_plan_print.h"
#include "output/print_plans.h"
#include "planning/performance.h"
#include "print/paper.h"
#include "print/pdf.h"
#include "print/print_files.h"
#include "support/pdf_text.h"
#include "support/temp_dir.h"
#include "util/format.h"

namespace aero {
namespace {

using testing::PageCount;
using testing::PdfText;
using testing::Quoted;
using testing::ReadFile;
using testing::SplitLines;
using testing::TempDir;
using testing::WordBox;
using testing::WordBoxes;

// The printed text lines of a job: control codes dropped, trailing blanks off.
std::vector<std::string> JobText(const std::string& job) {
  std::string text;
  for (std::size_t n = 0; n < job.size(); ++n) {
    if (job[n] == '\x1b') {
      n += job[n + 1] == 'l' ? 2 : 1;
    } else if (job[n] == '\n' || static_cast<unsigned char>(job[n]) >= 0x20) {
      text += job[n];
    }
  }
  std::vector<std::string> lines = SplitLines(text, false);
  for (std::string& line : lines) line = TrimRight(line);
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The flight plan printed through the file printer with the key `mode`.
struct PrintedPlan {
  explicit PrintedPlan(const std::string& mode) : term(mode + " "), session(term, dir.path()) {
    session.printer = std::make_unique<FilePrinter>(dir.path());
    testing::PlanOnPaper t = testing::NineLegPlan();
    testing::Finish(t);
    PrintFlightPlan(session, t.plan, t.trip, t.with_trip);
    for (const auto& entry : std::filesystem::directory_iterator(dir / "prints")) {
      (entry.path().extension() == ".PDF" ? pdf : prn) = entry.path();
    }
  }
  TempDir dir;
  ScriptedTerminal term;
  Session session;
  std::filesystem::path pdf, prn;
};

TEST(PrintedPdf, TheFormReadsBackLineForLineInEveryMode) {
  for (const char* mode : {"n", "y", "e"}) {
    SCOPED_TRACE(mode);
    PrintedPlan printed(mode);
    ASSERT_FALSE(printed.pdf.empty());
    EXPECT_EQ(PageCount(printed.pdf), 2) << "the form, then the nav log: the closing form feed adds no blank page";
    EXPECT_EQ(PdfText(printed.pdf, (*mode == 'e' ? kElitePt : kPicaPt) * kTextScale, 1, 1),
              JobText(ReadFile(printed.prn)));
    // Where the files went, on the screen.
    const std::string name = printed.pdf.filename().string();
    EXPECT_NE(printed.term.screen().RowText(17).find("prints/" + name), std::string::npos)
        << printed.term.screen().RowText(17);
  }
}

TEST(PrintedPdf, EmphasizedPrintIsTheBoldFace) {
  // The form's page; the nav log after it has bold headings of its own.
  const std::string plain = Poppler("pdffonts -f 1 -l 1 " + Quoted(PrintedPlan("n").pdf));
  const std::string bold = Poppler("pdffonts -f 1 -l 1 " + Quoted(PrintedPlan("y").pdf));
  const std::string elite = Poppler("pdffonts -f 1 -l 1 " + Quoted(PrintedPlan("e").pdf));
  EXPECT_NE(plain.find("DejaVuSansMono"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("Bold"), std::string::npos) << plain;
  EXPECT_NE(bold.find("DejaVuSansMono-Bold"), std::string::npos) << bold;
  EXPECT_EQ(elite.find("Bold"), std::string::npos) << elite;
}

// A twelve-leg plan's form runs past 66 lines: its PDF keeps it on one sheet,
// drawn smaller, with nothing of it on the next; the printer file's bytes are the
// job's as a printer without a PDF receives them.
TEST(PrintedPdf, ATwelveLegFormStaysOnOneSheet) {
  const Route route = fixtures::TourRoute(13);
  const Plan plan = ComputePlan(fixtures::ReadyPlan(route), route);
  TempDir dir;
  ScriptedTerminal term("n "), memory_term("n ");
  Session session(term, dir.path()), memory(memory_term, dir.path());
  session.printer = std::make_unique<FilePrinter>(dir.path());
  PrintFlightPlan(session, plan, {}, false);
  PrintFlightPlan(memory, plan, {}, false);
  std::filesystem::path pdf, prn;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "prints")) {
    (entry.path().extension() == ".PDF" ? pdf : prn) = entry.path();
  }
  const std::string bytes = ReadFile(prn);
  EXPECT_EQ(bytes, static_cast<MemoryPrinter&>(*memory.printer).jobs().at(0).bytes);
  std::size_t line_ends = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++line_ends;
  ASSERT_GT(line_ends, static_cast<std::size_t>(kLinesPerPage)) << "a form longer than a page";
  const std::vector<std::string> sheet = SplitLines(Poppler("pdftotext -layout -f 1 -l 1 " + Quoted(pdf) + " -"), false);
  std::string text;
  for (const std::string& line : sheet) text += line + "\n";
  EXPECT_NE(text.find("AEROSCRIBE"), std::string::npos) << text;
  EXPECT_NE(text.find("CLOSE YOUR FLIGHT PLAN"), std::string::npos) << text;
  const std::string second = Poppler("pdftotext -layout -f 2 -l 2 " + Quoted(pdf) + " -");
  EXPECT_EQ(second.find("CLOSE YOUR FLIGHT PLAN"), std::string::npos);
  EXPECT_NE(second.find("NAV LOG"), std::string::npos) << "the nav log follows the form";
  // The whole form within the sheet's quarter-inch margins.
  const std::vector<WordBox> boxes = WordBoxes(pdf, 1);
  ASSERT_FALSE(boxes.empty());
  for (const WordBox& box : boxes) EXPECT_LE(box.y_max, kPageHeightPt - 18) << box.word;
  EXPECT_EQ(boxes.back().word, "PLAN") << "CLOSE YOUR FLIGHT PLAN, last on the sheet";
}

}  // namespace
}  // namespace aero
