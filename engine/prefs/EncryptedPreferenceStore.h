#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/IPreferenceStore.h"
#include "engine/prefs/PreferenceKey.h"

namespace engine {

// Stores every value enciphered in another store, under its plain key, as Base64 text:
// XChaCha20-Poly1305 with a random nonce per value and the key name as additional data, so
// a value copied under another key does not read. A value that does not decrypt (tampered,
// another key, not Base64) reads as absent and is reported once per key name. Without a
// key (it could not be read or created) everything reads as absent and nothing is written,
// so values stored under the real key survive until it is available again.
class EncryptedPreferenceStore : public IPreferenceStore {
 public:
  static constexpr const char* KeyFileName = "preferences.key";
  // A known value sealed under the key, by which a later start tells its key from another.
  static constexpr const char* KeyCheckName = "~KeyCheck";

  // The key comes from KOVRAIL_PREFS_KEY when that is set, else from keyFile, which is
  // created with a new random key at first run.
  EncryptedPreferenceStore(IPreferenceStore& inner, const std::filesystem::path& keyFile);
  EncryptedPreferenceStore(IPreferenceStore& inner, std::optional<PreferenceKey> key);

  // The key file that belongs next to a preferences database file.
  static std::filesystem::path KeyFileNextTo(const std::filesystem::path& databaseFile);

  bool HasCipherKey() const { return m_key.has_value(); }
  // True for text of the form this store writes: Base64 of a nonce, a sealed kind byte and
  // a tag at least.
  static bool LooksSealed(std::string_view text);
  // Whether the value under `key` opens with this store's key; nothing is reported.
  bool Opens(std::string_view key) const;
  // Writes the key check (not saved yet) unless it is there and opens.
  void MarkKey();

  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  std::optional<std::int32_t> TryGetInt(std::string_view key) const override;
  std::optional<float> TryGetFloat(std::string_view key) const override;
  std::optional<std::string> TryGetString(std::string_view key) const override;
  // True only for a value that decrypts.
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  // Empties the wrapped store, plain values included.
  void DeleteAll() override;
  bool Save() override;
  void BeginSaveGroup() override { m_inner.BeginSaveGroup(); }
  bool EndSaveGroup() override { return m_inner.EndSaveGroup(); }

 private:
  enum class Kind : std::uint8_t { Int = 1, Float = 2, Text = 3 };
  using Plain = std::pair<Kind, std::vector<std::uint8_t>>;

  void Write(std::string_view key, Kind kind, std::span<const std::uint8_t> payload);
  std::optional<Plain> Read(std::string_view key) const;
  std::optional<Plain> Unseal(std::string_view key) const;
  void ReportUndecryptable(std::string_view key) const;
  bool CanChange(std::string_view key);

  IPreferenceStore& m_inner;
  std::optional<PreferenceKey> m_key;
  mutable std::set<std::string, std::less<>> m_reportedKeys;
  bool m_reportedNoKey = false;
};

}  // namespace engine
