#pragma once

// Counts every allocation of the program by replacing the global operator new. Include it in
// exactly one file of a benchmark program (the replacements are definitions).
//
// With KOVRAIL_ALLOCATION_STACKS set in the environment, allocations made while
// AllocationCounter::Record is on are also grouped by call stack, and PrintStacks lists the
// most frequent ones: the way to find what a frame allocates. Stacks recorded since the last
// KeepStacks can be dropped (DropStacks), so that a benchmark lists only the frames it counts.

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

// Set while the counter's own bookkeeping allocates: those allocations are not counted.
inline thread_local bool g_inside = false;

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

// Stacks recorded since the last KeepStacks or DropStacks.
inline std::map<Stack, std::uint64_t>& PendingStacks() {
  static std::map<Stack, std::uint64_t> stacks;
  return stacks;
}

inline void KeepStacks() {
  g_inside = true;
  for (const auto& [stack, calls] : PendingStacks()) Stacks()[stack] += calls;
  PendingStacks().clear();
  g_inside = false;
}

inline void DropStacks() { PendingStacks().clear(); }

inline bool StacksWanted() {
  static const bool wanted = std::getenv("KOVRAIL_ALLOCATION_STACKS") != nullptr;
  return wanted;
}

// Groups allocations by stack while on (only when KOVRAIL_ALLOCATION_STACKS is set); turning
// it off keeps what was recorded.
inline void Record(bool on) {
  g_record.store(on && StacksWanted(), std::memory_order_relaxed);
  if (!on) KeepStacks();
}

inline void Note() {
  if (g_inside) return;
  g_count.fetch_add(1, std::memory_order_relaxed);
  if (!g_record.load(std::memory_order_relaxed)) return;
  g_inside = true;
  Stack stack{};
  stack.depth = ::backtrace(stack.frames, 24);
  ++PendingStacks()[stack];
  g_inside = false;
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
