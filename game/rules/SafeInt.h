#pragma once

#include <cstdint>
#include <string>

// A 32-bit signed number kept masked in memory, so that a memory scanner looking for the
// player's money or experience does not find the plain value. Arithmetic saturates at the
// ends of the 32-bit range instead of wrapping (wrapped money would turn negative).
class SafeInt {
 public:
  SafeInt(std::int32_t value = 0) { Store(value); }  // NOLINT: converts like the plain number

  operator std::int32_t() const { return static_cast<std::int32_t>(m_masked ^ m_mask); }

  SafeInt& operator++() { return *this += 1; }
  SafeInt operator++(int) {
    SafeInt old = *this;
    ++*this;
    return old;
  }
  SafeInt& operator+=(std::int32_t value);
  SafeInt& operator-=(std::int32_t value);
  friend SafeInt operator+(SafeInt left, std::int32_t right) { return left += right; }
  friend SafeInt operator-(SafeInt left, std::int32_t right) { return left -= right; }

  // The plain value in decimal.
  std::string ToString() const { return std::to_string(static_cast<std::int32_t>(*this)); }

 private:
  // Draws a fresh mask on every write, so the masked bits of a value change too.
  void Store(std::int32_t value);

  std::uint32_t m_mask = 0;
  std::uint32_t m_masked = 0;
};
