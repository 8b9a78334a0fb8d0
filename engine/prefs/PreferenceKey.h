#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
  // The key of KOVRAIL_PREFS_KEY; nothing when it is not set, or (reported) not a key.
  static std::optional<PreferenceKey> FromSetting(bool& isSet);
  // Reads the key file; at first run creates it with a new random key, readable and
  // writable by its owner only. A file that holds no valid key is reported and kept as it
  // is (it may be the only way to read the stored values); nothing is returned then.
  static std::optional<PreferenceKey> LoadOrCreate(const std::filesystem::path& keyFile);

  enum class FileState : std::uint8_t {
    Loaded,      // a valid key
    Missing,     // no such file
    Invalid,     // the file holds no 32-byte key in Base64 (empty, cut short, other text)
    Unreadable,  // the file is there but cannot be read (reported)
  };
  // Reads the key file without creating or changing it.
  static std::optional<PreferenceKey> ReadFile(const std::filesystem::path& keyFile,
                                               FileState& state);
  // Writes a new random key to the key file: to a temporary file in the same folder, synced,
  // then renamed into place and the folder synced, so the file is never seen half-written.
  // Without `replace` an existing file is kept and read instead (another program made it).
  // Nothing (reported, and the reason in `failure`) when it cannot be written, e.g. on a
  // full disk.
  static std::optional<PreferenceKey> CreateFile(const std::filesystem::path& keyFile, bool replace,
                                                 std::string* failure = nullptr);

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
