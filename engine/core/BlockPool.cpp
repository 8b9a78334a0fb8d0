#include "engine/core/BlockPool.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClassCount = 64;  // blocks up to about 4 KiB are pooled
// New blocks are carved from chunks of this size: a kind of object alive in greater numbers
// than ever before takes its block from the chunk, not from the heap, so even a drive's
// first busy moments (every train at a platform at once) allocate nothing. Pages of a chunk
// are only backed by memory once carved.
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

// Set once the thread's lists are gone (thread exit): blocks freed later are not reused.
thread_local bool t_listsGone = false;

struct FreeBlock {
  FreeBlock* next;
};

// Every chunk ever taken. Never destroyed and never given back: a block may be freed by code
// that runs until the program ends (statics, other threads' exits), so its chunk stays valid.
struct Chunks {
  std::mutex mutex;
  std::vector<std::pair<const char*, const char*>> ranges;

  char* Take() {
    auto* chunk = static_cast<char*>(::operator new(kChunkBytes));
    std::lock_guard lock(mutex);
    ranges.emplace_back(chunk, chunk + kChunkBytes);
    return chunk;
  }
  bool Holds(const void* block) {
    const auto* at = static_cast<const char*>(block);
    std::lock_guard lock(mutex);
    return std::any_of(ranges.begin(), ranges.end(),
                       [at](const auto& range) { return at >= range.first && at < range.second; });
  }
};

Chunks& AllChunks() {
  static auto* chunks = new Chunks();
  return *chunks;
}

// One thread's free blocks, by size class, and the chunk it carves new blocks from. At the
// thread's exit its free blocks and the rest of its chunk stay with the process.
class FreeLists {
 public:
  FreeLists() { m_heads.fill(nullptr); }
  ~FreeLists() { t_listsGone = true; }
  FreeLists(const FreeLists&) = delete;
  FreeLists& operator=(const FreeLists&) = delete;

  FreeBlock*& Head(std::size_t sizeClass) { return m_heads[sizeClass]; }

  void* Carve(std::size_t bytes) {
    if (m_left < bytes) {
      m_next = AllChunks().Take();
      m_left = kChunkBytes;
    }
    void* block = m_next;
    m_next += bytes;
    m_left -= bytes;
    return block;
  }

 private:
  std::array<FreeBlock*, kClassCount> m_heads;
  char* m_next = nullptr;
  std::size_t m_left = 0;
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
  FreeLists& lists = ThreadFreeLists();
  FreeBlock*& head = lists.Head(sizeClass);
  if (!head) return lists.Carve(std::max<std::size_t>(sizeClass, 1) * kClassBytes);
  return std::exchange(head, head->next);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
  const std::size_t sizeClass = SizeClass(size);
  if (sizeClass >= kClassCount) {
    ::operator delete(block);
    return;
  }
  if (t_listsGone) {
    // Past the thread's exit: a carved block stays in its chunk, one taken from the heap
    // meanwhile goes back there.
    if (!AllChunks().Holds(block)) ::operator delete(block);
    return;
  }
  FreeBlock*& head = ThreadFreeLists().Head(sizeClass);
  head = new (block) FreeBlock{head};
}

}  // namespace engine
