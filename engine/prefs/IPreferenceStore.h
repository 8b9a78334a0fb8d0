#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Key-value preferences of three kinds: 32-bit integers, floats and text. A key holds one
// value of one kind; setting it with another kind replaces it. Changes are kept in memory
// and reach permanent storage (where the store has one) on Save. Main thread only.
class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;

  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  // The value when the key holds one of that kind; nothing when it is absent or of another kind.
  virtual std::optional<std::int32_t> TryGetInt(std::string_view key) const = 0;
  virtual std::optional<float> TryGetFloat(std::string_view key) const = 0;
  virtual std::optional<std::string> TryGetString(std::string_view key) const = 0;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Writes every change since the last save in one go; false when they could not be kept.
  virtual bool Save() = 0;

  // Save groups (see PreferenceTransaction): between BeginSaveGroup and EndSaveGroup, Save
  // keeps the changes pending and answers true; the outermost EndSaveGroup saves everything
  // changed meanwhile in one go and answers as Save does. A store without its own grouping
  // saves at each call.
  virtual void BeginSaveGroup() {}
  virtual bool EndSaveGroup() { return Save(); }

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const {
    return TryGetInt(key).value_or(defaultValue);
  }
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const {
    return TryGetFloat(key).value_or(defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const {
    auto value = TryGetString(key);
    return value ? std::move(*value) : std::string(defaultValue);
  }
};

}  // namespace engine
