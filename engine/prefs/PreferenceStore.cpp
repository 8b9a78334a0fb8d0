/*
 * Keeps preferences in memory and writes their changes to a SQLite file. Open checks the file and
 * loads its rows into m_values, which then answers the reads. Setters and deletes go through
 * Change, which updates m_values at once and notes the change in m_pending until Save writes it in
 * one transaction. A null m_db means memory only: reads and changes work as usual, but Save fails.
 * Save groups hold saving back until the outermost one ends.
 */
#include "engine/prefs/PreferenceStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <limits>
#include <memory>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Kinds as stored in the database's `kind` column.
enum StoredKind : int { StoredInt = 0, StoredFloat = 1, StoredText = 2 };

// Finalizes a statement on every way out of its scope. In WriteChanges that comes before Save runs
// COMMIT or ROLLBACK.
struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Null when the SQL can't be compiled, for example because the table is missing; the cause stays
// on the connection for the caller to report.
Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return Statement(statement);
}

// The length is passed along, so the view needs no terminating zero, and SQLITE_TRANSIENT makes
// SQLite take its own copy of the text.
bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8) == SQLITE_OK;
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& directory, Access access,
                                 const char* fileName) {
  Open(directory, access, fileName);
}

PreferenceStore::~PreferenceStore() { Close(); }

void PreferenceStore::Open(const std::filesystem::path& directory, Access access,
                           const char* fileName) {
  // m_path stays empty here, which Save uses to word its warning.
  if (directory.empty()) {
    Log::Error("No data directory for preferences; they are kept in memory only");
    return;
  }
  m_path = directory / fileName;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    Log::Error(
        fmt::format("Can't create the preferences directory {}: {}; using defaults in memory",
                    directory.string(), error.message()));
    return;
  }
  // The rollback journal (SQLite's default mode) makes each save all-or-nothing: a hot
  // journal left by a killed process is rolled back by the next open.
  const bool snapshot = access == Access::Snapshot;
  // A read-only open can't create the file, so a missing one simply means a snapshot without
  // values, not an error.
  if (snapshot && !std::filesystem::exists(m_path, error)) return;
  int result = sqlite3_open_v2(
      m_path.c_str(), &m_db,
      snapshot ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (result == SQLITE_OK) {
    // Waits up to two seconds for another connection's lock before giving up with a busy error.
    sqlite3_busy_timeout(m_db, 2000);
    sqlite3_extended_result_codes(m_db, 1);
  }
  if (result != SQLITE_OK || !ReadRows(access)) {
    // Extended codes carry the basic code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is
    // 11, SQLITE_CORRUPT. The code and message belong to the connection, so both are used before
    // Close.
    const int code = (m_db ? sqlite3_errcode(m_db) : result) & 0xff;
    // A failed page check leaves no error code of its own.
    const char* reason = code == SQLITE_OK && m_damaged ? "its pages are damaged"
                         : m_db                         ? sqlite3_errmsg(m_db)
                                                        : sqlite3_errstr(result);
    // Only these codes mark the file as damaged. One that is locked or may not be opened is not,
    // so an owner that acts on IsDamaged leaves it in place.
    m_damaged = m_damaged || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    Log::Error(fmt::format("Can't read preferences {}: {}; using defaults in memory",
                           m_path.string(), reason));
    // Closing writes nothing, so the file stays exactly as it was found.
    Close();
    // Reading may have failed halfway; the rows loaded so far are dropped, so the store never
    // shows part of a file.
    m_values.clear();
    return;
  }
  if (snapshot) {
    Close();
    return;
  }
  // SQLite falls back to read-only access when the file can't be opened for writing, and the open
  // still succeeds.
  if (sqlite3_db_readonly(m_db, "main") == 1)
    Log::Warning(
        fmt::format("Preferences {} are read-only; changes will not be saved", m_path.string()));
}

// A quick check of every page: a file cut short or overwritten in part may still answer
// the first query.
bool PreferenceStore::CheckIntegrity() {
  auto check = Prepare(m_db, "PRAGMA quick_check(1)");
  if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return false;
  auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (verdict && std::string_view(verdict) == "ok") return true;
  m_damaged = true;
  return false;
}

bool PreferenceStore::ReadRows(Access access) {
  if (!CheckIntegrity()) return false;
  // A snapshot can't create the table; if it is missing, the SELECT below fails and so does the
  // open.
  if (access == Access::ReadWrite &&
      !Exec(m_db,
            "CREATE TABLE IF NOT EXISTS preferences ("
            "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"))
    return false;
  auto select = Prepare(m_db, "SELECT key, kind, value FROM preferences");
  if (!select) return false;
  int step;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = select.get();
    auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    int kind = sqlite3_column_int(row, 1);
    int storage = sqlite3_column_type(row, 2);
    // The kind and the storage class must agree. The value column has no declared type, so SQLite
    // keeps what was bound: 1.0 stays a float and is not turned into an integer.
    if (kind == StoredInt && storage == SQLITE_INTEGER) {
      sqlite3_int64 value = sqlite3_column_int64(row, 2);
      // A number outside 32 bits, such as 3000000000, falls through to the warning instead of
      // being cut to another value.
      if (value >= std::numeric_limits<std::int32_t>::min() &&
          value <= std::numeric_limits<std::int32_t>::max()) {
        m_values[key] = static_cast<std::int32_t>(value);
        continue;
      }
    } else if (kind == StoredFloat && storage == SQLITE_FLOAT) {
      m_values[key] = static_cast<float>(sqlite3_column_double(row, 2));
      continue;
    } else if (kind == StoredFloat && storage == SQLITE_NULL) {
      // SQLite stores a NaN as NULL.
      m_values[key] = std::numeric_limits<float>::quiet_NaN();
      continue;
    } else if (kind == StoredText && storage == SQLITE_TEXT) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
      m_values[key] = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
      continue;
    }
    Log::Warning(fmt::format("Preference \"{}\" in {} has an unreadable value; ignored", key,
                             m_path.string()));
  }
  // Any other result means that reading stopped on an error before the last row.
  return step == SQLITE_DONE;
}

void PreferenceStore::Close() {
  if (m_db) sqlite3_close_v2(m_db);
  m_db = nullptr;
}

// The last change to a key wins: a set followed by a delete leaves one pending entry, the delete.
// The value is copied into m_values first, since the last line moves it away.
void PreferenceStore::Change(std::string_view key, std::optional<Value> value) {
  if (value)
    m_values.insert_or_assign(std::string(key), *value);
  else if (auto found = m_values.find(key); found != m_values.end())
    m_values.erase(found);
  m_pending.insert_or_assign(std::string(key), std::move(value));
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Change(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Change(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Change(key, std::string(value));
}

// Types are not converted: a key that holds the int 5 gives nothing when asked for as a float.
template <class T>
std::optional<T> PreferenceStore::TryGet(std::string_view key) const {
  auto found = m_values.find(key);
  if (found == m_values.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&found->second)) return *value;
  return std::nullopt;
}

std::optional<std::int32_t> PreferenceStore::TryGetInt(std::string_view key) const {
  return TryGet<std::int32_t>(key);
}
std::optional<float> PreferenceStore::TryGetFloat(std::string_view key) const {
  return TryGet<float>(key);
}
std::optional<std::string> PreferenceStore::TryGetString(std::string_view key) const {
  return TryGet<std::string>(key);
}

bool PreferenceStore::HasKey(std::string_view key) const { return m_values.contains(key); }

std::vector<std::string> PreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(m_values.size());
  for (const auto& entry : m_values) keys.push_back(entry.first);
  return keys;
}

// Deleting an absent key leaves nothing pending, so it causes no write.
void PreferenceStore::DeleteKey(std::string_view key) {
  if (HasKey(key)) Change(key, std::nullopt);
}

// Earlier pending changes are void once everything goes. Values set afterwards become pending
// again and survive, because WriteChanges empties the table first.
void PreferenceStore::DeleteAll() {
  m_values.clear();
  m_pending.clear();
  m_deleteAllPending = true;
}

bool PreferenceStore::Save() {
  // True here means held back, not written.
  if (m_saveGroupDepth > 0) return true;  // the group's end saves
  if (!m_db) {
    if (!m_reportedMemoryOnly)
      Log::Warning(fmt::format("Preferences are kept in memory only and not saved to {}",
                               m_path.empty() ? "any file" : m_path.string()));
    m_reportedMemoryOnly = true;
    return false;
  }
  if (m_pending.empty() && !m_deleteAllPending) return true;
  // BEGIN IMMEDIATE takes the write lock up front, so a busy database fails before a row is
  // touched. Each step runs only if the one before it succeeded.
  bool saved = Exec(m_db, "BEGIN IMMEDIATE") && WriteChanges() && Exec(m_db, "COMMIT");
  if (!saved) {
    Log::Error(
        fmt::format("Can't save preferences to {}: {}", m_path.string(), sqlite3_errmsg(m_db)));
    // Autocommit is off only while a transaction is open. After a failed BEGIN, or when SQLite has
    // already rolled back, there is nothing to undo.
    if (!sqlite3_get_autocommit(m_db)) Exec(m_db, "ROLLBACK");
    return false;  // the changes stay pending for the next save
  }
  m_pending.clear();
  m_deleteAllPending = false;
  return true;
}

// With two nested groups the first end lowers the depth to 1 and writes nothing; the second
// reaches 0 and saves.
bool PreferenceStore::EndSaveGroup() {
  if (m_saveGroupDepth > 0) --m_saveGroupDepth;
  return Save();
}

bool PreferenceStore::WriteChanges() {
  if (m_deleteAllPending && !Exec(m_db, "DELETE FROM preferences")) return false;
  auto upsert =
      Prepare(m_db, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)");
  auto remove = Prepare(m_db, "DELETE FROM preferences WHERE key = ?1");
  if (!upsert || !remove) return false;
  std::size_t written = 0;
  for (const auto& [key, value] : m_pending) {
    sqlite3_stmt* statement = value ? upsert.get() : remove.get();
    // The two statements are reused for all rows, and SQLite refuses new bindings on one that has
    // been stepped but not reset.
    sqlite3_reset(statement);
    bool bound = BindText(statement, 1, key);
    if (value) {
      if (const auto* number = std::get_if<std::int32_t>(&*value))
        bound = bound && sqlite3_bind_int(statement, 2, StoredInt) == SQLITE_OK &&
                sqlite3_bind_int(statement, 3, *number) == SQLITE_OK;
      else if (const auto* real = std::get_if<float>(&*value))
        bound = bound && sqlite3_bind_int(statement, 2, StoredFloat) == SQLITE_OK &&
                sqlite3_bind_double(statement, 3, *real) == SQLITE_OK;
      else
        bound = bound && sqlite3_bind_int(statement, 2, StoredText) == SQLITE_OK &&
                BindText(statement, 3, std::get<std::string>(*value));
    }
    if (!bound || sqlite3_step(statement) != SQLITE_DONE) return false;
    OnRowWritten(++written);
  }
  return true;
}

}  // namespace engine
