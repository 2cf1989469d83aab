#include "print/paper.h"

#include <algorithm>
#include <cmath>

#include "util/cp437.h"

namespace aero {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kFf = 0x0C;
// Half a dot of slack, so that 80 pica columns of 7.2 pt fit 576 pt exactly.
constexpr double kSlackPt = 0.01;

}  // namespace

void PaperHead::Feed(std::string_view job) {
  // Complete first a command that the last piece ended inside.
  while (!held_.empty() && !job.empty()) {
    held_ += job.front();
    job.remove_prefix(1);
    if (held_.size() >= 2 && (held_[1] != 'l' || held_.size() >= 3)) {
      Command(held_, 0);
      held_.clear();
    }
  }
  if (!held_.empty()) return;
  for (std::size_t n = 0; n < job.size(); ++n) {
    const auto byte = static_cast<unsigned char>(job[n]);
    if (byte == kEsc) {
      if (n + 1 >= job.size() || (job[n + 1] == 'l' && n + 2 >= job.size())) {
        held_ = job.substr(n);
        return;
      }
      n = Command(job, n);
    } else if (byte == kCr) {
      x_ = margin_;
      in_run_ = false;
    } else if (byte == kLf) {
      LineFeed();
    } else if (byte == kFf) {
      NewPage();
    } else if (byte >= 0x20 && byte != 0x7F) {
      Print(byte);
    }
  }
}

std::vector<PrintedPage> PaperHead::TakePagesDone() {
  std::vector<PrintedPage> done = std::move(pages_);
  pages_.clear();
  taken_ += static_cast<int>(done.size());
  return done;
}

std::vector<PrintedPage> PaperHead::Finish() {
  // A page that nothing reached after the last break is not paper that came
  // out; a job with no page at all is still one sheet.
  if (used_ || PagesDone() == 0) pages_.push_back(std::move(page_));
  page_ = PrintedPage{};
  return std::move(pages_);
}

// The command starting with the ESC at `at`; returns the index of its last byte.
std::size_t PaperHead::Command(std::string_view job, std::size_t at) {
  in_run_ = false;
  if (at + 1 >= job.size()) return at;
  switch (job[at + 1]) {
    case 'E': bold_ = true; break;
    case 'F': bold_ = false; break;
    case 'M': pitch_ = kElitePt; break;
    case 'P': pitch_ = kPicaPt; break;
    case '@':
      bold_ = false;
      pitch_ = kPicaPt;
      margin_ = 0;
      x_ = 0;
      break;
    case 'l': {
      if (at + 2 >= job.size()) return job.size() - 1;
      const int columns = static_cast<unsigned char>(job[at + 2]);
      // The margin stays where it was set when the pitch changes later.
      margin_ = std::min(columns * pitch_, kPrintWidthPt - pitch_);
      if (x_ < margin_ || LineEmpty()) x_ = margin_;
      return at + 2;
    }
    default: break;
  }
  return at + 1;
}

void PaperHead::LineFeed() {
  // A form at its longest goes on on the next page, as continuous paper does.
  if (PageFull()) NewPage();
  used_ = true;
  in_run_ = false;
  ++line_;
  if (!PageFull()) return;
  if (!forms_whole_) {
    NewPage();
  } else if (line_ < kMaxFormLines) {
    page_.lines.emplace_back();
  }
  // A form at kMaxFormLines stays full until more of it comes, so that its form
  // feed ends it without a blank page after it.
}

void PaperHead::NewPage() {
  in_run_ = false;
  // A form kept whole ends at its last line, not at the feed after it.
  while (page_.lines.size() > static_cast<std::size_t>(kLinesPerPage) && page_.lines.back().runs.empty()) {
    page_.lines.pop_back();
  }
  pages_.push_back(std::move(page_));
  page_ = PrintedPage{};
  line_ = 0;
  used_ = false;
}

void PaperHead::Print(unsigned char byte) {
  if (x_ + pitch_ > kPrintWidthPt + kSlackPt) {
    // Past the right edge the printer goes on at the margin of the next line.
    x_ = margin_;
    LineFeed();
  }
  if (PageFull()) NewPage();
  used_ = true;
  std::vector<PrintRun>& runs = page_.lines[line_].runs;
  const char32_t ch = byte < 0x80 ? byte : Cp437ToUnicode(byte);
  // Most characters follow the one before in the same style: no need to look.
  if (!in_run_ && (runs.empty() || runs.back().bold != bold_ || runs.back().pitch_pt != pitch_ ||
                   std::abs(runs.back().x_pt + runs.back().pitch_pt * runs.back().text.size() - x_) > kSlackPt)) {
    runs.push_back({x_, pitch_, bold_, {}});
  }
  runs.back().text.push_back(ch);
  x_ += pitch_;
  in_run_ = true;
}

std::vector<PrintedPage> LayOutJob(std::string_view job, bool forms_whole) {
  PaperHead head;
  if (forms_whole) head.KeepFormsWhole();
  head.Feed(job);
  return head.Finish();
}

}  // namespace aero
