#include "tools/aeroscribe_data/work_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace aero::tools {

WorkPool::WorkPool(std::size_t threads) {
  threads_.reserve(threads);
  // The threads the system will not give (a limit on processes) are done
  // without: the caller does the items in Wait.
  try {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
  }
}

WorkPool::~WorkPool() {
  // A batch not waited for (an exception on the caller's way) is finished first.
  try {
    Wait();
  } catch (...) {
  }
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  started_.notify_all();
  for (std::thread& t : threads_) t.join();
}

std::size_t WorkPool::ThreadsForThisMachine() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8) - 1;
}

void WorkPool::Start(std::size_t count, std::function<void(std::size_t)> each) {
  Wait();
  {
    std::lock_guard lock(mutex_);
    each_ = std::move(each);
    count_ = count;
    // A few dozen items a take: few enough takes to cost nothing, enough of
    // them to share a batch evenly (a batch of a few large items one at a time).
    take_ = std::clamp<std::size_t>(count / (4 * (threads_.size() + 1)), 1, 32);
    done_ = 0;
    next_ = 0;
    failure_ = nullptr;
    busy_ = true;
    ++generation_;
  }
  started_.notify_all();
}

void WorkPool::Wait() {
  std::unique_lock lock(mutex_);
  if (!busy_) return;
  lock.unlock();
  const std::size_t mine = DoItems();
  lock.lock();
  done_ += mine;
  // No thread may still be at this batch when the next one takes its place.
  finished_.wait(lock, [&] { return done_ == count_ && working_ == 0; });
  busy_ = false;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkPool::Work() {
  std::uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    started_.wait(lock, [&] { return stop_ || (busy_ && generation_ != seen); });
    if (stop_) return;
    seen = generation_;
    ++working_;
    lock.unlock();
    const std::size_t mine = DoItems();
    lock.lock();
    done_ += mine;
    --working_;
    if (done_ == count_ && working_ == 0) finished_.notify_all();
  }
}

std::size_t WorkPool::DoItems() {
  std::size_t did = 0;
  for (std::size_t begin = next_.fetch_add(take_); begin < count_; begin = next_.fetch_add(take_)) {
    const std::size_t end = std::min(count_, begin + take_);
    for (std::size_t i = begin; i < end; ++i) {
      try {
        each_(i);
      } catch (...) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
    }
    did += end - begin;
  }
  return did;
}

}  // namespace aero::tools
