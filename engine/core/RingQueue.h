#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// A first-in first-out queue in one ring of slots. Unlike std::deque, which takes a new block
// each time the queue moves past one, it allocates only when it holds more than it ever held:
// a pool handing members out and taking them back runs without allocating once warm.
template <class T>
class RingQueue {
 public:
  bool empty() const { return m_count == 0; }
  std::size_t size() const { return m_count; }

  // The item `k` places behind the front.
  const T& operator[](std::size_t k) const { return m_slots[(m_head + k) % m_slots.size()]; }
  T& front() { return m_slots[m_head]; }
  const T& front() const { return m_slots[m_head]; }

  void pop_front() {
    m_slots[m_head] = T();
    m_head = Next(m_head);
    --m_count;
  }

  template <class... Args>
  void emplace_back(Args&&... args) {
    if (m_count == m_slots.size()) Grow();
    m_slots[(m_head + m_count) % m_slots.size()] = T(std::forward<Args>(args)...);
    ++m_count;
  }

  void reserve(std::size_t capacity) {
    if (capacity > m_slots.size()) Regrow(capacity);
  }

 private:
  std::size_t Next(std::size_t slot) const { return slot + 1 == m_slots.size() ? 0 : slot + 1; }

  void Grow() { Regrow(m_slots.empty() ? 8 : m_slots.size() * 2); }

  // Moves the queued items to the front of a bigger ring, in order.
  void Regrow(std::size_t capacity) {
    std::vector<T> slots(capacity);
    for (std::size_t k = 0; k < m_count; ++k)
      slots[k] = std::move(m_slots[(m_head + k) % m_slots.size()]);
    m_slots = std::move(slots);
    m_head = 0;
  }

  std::vector<T> m_slots;
  std::size_t m_head = 0;
  std::size_t m_count = 0;
};

}  // namespace engine
