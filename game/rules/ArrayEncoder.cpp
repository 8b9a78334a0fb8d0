/*
 * Turns a list of integers into Base64 text and back, with both directions agreeing on the byte
 * order by shifting rather than copying memory, so the stored text does not depend on the machine.
 */
#include "game/rules/ArrayEncoder.h"

#include "engine/prefs/Base64.h"

namespace Kovrail::Utility {

std::string ArrayEncoder::EncodeArray(std::span<const std::int32_t> values) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(values.size() * 4);
  for (std::int32_t value : values) {
    auto bits = static_cast<std::uint32_t>(value);
    // Lowest byte first: 258 becomes 2, 1, 0, 0, and DecodeArray rebuilds it as 2 + (1 << 8).
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  return engine::Base64Encode(bytes);
}

std::optional<std::vector<std::int32_t>> ArrayEncoder::DecodeArray(std::string_view text) {
  auto bytes = engine::Base64Decode(text);
  if (!bytes) return std::nullopt;
  std::vector<std::int32_t> values;
  values.reserve(bytes->size() / 4);
  for (std::size_t i = 0; i + 4 <= bytes->size(); i += 4) {
    std::uint32_t bits = 0;
    for (std::size_t b = 0; b < 4; ++b)
      bits |= static_cast<std::uint32_t>((*bytes)[i + b]) << (8 * b);
    values.push_back(static_cast<std::int32_t>(bits));
  }
  return values;
}

}  // namespace Kovrail::Utility
