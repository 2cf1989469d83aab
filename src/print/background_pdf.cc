/*
 * Draws pages on a worker thread fed through a queue, then finishes the document on the caller's
 * thread. Add wakes Work, which takes one page at a time; Finish closes the queue, waits, joins
 * the thread and only then uses the writer itself. The mutex guards the queue, counts and flags,
 * while the join hands over the writer.
 */
#include "print/background_pdf.h"

namespace aero {

BackgroundPdf::BackgroundPdf() : thread_([this] { Work(); }) {}

BackgroundPdf::~BackgroundPdf() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void BackgroundPdf::Add(std::vector<PrintedPage> pages) {
  if (pages.empty()) return;
  {
    std::lock_guard lock(mutex_);
    given_ += static_cast<int>(pages.size());
    for (PrintedPage& page : pages) queue_.push_back(std::move(page));
  }
  wake_.notify_one();
}

void BackgroundPdf::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || closing_ || !queue_.empty(); });
    if (stop_ || queue_.empty()) return;  // given up, or every page drawn
    const PrintedPage page = std::move(queue_.front());
    queue_.pop_front();
    // Drawing runs unlocked, so Add never waits for a page to be drawn.
    lock.unlock();
    try {
      writer_.AddPage(page);
    } catch (...) {
      lock.lock();
      failure_ = std::current_exception();
      // After a failure drawn_ cannot reach given_, so the waiter has to be woken here.
      drawn_one_.notify_all();
      return;
    }
    lock.lock();
    ++drawn_;
    drawn_one_.notify_all();
  }
}

// Reports each page drawn until all are; the count of those drawn.
int BackgroundPdf::WaitForPages(const PdfExtras& extras, int total) {
  int reported = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    drawn_one_.wait(lock, [&] { return drawn_ != reported || drawn_ == given_ || failure_; });
    if (failure_) return drawn_;
    const int drawn = drawn_;
    // Taken before the lock is let go: pages drawn during the progress call get another round.
    const bool all = drawn_ == given_;
    if (drawn != reported && extras.progress) {
      lock.unlock();
      extras.progress(drawn, total);
      lock.lock();
    }
    reported = drawn;
    if (all) return drawn;
  }
}

bool BackgroundPdf::Finish(std::vector<PrintedPage> last, const std::string& title, const PdfExtras& extras,
                           std::string& pdf, std::string& error) {
  Add(std::move(last));
  int total = 0;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    // With 5 pages given and 2 in extras the total is 7, and this wait reports up to 5.
    total = given_ + static_cast<int>(extras.pages.size());
  }
  wake_.notify_one();
  WaitForPages(extras, total);
  thread_.join();
  if (failure_) std::rethrow_exception(failure_);
  return writer_.Finish(title, extras, pdf, error);
}

}  // namespace aero
