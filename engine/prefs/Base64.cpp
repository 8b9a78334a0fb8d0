#include "engine/prefs/Base64.h"

#include <sodium.h>

#include "engine/prefs/Sodium.h"

namespace engine {

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  InitSodium();
  constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), variant);
  text.resize(text.size() - 1);  // the encoder writes a terminating NUL
  return text;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  InitSodium();
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  // A null end pointer makes the decoder reject any text that is not Base64 to its end.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

}  // namespace engine
