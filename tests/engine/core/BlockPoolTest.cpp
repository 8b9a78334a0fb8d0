#include "engine/core/BlockPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace engine {

TEST(BlockPool, FreedBlocksAreReusedForSizesOfTheirClass) {
  void* first = BlockPool::Allocate(100);
  BlockPool::Free(first, 100);
  void* again = BlockPool::Allocate(120);  // the same 64-byte class
  EXPECT_EQ(again, first);
  void* other = BlockPool::Allocate(100);  // the list is empty again: a new block
  EXPECT_NE(other, again);
  BlockPool::Free(again, 120);
  BlockPool::Free(other, 100);
}

TEST(BlockPool, SharedObjectsReturnTheirBlockWhenTheLastHandleGoes) {
  auto shared = BlockPool::MakeShared<std::vector<int>>(3, 7);
  std::weak_ptr<std::vector<int>> weak = shared;
  EXPECT_EQ(*shared, (std::vector<int>{7, 7, 7}));
  shared.reset();
  EXPECT_TRUE(weak.expired());
  weak.reset();
  // The same kind made again takes the block just returned.
  auto before = BlockPool::MakeShared<std::vector<int>>();
  const void* block = before.get();
  before.reset();
  auto after = BlockPool::MakeShared<std::vector<int>>();
  EXPECT_EQ(after.get(), block);
}

// A block made on a thread that has ended stays valid (its chunk outlives the thread), and
// the thread that frees it reuses it.
TEST(BlockPool, BlocksOutliveTheThreadThatMadeThem) {
  void* block = nullptr;
  std::thread([&] {
    block = BlockPool::Allocate(200);
    BlockPool::Free(BlockPool::Allocate(200), 200);  // a freed one left on the ended thread
  }).join();
  std::memset(block, 0x5a, 200);
  BlockPool::Free(block, 200);
  void* again = BlockPool::Allocate(200);
  EXPECT_EQ(again, block);
  BlockPool::Free(again, 200);
}

}  // namespace engine
