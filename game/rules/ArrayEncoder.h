#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kovrail::Utility {

// Text form of a list of 32-bit integers for the preference store: standard padded Base64
// of 4 little-endian bytes per integer, in list order, with no header or separator.
class ArrayEncoder {
 public:
  ArrayEncoder() = delete;

  static std::string EncodeArray(std::span<const std::int32_t> values);
  // Nothing when the text is not Base64. Trailing bytes short of an integer are dropped.
  static std::optional<std::vector<std::int32_t>> DecodeArray(std::string_view text);
};

}  // namespace Kovrail::Utility
