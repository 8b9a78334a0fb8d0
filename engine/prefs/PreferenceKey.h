#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The secret key of the encrypted preferences: 32 random bytes, wiped from memory when the
// object goes away. Never logged.
class PreferenceKey {
 public:
  static constexpr std::size_t Size = 32;
  // The setting that gives the key (Base64) instead of the key file.
  static constexpr const char* EnvironmentVariable = "KOVRAIL_PREFS_KEY";

  static PreferenceKey Generate();
  // Nothing unless the text is exactly 32 bytes in standard Base64.
  static std::optional<PreferenceKey> FromBase64(std::string_view text);
  // The key of KOVRAIL_PREFS_KEY when that is set, else LoadOrCreate(keyFile).
  static std::optional<PreferenceKey> FromSettingOrFile(const std::filesystem::path& keyFile);
  // Reads the key file; at first run creates it with a new random key, readable and
  // writable by its owner only. A file that holds no valid key is reported and kept as it
  // is (it may be the only way to read the stored values); nothing is returned then.
  static std::optional<PreferenceKey> LoadOrCreate(const std::filesystem::path& keyFile);

  PreferenceKey(const PreferenceKey& other) = default;
  PreferenceKey& operator=(const PreferenceKey& other) = default;
  ~PreferenceKey();

  std::string ToBase64() const;
  const unsigned char* Data() const { return m_bytes.data(); }

 private:
  PreferenceKey() = default;

  std::array<unsigned char, Size> m_bytes{};
};

}  // namespace engine
