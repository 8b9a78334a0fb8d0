#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard Base64 (RFC 4648 alphabet, with padding).
std::string Base64Encode(std::span<const std::uint8_t> bytes);
// Nothing when the text is not strict padded Base64 (no spaces or line breaks either).
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine
