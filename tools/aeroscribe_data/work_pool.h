// A fixed set of threads, started once, for work that comes in batches: a batch
// of `count` items is handed over and done while the caller goes on with its
// own work (the reading of the next rows of a source), which is what makes the
// threads pay. The caller helps when it waits for the batch.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace aero::tools {

class WorkPool {
 public:
  // `threads` of its own beside the caller's, or as many as the system gives
  // (none: the caller does all in Wait).
  explicit WorkPool(std::size_t threads);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // The threads of its own that suit this machine: one a core beside the
  // caller's, at most seven.
  static std::size_t ThreadsForThisMachine();

  // Starts `each(i)` for every i below `count`, after the batch before is done
  // (Wait). What `each` uses must stay as it is until Wait returns.
  void Start(std::size_t count, std::function<void(std::size_t)> each);
  // Helps with the batch started last and returns when every item of it is
  // done. An exception that an item threw is thrown here (the first one).
  void Wait();

 private:
  void Work();
  // Does items of the current batch until none is left; how many it did.
  std::size_t DoItems();

  std::mutex mutex_;
  std::condition_variable started_, finished_;
  std::function<void(std::size_t)> each_;
  std::size_t count_ = 0;            // items of the batch
  std::size_t take_ = 1;             // items a thread takes at once
  bool busy_ = false;                // a batch is started and not yet waited for
  std::uint64_t generation_ = 0;     // counts the batches started
  std::size_t done_ = 0;             // items of the batch done
  std::size_t working_ = 0;          // threads at the batch
  std::atomic<std::size_t> next_{0};  // the first item no one has taken
  std::exception_ptr failure_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace aero::tools
