#include "tools/aeroscribe_data/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace aero::tools {
namespace {

// Every item of every batch is done once, with or without threads of the
// pool's own, for batches of any size handed over while the one before may
// still be at work.
TEST(WorkPool, DoesEachItemOfEachBatchOnce) {
  for (const std::size_t threads : {0u, 1u, 5u}) {
    WorkPool pool(threads);
    const std::vector<std::size_t> sizes = {1, 0, 31, 33, 3000, 2};
    std::vector<std::vector<std::atomic<int>>> done;
    for (const std::size_t size : sizes) done.emplace_back(size);
    for (std::size_t b = 0; b < sizes.size(); ++b) {
      pool.Start(sizes[b], [&items = done[b]](std::size_t i) { ++items[i]; });
    }
    pool.Wait();
    for (std::size_t b = 0; b < sizes.size(); ++b) {
      for (std::size_t i = 0; i < sizes[b]; ++i) {
        ASSERT_EQ(done[b][i].load(), 1) << threads << " threads, item " << i << " of batch " << b;
      }
    }
  }
}

// An item that throws does not stop the others; Wait throws what it threw, and
// the pool takes the next batch.
TEST(WorkPool, AnItemsExceptionComesBackFromWait) {
  WorkPool pool(3);
  std::atomic<int> done{0};
  pool.Start(500, [&done](std::size_t i) {
    if (i == 123) throw std::runtime_error("item 123");
    ++done;
  });
  EXPECT_THROW(pool.Wait(), std::runtime_error);
  EXPECT_EQ(done.load(), 499);
  pool.Start(10, [&done](std::size_t) { ++done; });
  pool.Wait();
  EXPECT_EQ(done.load(), 509);
}

}  // namespace
}  // namespace aero::tools
