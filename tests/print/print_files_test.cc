// The file printer: what an ESC/P job puts on paper, the two files it keeps, and
// what becomes of a job when the disk, the folder or the printer fails.
#include "print/paper.h"
#include "print/pdf.h"
#include "print/print_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace aero {
namespace {

using testing::TempDir;
using namespace std::string_literals;

// Lays out ESC/P jobs on paper, prints them through FilePrinter, and compares the pages, the kept
// files and the lines told to the user. Lines makes numbered text, so a line's content shows where
// it should have landed. The printer tests take a job from StartJob, write to it, call Finish and
// then look in the prints folder; FixedTime makes the file names predictable. Shell scripts stand
// in for lp, which lets the hand-over be tested without a printer.
std::string Lines(int count, const std::string& prefix = "L") {
  std::string job;
  for (int n = 1; n <= count; ++n) job += prefix + std::to_string(n) + "\r\n";
  return job;
}

// Each character is cut to one byte, so this suits ASCII text. The code page 437 test compares the
// wide text directly for that reason.
std::string Narrow(const std::u32string& text) { return std::string(text.begin(), text.end()); }

// The text of a printed line, runs joined without their gaps.
std::string TextOf(const PrintedLine& line) {
  std::string text;
  for (const PrintRun& run : line.runs) text += Narrow(run.text);
  return text;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  // A directory iterator throws on a folder that does not exist. Reading it as empty lets a test
  // check a job that may not have made its folder at all.
  if (!std::filesystem::exists(dir)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  // The order in which a folder is listed is unspecified; sorting lets the tests compare whole
  // lists.
  std::sort(names.begin(), names.end());
  return names;
}

// Jobs in one test share this second, so their names all begin with the same stem, such as
// PLAN-20261223-143005, and a repeated job needs a number to tell it apart.
DateTime FixedTime() { return {2026, 12, 23, 14, 30, 5}; }

// ---------------------------------------------------------------------------
// Paper

TEST(PaperLayout, ContinuousPaperBreaksEverySixtySixLines) {
  struct Case {
    int lines;
    std::size_t pages;
    const char* why;
  };
  for (const Case& c : {Case{65, 1, "short"}, Case{66, 1, "a full page adds no blank one"},
                        Case{67, 2, "the 67th line is the first of page 2"}, Case{133, 3, "two full pages and one"}}) {
    const std::vector<PrintedPage> pages = LayOutJob(Lines(c.lines));
    ASSERT_EQ(pages.size(), c.pages) << c.why;
    // Lines left for the last page once the full ones are taken off: 67 lines on 2 pages leave 67
    // - 66 = 1, and 133 on 3 leave 133 - 132 = 1.
    const int last_lines = c.lines - 66 * static_cast<int>(c.pages - 1);
    EXPECT_EQ(TextOf(pages.back().lines[0]), "L" + std::to_string(66 * (c.pages - 1) + 1)) << c.why;
    EXPECT_EQ(TextOf(pages.back().lines[last_lines - 1]), "L" + std::to_string(c.lines)) << c.why;
  }
}

TEST(PaperLayout, FormFeedEndsThePageAndATrailingOneAddsNoPage) {
  // The literals are split because a hex escape swallows every hex digit after it: \x0c followed
  // directly by B would be read as one longer escape. The codes after the last form feed print
  // nothing, so they must not open a third page.
  std::vector<PrintedPage> pages = LayOutJob("A\r\n\x0c" "B\r\n\x0c\x1b" "F\x1b" "P");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(TextOf(pages[0].lines[0]), "A");
  EXPECT_EQ(TextOf(pages[1].lines[0]), "B");
  // A form feed in the middle of a line starts the next page at its top.
  pages = LayOutJob("A\r\nB\x0c\r\nC");
  ASSERT_EQ(pages.size(), 2u);
  // The carriage return and line feed after the form feed move down from the top line of page 2,
  // which puts C at index 1.
  EXPECT_EQ(TextOf(pages[1].lines[1]), "C");
  EXPECT_EQ(LayOutJob("").size(), 1u) << "an empty job is still one sheet";
}

// A job of forms keeps each form, up to its form feed, on one page however far
// past 66 lines it runs (to the longest a sheet holds); continuous paper would
// put its last lines on the next sheet.
TEST(PaperLayout, AFormKeptWholeIsOnePageUpToItsFormFeed) {
  struct Case {
    int lines;
    std::vector<std::size_t> whole;       // lines of each page, forms kept whole
    std::size_t continuous;               // pages on continuous paper
    const char* why;
  };
  for (const Case& c : {Case{60, {66}, 1, "short: a page of 66 lines"}, Case{67, {67}, 2, "one line over"},
                        Case{kMaxFormLines, {kMaxFormLines}, 2, "the longest kept whole"},
                        Case{kMaxFormLines + 1, {kMaxFormLines, 66}, 2, "longer: on the next page"}}) {
    SCOPED_TRACE(c.why);
    // A second form of two lines follows the first. Both end in a form feed, and the last one adds
    // no page, so the job has one page more than the first form takes.
    const std::string job = Lines(c.lines) + "\x0c" + Lines(2, "M") + "\x0c";
    const std::vector<PrintedPage> pages = LayOutJob(job, true);
    ASSERT_EQ(pages.size(), c.whole.size() + 1);
    // A page has at least 66 line slots even when less is printed on it: the form of 60 lines
    // gives 66, and so does the page that takes the single line left over from the longest form.
    for (std::size_t n = 0; n < c.whole.size(); ++n) EXPECT_EQ(pages[n].lines.size(), c.whole[n]);
    EXPECT_EQ(TextOf(pages[0].lines[0]), "L1");
    const PrintedPage& last_of_form = pages[c.whole.size() - 1];
    // Index of the form's last line on its last page: 59 for 60 lines, and 0 for kMaxFormLines +
    // 1, whose last line is alone at the top of the second page.
    EXPECT_EQ(TextOf(last_of_form.lines[(c.lines - 1) % kMaxFormLines]), "L" + std::to_string(c.lines));
    EXPECT_EQ(TextOf(pages.back().lines[0]), "M1") << "the next form on a page of its own";
    EXPECT_EQ(pages.back().lines.size(), 66u);
    EXPECT_EQ(LayOutJob(job).size(), c.continuous + 1) << "continuous paper";
  }
}

TEST(PaperLayout, EscPCodesSetBoldPitchAndMargin) {
  // The s suffix keeps the length of the literal. Without it the zero byte in the command for a
  // margin of 0 would end the string, and the rest of the job would be lost.
  const std::vector<PrintedPage> pages =
      LayOutJob("\x1b" "l\x07\x1b" "MAB\r\n\x1b" "Ebold\x1b" "F plain\r\n\x1b" "P\x1b" "l\x00pica\r\n\x1b" "E\x1b" "M\x1b" "l\x03\x1b@reset\r\n"s);
  const auto& page = pages.at(0);
  const PrintRun& elite = page.lines[0].runs.at(0);
  EXPECT_DOUBLE_EQ(elite.x_pt, 7 * kPicaPt) << "margin of 7 pica columns, set before the pitch changed";
  EXPECT_DOUBLE_EQ(elite.pitch_pt, kElitePt);
  EXPECT_EQ(Narrow(elite.text), "AB");

  ASSERT_EQ(page.lines[1].runs.size(), 2u);
  EXPECT_TRUE(page.lines[1].runs[0].bold);
  EXPECT_EQ(Narrow(page.lines[1].runs[0].text), "bold");
  EXPECT_FALSE(page.lines[1].runs[1].bold);
  // The four letters of "bold" take four elite columns. The space before "plain" belongs to the
  // second run, otherwise the run would start a column further on.
  EXPECT_DOUBLE_EQ(page.lines[1].runs[1].x_pt, 7 * kPicaPt + 4 * kElitePt) << "plain text goes on where bold ended";

  const PrintRun& pica = page.lines[2].runs.at(0);
  EXPECT_DOUBLE_EQ(pica.x_pt, 0);
  EXPECT_DOUBLE_EQ(pica.pitch_pt, kPicaPt);

  // Bold, elite and a margin of 3 are all set just before the reset, so each of these checks fails
  // if the reset leaves one of them standing.
  const PrintRun& reset = page.lines[3].runs.at(0);
  EXPECT_FALSE(reset.bold);
  EXPECT_DOUBLE_EQ(reset.pitch_pt, kPicaPt);
  EXPECT_DOUBLE_EQ(reset.x_pt, 0);
}

TEST(PaperLayout, ALineWiderThanThePaperGoesOnAtTheMargin) {
  // The 81st character is carried to the next line instead of being dropped, and the job's own
  // line end then moves on from there, which puts z on the third line.
  const std::vector<PrintedPage> pica = LayOutJob(std::string(80, 'x') + "y\r\nz\r\n");
  EXPECT_EQ(TextOf(pica[0].lines[0]), std::string(80, 'x')) << "80 pica columns fit";
  EXPECT_EQ(TextOf(pica[0].lines[1]), "y");
  EXPECT_EQ(TextOf(pica[0].lines[2]), "z");
  // Elite with a margin of 7 pica columns: 96 - 8.4 elite columns leave 87.
  const std::vector<PrintedPage> elite = LayOutJob("\x1b" "l\x07\x1b" "M" + std::string(88, 'x') + "\r\n");
  // A column has to fit whole, so 87.6 comes down to 87. The 88th x goes on the next line, at the
  // margin and not at the paper's edge.
  EXPECT_EQ(TextOf(elite[0].lines[0]).size(), 87u);
  EXPECT_DOUBLE_EQ(elite[0].lines[1].runs.at(0).x_pt, 7 * kPicaPt);
}

// The job is laid out as the screen writes it, in pieces that may end inside an
// ESC/P command: every cut gives the paper of the whole job at once.
TEST(PaperLayout, AJobFedInPiecesLaysOutAsTheWhole) {
  // The first 37 bytes hold the commands, two of them with a data byte and one of those bytes
  // zero, so a cut can fall after the escape, after the letter or after the data. The 70 lines
  // behind them run over a page end.
  const std::string job = "\x1b" "l\x07\x1b" "MAB\r\n\x1b" "Ebold\x1b" "F plain\r\n\x0c\x1b" "P\x1b" "l\x00pica\r\n"s +
                          Lines(70);
  // Positions are compared exactly, without a tolerance, because both layouts should reach them by
  // the same steps. Runs are compared one by one, so text split into different runs counts as a
  // difference even if it reads the same.
  auto same = [](const std::vector<PrintedPage>& a, const std::vector<PrintedPage>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t p = 0; p < a.size(); ++p) {
      for (int l = 0; l < kLinesPerPage; ++l) {
        const auto& x = a[p].lines[l].runs;
        const auto& y = b[p].lines[l].runs;
        if (x.size() != y.size()) return false;
        for (std::size_t r = 0; r < x.size(); ++r) {
          if (x[r].x_pt != y[r].x_pt || x[r].pitch_pt != y[r].pitch_pt || x[r].bold != y[r].bold ||
              x[r].text != y[r].text) {
            return false;
          }
        }
      }
    }
    return true;
  };
  const std::vector<PrintedPage> whole = LayOutJob(job);
  // Cuts 1 to 39 pass through all 37 bytes of the part with commands and just into the plain
  // lines.
  for (std::size_t cut = 1; cut < 40; ++cut) {
    PaperHead head;
    head.Feed(std::string_view(job).substr(0, cut));
    head.Feed(std::string_view(job).substr(cut));
    EXPECT_TRUE(same(head.Finish(), whole)) << "cut after byte " << cut;
  }
  PaperHead by_byte;
  int pages_seen = 0;
  for (const char byte : job) {
    by_byte.Feed(std::string_view(&byte, 1));
    pages_seen = std::max(pages_seen, by_byte.PagesDone());
  }
  // The form feed ends page 1. Page 2 takes the "pica" line and L1 to L65, which makes 66 lines;
  // L66 to L70 are on a third page that is not yet done before Finish.
  EXPECT_EQ(pages_seen, 2) << "the form feed and the 66th line after it each end a page";
  EXPECT_TRUE(same(by_byte.Finish(), whole));
}

TEST(PaperLayout, HighBytesAreCodePage437) {
  const std::vector<PrintedPage> pages = LayOutJob("\xc4\x82\r\n");
  // Runs hold Unicode, not the job's bytes: 0xC4 becomes the horizontal box line and 0x82 becomes
  // an e with an acute accent.
  EXPECT_EQ(pages[0].lines[0].runs.at(0).text, U"\u2500\u00e9");
}

// ---------------------------------------------------------------------------
// Files

TEST(FilePrinter, KeepsTheRawJobAndItsPdfUnderUniqueNames) {
  TempDir dir;
  // The empty setting names no printer, so the job ends with its two files and the result has just
  // the two lines about them.
  FilePrinter printer(dir.path(), {}, FixedTime);
  const std::string job = "\x1b" "EHELLO\r\n\x0c";
  std::vector<PrintResult> results;
  for (int n = 0; n < 3; ++n) {
    auto printing = printer.StartJob("PLAN");
    printing->PrinterWrite(job);
    results.push_back(printing->Finish());
  }
  for (const PrintResult& result : results) EXPECT_TRUE(result.ok);
  const std::filesystem::path prints = dir / "prints";
  EXPECT_EQ(FilesIn(prints), (std::vector<std::string>{
                                 "PLAN-20261223-143005-2.PDF", "PLAN-20261223-143005-2.PRN",
                                 "PLAN-20261223-143005-3.PDF", "PLAN-20261223-143005-3.PRN",
                                 "PLAN-20261223-143005.PDF", "PLAN-20261223-143005.PRN"}))
      << "no temporary file is left";
  // The printer file is the job byte for byte, with its escape codes and form feed still in it.
  EXPECT_EQ(ReadAll(prints / "PLAN-20261223-143005-2.PRN"), job);
  EXPECT_EQ(ReadAll(prints / "PLAN-20261223-143005.PDF").substr(0, 5), "%PDF-");
  EXPECT_EQ(results[0].lines, (std::vector<std::string>{"Saved as prints/PLAN-20261223-143005.PRN (printer file)",
                                                        "     and prints/PLAN-20261223-143005.PDF (to view or print)"}));
  EXPECT_NE(results[1].lines[0].find("PLAN-20261223-143005-2.PRN"), std::string::npos);
}

// The PDF is drawn on a thread of its own as the pages are laid out: it is the
// one RenderPdf makes of the whole job at once (but for the time it was made),
// every page in order, a form kept whole and the drawn pages after the paper.
TEST(FilePrinter, ThePdfDrawnAsTheJobIsWrittenIsTheWholeJobs) {
  // The forms have 70, 71 and 72 lines, all over 66, so each would spread over two sheets if it
  // were not kept whole.
  std::string forms;
  for (int n = 0; n < 3; ++n) forms += Lines(70 + n, "F" + std::to_string(n) + "-") + "\x0c";
  const struct {
    const char* name;
    std::string job;
    bool forms_whole;
    int drawn;
  } cases[] = {
      {"continuous paper", Lines(66 * 30 + 5) + "\x1b" "Ebold\x1b" "M elite\r\n", false, 0},
      {"forms kept whole", forms, true, 0},
      {"printed and drawn pages", Lines(200), false, 2},
  };
  // The moment cairo made the PDF is the one thing that may differ.
  auto timeless = [](std::string pdf) {
    // The text from the key up to the closing parenthesis is cut out of both PDFs alike, so the
    // rest can be compared byte for byte.
    for (const char* key : {"/CreationDate (", "/ModDate ("}) {
      const std::size_t at = pdf.find(key);
      if (at != std::string::npos) pdf.erase(at, pdf.find(')', at) - at);
    }
    return pdf;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    FilePrinter printer(dir.path(), {}, FixedTime);
    auto printing = printer.StartJob("WPT");
    // Pages are laid out while the job is being written, so this choice is made before the first
    // piece goes in.
    if (c.forms_whole) printing->KeepFormsOnOneSheet();
    std::vector<DrawnPage> drawn;
    for (int n = 0; n < c.drawn; ++n) {
      // The two pages differ in their flag and in where the line ends (x = 100, then 150), so
      // pages drawn in the wrong order would show. The number is captured by value because the
      // drawing runs after this pass of the loop is over.
      drawn.push_back({n == 1, [n](Canvas& canvas) { canvas.Line(10, 10, 100 + 50 * n, 100); }});
      printing->AddDrawnPage(drawn.back());
    }
    // Pieces of 1000 bytes end wherever they fall, in the middle of a line too; substr shortens
    // the last one.
    for (std::size_t at = 0; at < c.job.size(); at += 1000) printing->PrinterWrite(c.job.substr(at, 1000));
    ASSERT_TRUE(printing->Finish().ok);
    std::string whole, error;
    // The title has to be the job's own base name, as it is part of what is compared.
    ASSERT_TRUE(RenderPdf(LayOutJob(c.job, c.forms_whole), "WPT-20261223-143005", whole, error, {drawn, {}})) << error;
    const std::string kept = ReadAll(dir / "prints" / "WPT-20261223-143005.PDF");
    EXPECT_EQ(timeless(kept), timeless(whole));
    EXPECT_GT(kept.size(), 1000u);
  }
}

// The printer file is on the disk before the PDF is finished: a PDF that cannot
// be drawn (a drawn page failing, or memory running out as the pages are drawn)
// costs the PDF alone.
TEST(FilePrinter, APdfThatCannotBeDrawnLeavesThePrinterFileKept) {
  const struct {
    const char* name;
    std::function<void(Canvas&)> draw;
    std::string why;
  } cases[] = {
      {"a failing page", [](Canvas&) { throw std::runtime_error("the nav log has no legs"); }, "the nav log has no legs"},
      {"no memory", [](Canvas&) { throw std::bad_alloc(); }, "not enough memory to draw it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    FilePrinter printer(dir.path(), {}, FixedTime);
    auto job = printer.StartJob("PLAN");
    job->AddDrawnPage({false, c.draw});
    job->PrinterWrite(Lines(200));
    const PrintResult result = job->Finish();
    // The result is not ok although the printer file was kept: ok speaks for the whole job, and
    // the lines say which part was lost.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"Saved as prints/PLAN-20261223-143005.PRN (printer file)",
                                                      "The PDF could not be made: " + c.why}));
    EXPECT_EQ(FilesIn(dir / "prints"), (std::vector<std::string>{"PLAN-20261223-143005.PRN"}));
    EXPECT_EQ(ReadAll(dir / "prints" / "PLAN-20261223-143005.PRN"), Lines(200));
  }
}

// A job given up before its Finish, with pages still to draw or none.
TEST(FilePrinter, AJobNeverFinishedLeavesNothing) {
  // One job does not fill a page; the other has 2640 lines, 40 full pages, so that drawing may
  // still be under way when it is given up.
  for (const std::string& job : {"heading\r\n"s, Lines(66 * 40)}) {
    TempDir dir;
    FilePrinter printer(dir.path(), {}, FixedTime);
    // The job is a temporary that is destroyed at the end of this statement, without a Finish, so
    // the folder is read after its destructor has run.
    printer.StartJob("WPT")->PrinterWrite(job);
    EXPECT_TRUE(FilesIn(dir / "prints").empty());
  }
}

TEST(FilePrinter, TheHiddenFilesOfAJobKilledWhileKeptGoAtTheNextJob) {
  TempDir dir;
  std::filesystem::create_directory(dir / "prints");
  // A leftover is known by its name, which starts with .job-. The folder listing includes names
  // that start with a dot, so the check below would show it if it stayed.
  std::ofstream(dir / "prints" / ".job-k1ll3d") << "half a job";
  FilePrinter printer(dir.path(), {}, FixedTime);
  auto printing = printer.StartJob("WPT");
  printing->PrinterWrite("heading\r\n");
  ASSERT_TRUE(printing->Finish().ok);
  EXPECT_EQ(FilesIn(dir / "prints"), (std::vector<std::string>{"WPT-20261223-143005.PDF", "WPT-20261223-143005.PRN"}));
}

TEST(FilePrinter, AFolderThatCannotBeMadeIsReported) {
  TempDir dir;
  std::ofstream(dir / "prints") << "a file where the folder should be";
  FilePrinter printer(dir.path(), {}, FixedTime);
  auto job = printer.StartJob("WPT");
  // The job takes writes even though its folder cannot be made; the failure is told by Finish, so
  // callers need no check before that.
  job->PrinterWrite("x\r\n");
  const PrintResult result = job->Finish();
  EXPECT_FALSE(result.ok);
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[0], "PRINTING FAILED: the WPT job was not kept.");
  EXPECT_EQ(result.lines[1], "Cannot make the folder prints: a file of that name is in the way");
  EXPECT_EQ(ReadAll(dir / "prints"), "a file where the folder should be");

  TempDir locked;
  ASSERT_EQ(::chmod(locked.path().c_str(), 0555), 0);
  if (::geteuid() != 0) {  // root writes anywhere
    // The printer is a temporary that is gone after this statement, so a job must carry what it
    // needs and not refer back to the printer.
    auto denied = FilePrinter(locked.path(), {}, FixedTime).StartJob("WPT");
    denied->PrinterWrite("x\r\n");
    EXPECT_FALSE(denied->Finish().ok);
  }
  ::chmod(locked.path().c_str(), 0755);
}

// A disk that fills up mid-job: the file-size limit makes every write past 4 KiB
// fail, as a full disk does. Run in a child so the limit binds no one else.
TEST(FilePrinter, AFullDiskKeepsNoHalfWrittenFile) {
  TempDir dir;
  std::filesystem::create_directory(dir / "prints");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG, "File too large"; by default
    // the signal would kill the child before Finish could report anything.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    FilePrinter printer(dir.path(), {}, FixedTime);
    auto job = printer.StartJob("WPT");
    // These lines come to 12893 bytes, about three times the limit, so the printer file cannot be
    // written whole.
    job->PrinterWrite(Lines(2000));
    const PrintResult result = job->Finish();
    // A failed expectation in the child would not reach the parent, so the outcome travels as the
    // exit code. The child leaves by _exit, which runs no destructors: its copy of the TempDir
    // must not touch the folder that the parent still has to look into.
    const bool said_so = result.lines.size() == 2 &&
                         result.lines[1].find("Cannot write prints/WPT-20261223-143005.PRN: File too large") == 0;
    ::_exit(!result.ok && said_so ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only if the child ended by itself and was not killed by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "Finish must fail and name the file and the reason";
  EXPECT_TRUE(FilesIn(dir / "prints").empty()) << "neither a final name nor a temporary file is left";
}

// ---------------------------------------------------------------------------
// A CUPS printer

// An "lp" that writes each argument on a line of its own, then ends with `code`,
// saying `message` on stderr.
std::string FakeLp(const TempDir& dir, int code, const std::string& message = {}) {
  const std::filesystem::path script = dir / "fake-lp";
  // The quoted "$@" keeps an argument with spaces on one line. The message and the path are put
  // between single quotes in the script, so neither may contain one.
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (dir / "lp-args").string()
                        << "'\n" << (message.empty() ? "" : "echo '" + message + "' >&2\n") << "exit " << code << "\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script.string();
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FilePrinter, HandsThePdfOrTheRawJobToLpWithThePrinterAsOneArgument) {
  struct Case {
    bool raw;
    std::vector<std::string> options;
    const char* file;
  };
  for (const Case& c : {Case{false, {}, "WPT-20261223-143005.PDF"}, Case{true, {"-o", "raw"}, "WPT-20261223-143005.PRN"}}) {
    TempDir dir;
    // A name a shell would split and run: it must reach lp whole.
    const std::string name = "Office Laser; touch pwned";
    FilePrinter printer(dir.path(), {name, c.raw, FakeLp(dir, 0)}, FixedTime);
    auto job = printer.StartJob("WPT");
    job->PrinterWrite("x\r\n");
    const PrintResult result = job->Finish();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.lines.back(), "Sent to the printer " + name + ".");
    // The order matters in this comparison: printer, title, then the options for a raw job, and
    // the file last, as an absolute path.
    std::vector<std::string> expected = {"-d", name, "-t", "WPT-20261223-143005"};
    expected.insert(expected.end(), c.options.begin(), c.options.end());
    expected.push_back((std::filesystem::absolute(dir / "prints") / c.file).string());
    EXPECT_EQ(LinesOf(ReadAll(dir / "lp-args")), expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  }
}

TEST(FilePrinter, APrinterThatRefusesTheJobIsReportedAndTheFilesStay) {
  struct Case {
    int code;
    std::string message;
    std::string expected_line;
  };
  // What lp says on stderr is passed on to the user; if it says nothing, the exit code is told
  // instead.
  for (const Case& c : {Case{1, "lp: The printer or class does not exist.",
                             "The printer Nope did not take it: lp: The printer or class does not exist."},
                        Case{3, "", "ended with code 3"}}) {
    TempDir dir;
    FilePrinter printer(dir.path(), {"Nope", false, FakeLp(dir, c.code, c.message)}, FixedTime);
    auto job = printer.StartJob("PLAN");
    job->PrinterWrite("x\r\n");
    const PrintResult result = job->Finish();
    EXPECT_FALSE(result.ok);
    // Two lines name the kept files, and the third tells of the printer.
    ASSERT_EQ(result.lines.size(), 3u);
    EXPECT_NE(result.lines[2].find(c.expected_line), std::string::npos) << result.lines[2];
    EXPECT_EQ(FilesIn(dir / "prints").size(), 2u) << "the job is kept all the same";
  }
  TempDir dir;
  // Here lp cannot be started at all, and the system's own reason takes the place of a message
  // from lp.
  FilePrinter printer(dir.path(), {"Nope", false, (dir / "no-such-lp").string()}, FixedTime);
  auto job = printer.StartJob("PLAN");
  job->PrinterWrite("x\r\n");
  const PrintResult result = job->Finish();
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.lines.back().find("No such file or directory"), std::string::npos) << result.lines.back();
}

// An "lp" on PATH that runs `body` (a shell script), for one test.
class LpOnPath {
 public:
  // The old value is copied before PATH is changed, as the destructor puts it back. The new folder
  // goes in front, so this lp is found first, while the script can still find sleep in the rest.
  LpOnPath(const TempDir& dir, const std::string& body) : old_path_(std::getenv("PATH")) {
    std::filesystem::create_directory(dir / "bin");
    const std::filesystem::path lp = dir / "bin" / "lp";
    std::ofstream(lp) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(lp, std::filesystem::perms::owner_all);
    ::setenv("PATH", ((dir / "bin").string() + ":" + old_path_).c_str(), 1);
  }
  ~LpOnPath() { ::setenv("PATH", old_path_.c_str(), 1); }

 private:
  std::string old_path_;
};

// An lp that never answers, and one that answers but leaves a child holding its
// stderr: the hand-over ends at the time limit or on Esc, or when lp itself ends,
// and never waits for a descendant. The job's files are kept in every case.
TEST(FilePrinter, AnLpThatHangsOrLeavesAChildBehindDoesNotHoldTheProgram) {
  struct Case {
    const char* what;
    const char* lp;
    int esc_after_polls;  // -1: no Esc
    bool sent;
    const char* said;
  };
  const Case cases[] = {
      {"lp sleeps: the time limit ends the wait", "sleep 30", -1, false, "lp did not finish within 2 seconds"},
      {"lp sleeps: Esc ends the wait", "sleep 30", 3, false, "the hand-over was stopped with Esc"},
      {"lp leaves a child holding stderr", "echo 'request id is Desk-1' >&2\nsleep 20 &\nexit 0", -1, true, ""},
      {"lp fails and leaves a child", "echo 'lp: no such printer' >&2\nsleep 20 &\nexit 1", -1, false,
       "lp: no such printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Declared after the folder and so destroyed before it: PATH is restored while the folder with
    // the script still exists.
    LpOnPath lp(dir, c.lp);
    // No lp command is given, so the default "lp" is looked up on PATH and finds the script.
    PrinterSetting setting{"Desk", false};
    // Far below the sleeps of 20 and 30 seconds, so waiting for one of them would break the
    // 10-second bound checked below.
    setting.lp_time_limit_ms = 2000;
    int polls = 0;
    if (c.esc_after_polls >= 0) {
      // Stands in for the keyboard: it waits the time asked for, then says whether Esc was
      // pressed. With 3 polls allowed, the first three calls return false and the fourth returns
      // true. Without the wait, the polls would be used up at once.
      setting.esc_within = [&](int ms) {
        ::usleep(ms * 1000);
        return ++polls > c.esc_after_polls;
      };
    }
    FilePrinter printer(dir.path(), setting, FixedTime);
    auto job = printer.StartJob("PLAN");
    job->PrinterWrite("x\r\n");
    // The clock starts just before Finish, because the hand-over to lp takes place there.
    const auto started = std::chrono::steady_clock::now();
    const PrintResult result = job->Finish();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::seconds(10)) << "the hand-over waited for a sleeping lp or its child";
    EXPECT_EQ(result.ok, c.sent);
    ASSERT_EQ(result.lines.size(), 3u);
    // On success lp's own words are left out: the request id that the third case writes to stderr
    // does not appear. In the fourth case its message is told even though the sleeping child still
    // holds stderr open.
    EXPECT_EQ(result.lines[2], c.sent ? std::string("Sent to the printer Desk.")
                                      : std::string("The printer Desk did not take it: ") + c.said);
    EXPECT_EQ(FilesIn(dir / "prints").size(), 2u) << "the job's files stay";
  }
}

TEST(PrinterSetting, ReadFromTheEnvironment) {
  ::setenv("AEROSCRIBE_PRINTER", "Front Desk", 1);
  ::setenv("AEROSCRIBE_PRINTER_RAW", "1", 1);
  PrinterSetting setting = PrinterSettingFromEnvironment();
  EXPECT_EQ(setting.cups_printer, "Front Desk");
  EXPECT_TRUE(setting.raw);
  ::setenv("AEROSCRIBE_PRINTER_RAW", "0", 1);
  // The value counts, not the mere presence of the variable: "0" leaves raw off.
  EXPECT_FALSE(PrinterSettingFromEnvironment().raw);
  ::unsetenv("AEROSCRIBE_PRINTER");
  ::unsetenv("AEROSCRIBE_PRINTER_RAW");
  setting = PrinterSettingFromEnvironment();
  // With the variables unset the printer's name is empty, which means that files are kept and
  // nothing is handed to lp.
  EXPECT_TRUE(setting.cups_printer.empty());
  EXPECT_EQ(setting.lp_command, "lp");
}

}  // namespace
}  // namespace aero
