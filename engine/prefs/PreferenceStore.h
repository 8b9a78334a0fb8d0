#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/IPreferenceStore.h"

struct sqlite3;

namespace engine {

// Preferences kept in one SQLite database file. All values are read into memory when the
// store opens; Save writes the changes in one transaction, so a process killed while saving
// leaves either the old values or the new ones. A file that cannot be opened or read is
// reported and left untouched: the store then keeps its values in memory only (its owner
// may set a damaged file aside and open a fresh one, see PreferenceFolder).
class PreferenceStore : public IPreferenceStore {
 public:
  static constexpr const char* FileName = "preferences.db";

  enum class Access : std::uint8_t {
    ReadWrite,
    // Reads the values and closes the file: changes live in memory only and nothing is
    // ever written (a second program on a data folder in use).
    Snapshot,
  };

  explicit PreferenceStore(const std::filesystem::path& directory = DataDirectory(),
                           Access access = Access::ReadWrite, const char* fileName = FileName);
  ~PreferenceStore() override;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  const std::filesystem::path& FilePath() const { return m_path; }
  // False when the file could not be opened or read and values live in memory only.
  bool IsPersistent() const { return m_db != nullptr; }
  // True when the file is there but is not a sound database (cut short, overwritten, pages
  // damaged); it was left as it was found.
  bool IsDamaged() const { return m_damaged; }
  // The names of the keys that hold a value, in order.
  std::vector<std::string> Keys() const;

  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  std::optional<std::int32_t> TryGetInt(std::string_view key) const override;
  std::optional<float> TryGetFloat(std::string_view key) const override;
  std::optional<std::string> TryGetString(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  // Unsaved changes are dropped when the store is destroyed.
  bool Save() override;
  void BeginSaveGroup() override { ++m_saveGroupDepth; }
  bool EndSaveGroup() override;

 protected:
  // Called inside the save transaction after each changed row; lets tests stop a save midway.
  virtual void OnRowWritten(std::size_t rowsWritten) { (void)rowsWritten; }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;

  void Open(const std::filesystem::path& directory, Access access, const char* fileName);
  bool CheckIntegrity();
  bool ReadRows(Access access);
  bool WriteChanges();
  void Close();
  void Change(std::string_view key, std::optional<Value> value);
  template <class T>
  std::optional<T> TryGet(std::string_view key) const;

  std::filesystem::path m_path;
  sqlite3* m_db = nullptr;
  std::map<std::string, Value, std::less<>> m_values;
  // Changes since the last save; an empty value deletes the key.
  std::map<std::string, std::optional<Value>, std::less<>> m_pending;
  bool m_deleteAllPending = false;
  bool m_reportedMemoryOnly = false;
  bool m_damaged = false;
  int m_saveGroupDepth = 0;
};

}  // namespace engine
