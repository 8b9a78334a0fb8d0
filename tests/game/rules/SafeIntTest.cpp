/*
 * Checks that SafeInt computes like a 32-bit integer, clamps at both ends of the range and keeps
 * its plain value out of its own bytes.
 */
#include "game/rules/SafeInt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Compares the four bytes of the plain number at each byte offset of the object, aligned or not,
// so a copy straddling two members is found too.
bool MemoryHolds(const SafeInt& value, std::int32_t plain) {
  unsigned char bytes[sizeof(SafeInt)];
  std::memcpy(bytes, &value, sizeof bytes);
  for (std::size_t i = 0; i + sizeof plain <= sizeof bytes; ++i)
    if (std::memcmp(bytes + i, &plain, sizeof plain) == 0) return true;
  return false;
}

TEST(SafeInt, BehavesLikeThePlainNumber) {
  SafeInt value = 41;
  EXPECT_EQ(static_cast<std::int32_t>(value), 41);
  EXPECT_EQ(static_cast<std::int32_t>(++value), 42);
  // Postfix returns the old 42 and leaves 43, so the sum below is 43 + 100 - 3 = 140.
  EXPECT_EQ(static_cast<std::int32_t>(value++), 42);
  value += 100;
  value -= 3;
  EXPECT_EQ(static_cast<std::int32_t>(value), 140);
  EXPECT_EQ(static_cast<std::int32_t>(value - 150), -10);
  EXPECT_EQ(static_cast<std::int32_t>(value + 10), 150);
  EXPECT_EQ(value.ToString(), "140");
  EXPECT_EQ(SafeInt(-5).ToString(), "-5");
}

TEST(SafeInt, SaturatesInsteadOfWrapping) {
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  constexpr auto min = std::numeric_limits<std::int32_t>::min();
  SafeInt high = max;
  ++high;
  EXPECT_EQ(static_cast<std::int32_t>(high), max);
  SafeInt low = min;
  low -= 1;
  EXPECT_EQ(static_cast<std::int32_t>(low), min);
  // Subtracting a negative number adds.
  EXPECT_EQ(static_cast<std::int32_t>(SafeInt(10) - min), max);
}

TEST(SafeInt, PlainValueDoesNotShowInMemory) {
  // 0 and -1 are the strict cases: any four adjacent zero bytes, or four 0xFF bytes, count as a
  // match.
  for (std::int32_t plain : {100, 123456789, 0, -1}) {
    SafeInt value = plain;
    EXPECT_FALSE(MemoryHolds(value, plain)) << plain;
  }
}

}  // namespace
