// The PDF of a job read back with poppler's tools: a sheet filled to its edges
// stays inside the paper's margins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "print/paper.h"
#include "print/pdf.h"
#include "print/print_files.h"
#include "support/pdf_text.h"
#include "support/temp_dir.h"

namespace aero {
namespace {

using testing::PageCount;
using testing::TempDir;
using testing::WordBox;
using testing::WordBoxes;

// A sheet filled to its edges, in pica, elite with the form's margin, and bold:
// all 66 lines of it and every column stay a quarter inch inside the paper.
TEST(PrintedPdf, EveryLineOfAFullPageIsInsideAQuarterInchMargin) {
  struct Case {
    const char* name;
    std::string codes;
    int columns;
  };
  for (const Case& c : {Case{"pica", "", 80}, Case{"elite", "\x1b" "l\x07\x1b" "M", 87},
                        Case{"bold", "\x1b" "E", 80}}) {
    SCOPED_TRACE(c.name);
    std::string job = c.codes;
    for (int line = 1; line <= kLinesPerPage; ++line) {
      const std::string number = std::to_string(line);
      job += number + std::string(c.columns - 2 * number.size(), 'W') + number + "\r\n";
    }
    TempDir dir;
    FilePrinter printer(dir.path());
    auto printing = printer.StartJob("EDGE");
    printing->PrinterWrite(job);
    ASSERT_TRUE(printing->Finish().ok);
    std::filesystem::path pdf;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "prints")) {
      if (entry.path().extension() == ".PDF") pdf = entry.path();
    }
    ASSERT_EQ(PageCount(pdf), 1);
    const std::vector<WordBox> boxes = WordBoxes(pdf);
    ASSERT_EQ(boxes.size(), static_cast<std::size_t>(kLinesPerPage)) << "one word a line, none lost at an edge";
    constexpr double kMargin = 18;  // a quarter inch
    for (const WordBox& box : boxes) {
      EXPECT_GE(box.x_min, kMargin) << box.word;
      EXPECT_GE(box.y_min, kMargin) << box.word;
      EXPECT_LE(box.x_max, kPageWidthPt - kMargin) << box.word;
      EXPECT_LE(box.y_max, kPageHeightPt - kMargin) << box.word;
    }
    EXPECT_EQ(boxes.front().word.substr(0, 2), "1W");
    EXPECT_EQ(boxes.back().word.substr(0, 2), "66");
  }
}

}  // namespace
}  // namespace aero
