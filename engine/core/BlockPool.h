#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// Memory for small objects that are made and dropped all the time during a drive, such as
// routine frames (a door movement, a wait for passengers): freed blocks are kept on free
// lists by size and reused, so once each kind has been made, making one allocates nothing.
// The lists belong to the thread that frees the block (routines and tweens stay on their
// world's thread), so no lock is taken: the task memory (Task.h) serves what crosses threads.
// New blocks are carved from large chunks, which are kept for the life of the process; a
// block larger than the biggest size class goes to the heap.
class BlockPool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size) noexcept;

  // For std::allocate_shared: the object and its count share one pooled block.
  template <class T>
  struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(Allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { Free(block, count * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
      return true;
    }
  };

  template <class T, class... Args>
  static std::shared_ptr<T> MakeShared(Args&&... args) {
    return std::allocate_shared<T>(Allocator<std::remove_cv_t<T>>{}, std::forward<Args>(args)...);
  }
};

}  // namespace engine
