#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/EncryptedPreferenceStore.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {

// The player's data folder: the preferences database and the key of its encrypted values,
// held by one program at a time. Opening it settles whatever would otherwise lose stored
// values, and says so once (Notices):
// - the folder is locked (flock on LockFileName) for the life of the object; a second
//   program on it reads a snapshot of the store and never writes (its changes are lost);
// - a damaged database is set aside under a new name and a fresh one is started;
// - a database whose sealed values do not open with the key at hand (another install's
//   key, a lost key) is set aside whole, never written over, and a fresh one is started
//   under that key (a damaged key file goes aside with it), unless a store set aside on an
//   earlier start opens with that key: then it goes back in place (the right key was put
//   back);
// - an empty or cut-short key file that protects no stored value is replaced.
class PreferenceFolder {
 public:
  static constexpr const char* LockFileName = "kovrail.lock";

  struct Notice {
    enum class Kind : std::uint8_t {
      // setAside (and setAsideKey) hold the old store; `store` is fresh, or `restored` (a
      // store set aside earlier that opens with the key at hand) went back in its place
      Undecryptable,
      Damaged,   // setAside holds the damaged file; `store` is fresh
      InUse,     // another program holds the folder; nothing of this run is kept
      NotSaved,  // the store cannot be written (full disk, no key): see `reason`
    };
    Kind kind = Kind::NotSaved;
    std::filesystem::path store;
    std::filesystem::path setAside;
    std::filesystem::path setAsideKey;  // empty when no key file went aside
    std::filesystem::path restored;     // empty when none went back
    std::string reason;
    // The whole message in English, as logged.
    std::string text;
  };

  explicit PreferenceFolder(const std::filesystem::path& directory);
  ~PreferenceFolder();
  PreferenceFolder(const PreferenceFolder&) = delete;
  PreferenceFolder& operator=(const PreferenceFolder&) = delete;

  PreferenceStore& Plain() { return *m_plain; }
  EncryptedPreferenceStore& Secure() { return *m_secure; }
  // False when another program holds the folder.
  bool IsOwned() const { return m_owned; }
  const std::vector<Notice>& Notices() const { return m_notices; }

 private:
  enum class Fit : std::uint8_t { Fits, DoesNotFit, NothingSealed };

  void Lock();
  void OpenShared();
  void OpenOwned();
  void SetAsideDamaged();
  std::optional<PreferenceKey> TakeKey();
  static Fit FitOf(const PreferenceStore& store, const std::optional<PreferenceKey>& key);
  Fit FitOf(const std::optional<PreferenceKey>& key) const { return FitOf(*m_plain, key); }
  static bool HoldsSealedValues(const PreferenceStore& store);
  bool HoldsSealedValues() const { return HoldsSealedValues(*m_plain); }
  std::filesystem::path RestoreFitting(const PreferenceKey& key,
                                       const std::filesystem::path& except);
  bool SetAsideUndecryptable(bool withKeyFile, const std::optional<PreferenceKey>& key = {});
  bool MoveAside(const std::string& reason, bool withKeyFile, Notice& notice);
  void Add(Notice notice, bool isError);

  std::filesystem::path m_directory;
  std::filesystem::path m_keyFile;
  int m_lockFd = -1;
  bool m_owned = true;
  std::unique_ptr<PreferenceStore> m_plain;
  std::unique_ptr<EncryptedPreferenceStore> m_secure;
  std::vector<Notice> m_notices;
};

}  // namespace engine
