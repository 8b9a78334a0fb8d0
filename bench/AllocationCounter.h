#pragma once

// Counts every allocation of the program by replacing the global operator new. Include it in
// exactly one file of a benchmark program (the replacements are definitions).
//
// With KOVRAIL_ALLOCATION_STACKS set in the environment, allocations made while
// AllocationCounter::Record is on are also grouped by call stack, and PrintStacks lists the
// most frequent ones: the way to find what a frame allocates.

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <vector>

namespace AllocationCounter {

inline std::atomic<std::uint64_t> g_count{0};
inline std::atomic<bool> g_record{false};

inline std::uint64_t Count() { return g_count.load(std::memory_order_relaxed); }

struct Stack {
  void* frames[24];
  int depth;
  bool operator<(const Stack& other) const {
    return std::lexicographical_compare(frames, frames + depth, other.frames,
                                        other.frames + other.depth);
  }
};

inline std::map<Stack, std::uint64_t>& Stacks() {
  static std::map<Stack, std::uint64_t> stacks;
  return stacks;
}

inline bool StacksWanted() {
  static const bool wanted = std::getenv("KOVRAIL_ALLOCATION_STACKS") != nullptr;
  return wanted;
}

// Groups allocations by stack while on (only when KOVRAIL_ALLOCATION_STACKS is set).
inline void Record(bool on) { g_record.store(on && StacksWanted(), std::memory_order_relaxed); }

inline void Note() {
  // The grouping's own allocations are not counted.
  static thread_local bool inside = false;
  if (inside) return;
  g_count.fetch_add(1, std::memory_order_relaxed);
  if (!g_record.load(std::memory_order_relaxed)) return;
  inside = true;
  Stack stack{};
  stack.depth = ::backtrace(stack.frames, 24);
  ++Stacks()[stack];
  inside = false;
}

inline void PrintStacks(std::size_t count = 60) {
  std::vector<std::pair<std::uint64_t, Stack>> sorted;
  for (const auto& [stack, calls] : Stacks()) sorted.emplace_back(calls, stack);
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < std::min(count, sorted.size()); ++i) {
    std::fprintf(stderr, "--- %llu allocations from\n",
                 static_cast<unsigned long long>(sorted[i].first));
    ::backtrace_symbols_fd(sorted[i].second.frames, sorted[i].second.depth, 2);
  }
}

inline void* Allocate(std::size_t size) {
  Note();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  Note();
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return memory;
  throw std::bad_alloc();
}

}  // namespace AllocationCounter

void* operator new(std::size_t size) { return AllocationCounter::Allocate(size); }
void* operator new[](std::size_t size) { return AllocationCounter::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return AllocationCounter::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return AllocationCounter::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocationCounter::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocationCounter::AllocateAligned(size, alignment);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
