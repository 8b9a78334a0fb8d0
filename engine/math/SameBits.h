#pragma once

#include <cstdint>
#include <cstring>

namespace engine {

// Whether two values hold the very same bits. Caches use it to keep a result only where
// computing it again would give the same bits: comparing floats with == would take -0 for 0
// and never match a NaN. Word by word with an early exit, as a changed value mostly differs in
// its first words and a library memcmp call costs more than these few bytes.
template <class T>
bool SameBits(const T& a, const T& b) {
  if constexpr (sizeof(T) % sizeof(std::uint32_t) != 0) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  } else {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (std::size_t i = 0; i < sizeof(T); i += sizeof(std::uint32_t)) {
      std::uint32_t u;
      std::uint32_t v;
      std::memcpy(&u, x + i, sizeof(u));
      std::memcpy(&v, y + i, sizeof(v));
      if (u != v) return false;
    }
    return true;
  }
}

}  // namespace engine
