/*
 * Implements the masked integer's writes: arithmetic unmasks the value, computes in 64 bits,
 * clamps, and stores the result under a new mask.
 */
#include "game/rules/SafeInt.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <random>

namespace {

std::uint32_t NextMask() {
  // splitmix64 over a shared counter seeded once per run: cheap, and safe from any thread.
  static std::atomic<std::uint64_t> state{[] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }()};
  // Relaxed order is enough, as a call needs only its own counter value and orders no other
  // memory.
  std::uint64_t z = state.fetch_add(0x9e3779b97f4a7c15ull, std::memory_order_relaxed);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

SafeInt& SafeInt::operator+=(std::int32_t value) {
  // Widened before adding, so 2147483647 + 1 does not overflow and is clamped back to 2147483647.
  Store(Saturate(static_cast<std::int64_t>(*this) + value));
  return *this;
}

SafeInt& SafeInt::operator-=(std::int32_t value) {
  Store(Saturate(static_cast<std::int64_t>(*this) - value));
  return *this;
}

void SafeInt::Store(std::int32_t value) {
  m_mask = NextMask();
  // XOR with the same mask undoes this, so both members must always be written together.
  m_masked = static_cast<std::uint32_t>(value) ^ m_mask;
}
