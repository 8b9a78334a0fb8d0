#include "engine/core/BlockPool.h"

#include <array>
#include <new>
#include <utility>

namespace engine {

namespace {

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClassCount = 64;  // blocks up to about 4 KiB are pooled

// Set once the thread's lists are gone (thread exit): blocks freed later go to the heap.
thread_local bool t_listsGone = false;

struct FreeBlock {
  FreeBlock* next;
};

// One thread's free blocks, by size class; released with the thread.
class FreeLists {
 public:
  FreeLists() { m_heads.fill(nullptr); }
  ~FreeLists() {
    t_listsGone = true;
    for (FreeBlock*& head : m_heads) {
      while (head) ::operator delete(std::exchange(head, head->next));
    }
  }
  FreeLists(const FreeLists&) = delete;
  FreeLists& operator=(const FreeLists&) = delete;

  FreeBlock*& Head(std::size_t sizeClass) { return m_heads[sizeClass]; }

 private:
  std::array<FreeBlock*, kClassCount> m_heads;
};

FreeLists& ThreadFreeLists() {
  static thread_local FreeLists lists;
  return lists;
}

std::size_t SizeClass(std::size_t size) { return (size + kClassBytes - 1) / kClassBytes; }

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
  const std::size_t sizeClass = SizeClass(size);
  if (sizeClass >= kClassCount || t_listsGone) return ::operator new(size);
  FreeBlock*& head = ThreadFreeLists().Head(sizeClass);
  const std::size_t classSize = sizeClass * kClassBytes;
  if (!head) return ::operator new(classSize);
  return std::exchange(head, head->next);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
  const std::size_t sizeClass = SizeClass(size);
  if (sizeClass >= kClassCount || t_listsGone) {
    ::operator delete(block);
    return;
  }
  FreeBlock*& head = ThreadFreeLists().Head(sizeClass);
  head = new (block) FreeBlock{head};
}

}  // namespace engine
