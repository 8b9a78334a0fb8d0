#include "engine/core/BlockPool.h"

#include <gtest/gtest.h>

#include <memory>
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

}  // namespace engine
