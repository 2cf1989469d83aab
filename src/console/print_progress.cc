#include "console/print_progress.h"

namespace aero {

namespace {
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
}

PrintProgress::PrintProgress(Console& con, PrintJob& job, int row, std::uint8_t attr)
    : con_(con), job_(job), row_(row), attr_(attr) {
  job.OnProgress([this](const JobProgress& progress) { Show(progress, false); });
  Show({}, true);
}

std::string PrintProgress::Text(const JobProgress& progress) {
  if (progress.total == 0) return "Pages so far: " + std::to_string(progress.pages);
  return "Writing the PDF: page " + std::to_string(progress.pages) + " of " + std::to_string(progress.total);
}

void PrintProgress::Show(const JobProgress& progress, bool now) {
  // The step from the pages to the PDF is always shown.
  now = now || (last_.total == 0 && progress.total != 0);
  last_ = progress;
  con_.HoldTypedKeys();
  const auto at = std::chrono::steady_clock::now();
  if (!now && at - shown_at_ < kRedrawEvery) return;
  shown_at_ = at;
  const std::string text = Text(progress);
  con_.MoveCursor(1, row_);
  con_.ClearToLineEnd();
  con_.WriteAt(static_cast<int>((80 - text.size()) / 2), row_, attr_, text);
  con_.Present();
}

void PrintProgress::Done() {
  const int held = con_.HoldTypedKeys();
  con_.MoveCursor(1, row_);
  con_.ClearToLineEnd();
  if (held == 0) return;
  const std::string text = std::to_string(held) + (held == 1 ? " key" : " keys") +
                           " typed while printing: kept for the next screen.";
  con_.WriteAt(static_cast<int>((80 - text.size()) / 2), row_, attr_, text);
}

}  // namespace aero
