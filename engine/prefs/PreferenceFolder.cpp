/*
 * Opens the preferences in one data folder and decides which store and key this run may use. The
 * constructor tries for a lock: the owner opens the real store, sets aside one that is damaged or
 * does not fit its key, then obtains and marks a key, while a second program works on a snapshot.
 * m_secure refers to the store in m_plain, so m_plain may be replaced only before m_secure is
 * made. What the player should know gathers in m_notices and is logged as well.
 */
#include "engine/prefs/PreferenceFolder.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/FolderSync.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// "20270102-044512", in UTC.
std::string SetAsideTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

fs::path PathWithSuffix(fs::path path, const char* suffix) {
  // Appends to the whole name and replaces no extension: "a.db" with "-journal" gives
  // "a.db-journal".
  path += suffix;
  return path;
}

bool EntryExists(const fs::path& path) {
  std::error_code ignored;
  // Looks at the entry itself, so a dangling symbolic link counts as existing and its name is not
  // reused.
  return fs::exists(fs::symlink_status(path, ignored));
}

PreferenceFolder::Notice MakeNotice(PreferenceFolder::Notice::Kind kind, const fs::path& store) {
  PreferenceFolder::Notice notice;
  notice.kind = kind;
  notice.store = store;
  return notice;
}

}  // namespace

PreferenceFolder::PreferenceFolder(const fs::path& directory)
    : m_directory(directory),
      m_keyFile(EncryptedPreferenceStore::KeyFileNextTo(directory / PreferenceStore::FileName)) {
  // Comes first because m_owned decides whether files here may be moved or created.
  Lock();
  if (m_owned)
    OpenOwned();
  else
    OpenShared();
}

PreferenceFolder::~PreferenceFolder() {
  // The stores close (and save nothing more) before the folder is let go.
  m_secure.reset();
  m_plain.reset();
  // Closing the descriptor gives up the lock, so another program can own the folder from here on.
  if (m_lockFd >= 0) close(m_lockFd);
}

void PreferenceFolder::Lock() {
  const fs::path lockFile = m_directory / LockFileName;
  // The lock belongs to the open file, not to the process. Close-on-exec keeps a launched program
  // from inheriting the descriptor and holding the folder after this object is gone.
  m_lockFd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_lockFd < 0) {
    Log::Warning(fmt::format(
        "Can't open the lock file {}: {}; another program could change the preferences too",
        lockFile.string(), std::strerror(errno)));
    return;
  }
  int locked;
  // Does not wait for another holder; only a call interrupted by a signal is repeated.
  do locked = flock(m_lockFd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked == 0) return;
  // Only this error shows that someone else holds the lock. Other failures are logged and leave
  // m_owned as it was.
  if (errno == EWOULDBLOCK) {
    m_owned = false;
    return;
  }
  Log::Warning(fmt::format("Can't lock {}: {}; another program could change the preferences too",
                           lockFile.string(), std::strerror(errno)));
}

void PreferenceFolder::OpenShared() {
  m_plain = std::make_unique<PreferenceStore>(m_directory, PreferenceStore::Access::Snapshot);
  bool isSet = false;
  auto key = PreferenceKey::FromSetting(isSet);
  // A setting that is present but holds no key does not fall back to the file. The file is only
  // read here, never created, since the folder belongs to another program.
  if (!isSet) {
    PreferenceKey::FileState state{};
    key = PreferenceKey::ReadFile(m_keyFile, state);
  }
  m_secure = std::make_unique<EncryptedPreferenceStore>(*m_plain, std::move(key));
  Notice notice = MakeNotice(Notice::Kind::InUse, m_plain->FilePath());
  notice.text = fmt::format(
      "Another Kovrail program is using the data folder {}; this one plays on a copy of the "
      "stored progress, and nothing it earns or changes is saved",
      m_directory.string());
  Add(std::move(notice), false);
}

void PreferenceFolder::OpenOwned() {
  m_plain = std::make_unique<PreferenceStore>(m_directory);
  // Must precede TakeKey, which searches the store's values to judge the key.
  if (m_plain->IsDamaged()) SetAsideDamaged();
  auto key = TakeKey();
  const bool canSeal = key.has_value();
  m_secure = std::make_unique<EncryptedPreferenceStore>(*m_plain, std::move(key));
  // TakeKey has already moved away a store this key does not fit, so MarkKey cannot overwrite
  // another key's check. Saving at once lets the next start judge by it.
  if (canSeal && m_plain->IsPersistent()) {
    m_secure->MarkKey();
    m_plain->Save();
  }
  // MoveAside or TakeKey may just have said why nothing is saved; a second notice would repeat it.
  const bool toldNotSaved = !m_notices.empty() && m_notices.back().kind == Notice::Kind::NotSaved;
  if (!m_plain->IsPersistent() && !toldNotSaved) {
    Notice notice = MakeNotice(Notice::Kind::NotSaved, m_plain->FilePath());
    notice.reason = fmt::format("the preferences {} cannot be opened", notice.store.string());
    Add(std::move(notice), true);
  }
}

void PreferenceFolder::SetAsideDamaged() {
  Notice notice = MakeNotice(Notice::Kind::Damaged, m_plain->FilePath());
  // On failure MoveAside has added its own notice.
  if (!MoveAside("damaged", false, notice)) return;
  notice.text = fmt::format(
      "The preferences {} were damaged; the damaged file was set aside as {} and a fresh store "
      "was started in {}",
      notice.store.string(), notice.setAside.string(), notice.store.string());
  Add(std::move(notice), true);
}

// A key from the environment wins, and the key file is then left alone. Otherwise the state of the
// file decides. A persistent store that the key does not fit is moved away before the key is
// returned, or new values would be sealed beside ones it cannot open.
std::optional<PreferenceKey> PreferenceFolder::TakeKey() {
  bool isSet = false;
  auto key = PreferenceKey::FromSetting(isSet);
  if (isSet) {
    if (!key) {
      Notice notice = MakeNotice(Notice::Kind::NotSaved, m_plain->FilePath());
      notice.reason = fmt::format("{} holds no key", PreferenceKey::EnvironmentVariable);
      Add(std::move(notice), true);
      return std::nullopt;
    }
    if (m_plain->IsPersistent() && FitOf(key) == Fit::DoesNotFit &&
        !SetAsideUndecryptable(false, key))
      return std::nullopt;
    return key;
  }

  PreferenceKey::FileState state{};
  key = PreferenceKey::ReadFile(m_keyFile, state);
  // A store that could not be opened may hold values sealed under any key: leave the key
  // file as it is until the store can be read.
  if (!m_plain->IsPersistent()) return key;
  const auto create = [this](bool replace) {
    std::string failure;
    auto made = PreferenceKey::CreateFile(m_keyFile, replace, &failure);
    if (!made) {
      Notice notice = MakeNotice(Notice::Kind::NotSaved, m_plain->FilePath());
      notice.reason =
          fmt::format("the preferences key {} cannot be written: {}", m_keyFile.string(), failure);
      Add(std::move(notice), true);
    }
    return made;
  };
  switch (state) {
    case PreferenceKey::FileState::Loaded:
      // The key itself is good, so its file stays and serves the store that takes the old one's
      // place.
      if (FitOf(key) == Fit::DoesNotFit && !SetAsideUndecryptable(false, key)) return std::nullopt;
      return key;
    case PreferenceKey::FileState::Missing:
      // A new key could never open the sealed values, so they are moved out before one is made.
      if (HoldsSealedValues() && !SetAsideUndecryptable(false)) return std::nullopt;
      return create(false);
    case PreferenceKey::FileState::Invalid:
      if (HoldsSealedValues()) {
        // The key file goes along with its store, which frees the name; hence no replacing below.
        if (!SetAsideUndecryptable(true)) return std::nullopt;
        return create(false);
      }
      Log::Warning(fmt::format(
          "The preferences key {} holds no key (empty or cut short) and no stored value depends "
          "on it; a new key replaces it",
          m_keyFile.string()));
      return create(true);
    // The file may still hold the right key, so neither it nor the store is touched and this run
    // goes without one.
    case PreferenceKey::FileState::Unreadable:
      break;
  }
  Notice notice = MakeNotice(Notice::Kind::NotSaved, m_plain->FilePath());
  notice.reason = fmt::format("the preferences key {} cannot be read", m_keyFile.string());
  Add(std::move(notice), true);
  return std::nullopt;
}

PreferenceFolder::Fit PreferenceFolder::FitOf(const PreferenceStore& store,
                                              const std::optional<PreferenceKey>& key) {
  // With no key nothing can be tried, so sealed-looking text alone decides.
  if (!key) return HoldsSealedValues(store) ? Fit::DoesNotFit : Fit::NothingSealed;
  // The probe only reads.
  auto& readable = const_cast<PreferenceStore&>(store);
  const EncryptedPreferenceStore probe(readable, key);
  // Stores written before the key check was kept have none: any value that opens will do.
  if (store.HasKey(EncryptedPreferenceStore::KeyCheckName))
    return probe.Opens(EncryptedPreferenceStore::KeyCheckName) ? Fit::Fits : Fit::DoesNotFit;
  bool sealed = false;
  for (const std::string& name : store.Keys()) {
    auto text = store.TryGetString(name);
    if (!text || !EncryptedPreferenceStore::LooksSealed(*text)) continue;
    // One value that opens settles it: if two sealed values fail and the third opens, the answer
    // is Fits.
    if (probe.Opens(name)) return Fit::Fits;
    sealed = true;
  }
  return sealed ? Fit::DoesNotFit : Fit::NothingSealed;
}

bool PreferenceFolder::HoldsSealedValues(const PreferenceStore& store) {
  for (const std::string& name : store.Keys()) {
    auto text = store.TryGetString(name);
    if (text && EncryptedPreferenceStore::LooksSealed(*text)) return true;
  }
  return false;
}

// False means the old file is still in place and a notice was added, so the caller must not go on
// to use a key with it.
bool PreferenceFolder::SetAsideUndecryptable(bool withKeyFile,
                                             const std::optional<PreferenceKey>& key) {
  Notice notice = MakeNotice(Notice::Kind::Undecryptable, m_plain->FilePath());
  if (!MoveAside("undecryptable", withKeyFile, notice)) return false;
  // The store just moved is passed along to be skipped, as it has already failed this key.
  if (key) notice.restored = RestoreFitting(*key, notice.setAside);
  const std::string keyName = withKeyFile ? fmt::format(" with the key file it was found with, {},",
                                                        notice.setAsideKey.string())
                                          : std::string();
  const std::string instead =
      notice.restored.empty()
          ? fmt::format(
                " and a fresh store was started. Move it back as {} together with its own key "
                "file {} to play on with it",
                PreferenceStore::FileName, EncryptedPreferenceStore::KeyFileName)
          : fmt::format(
                "; the store set aside earlier as {} opens with this key and is in use "
                "again",
                notice.restored.string());
  notice.text = fmt::format(
      "The stored progress in {} cannot be read with the key at hand (the key of another "
      "install, or a lost one); it was set aside whole as {}{}{}",
      notice.store.string(), notice.setAside.string(), keyName, instead);
  Add(std::move(notice), true);
  return true;
}

// The newest store set aside on an earlier start that opens with `key`, moved back in
// place of the fresh one; empty when there is none.
fs::path PreferenceFolder::RestoreFitting(const PreferenceKey& key, const fs::path& except) {
  std::vector<std::pair<fs::file_time_type, fs::path>> candidates;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(m_directory, error)) {
    const std::string name = entry.path().filename().string();
    // This pattern must match the names MoveAside builds for the reason "undecryptable", or
    // earlier stores are no longer found.
    if (!name.starts_with("preferences-undecryptable-") || !name.ends_with(".db") ||
        entry.path() == except)
      continue;
    candidates.emplace_back(entry.last_write_time(error), entry.path());
  }
  // Descending order puts the newest first; equal times are ordered by path.
  std::sort(candidates.begin(), candidates.end(), std::greater<>());
  for (const auto& [time, path] : candidates) {
    const std::string name = path.filename().string();
    // A snapshot is enough for the test; the real store is opened only after the rename.
    const PreferenceStore candidate(m_directory, PreferenceStore::Access::Snapshot, name.c_str());
    if (FitOf(candidate, key) != Fit::Fits) continue;
    const fs::path store = m_plain->FilePath();
    // Closed before the rename below replaces its file.
    m_plain.reset();
    if (rename(path.c_str(), store.c_str()) != 0) {
      // m_plain must not stay null, so the fresh store is opened again.
      m_plain = std::make_unique<PreferenceStore>(m_directory);
      return {};
    }
    const fs::path journal = PathWithSuffix(path, "-journal");
    if (EntryExists(journal)) rename(journal.c_str(), PathWithSuffix(store, "-journal").c_str());
    SyncFolder(m_directory);
    m_plain = std::make_unique<PreferenceStore>(m_directory);
    // Nothing has this name any more; it tells the caller of success and appears in the notice.
    return path;
  }
  return {};
}

// Renames the store out of the way and opens a fresh one. In both outcomes m_plain is set again on
// return: after a failed rename it is a snapshot of the old file.
bool PreferenceFolder::MoveAside(const std::string& reason, bool withKeyFile, Notice& notice) {
  const fs::path store = m_plain->FilePath();
  fs::path base = m_directory / fmt::format("preferences-{}-{}", reason, SetAsideTimestamp());
  // Names are exact to the second, so a second store set aside within one gets "-2" before ".db",
  // the next "-3".
  for (int copy = 2; EntryExists(PathWithSuffix(base, ".db")); ++copy)
    base = m_directory / fmt::format("preferences-{}-{}-{}", reason, SetAsideTimestamp(), copy);
  notice.setAside = PathWithSuffix(base, ".db");
  // Closed first: the store must not go on writing to the file under its new name.
  m_plain.reset();
  bool moved = rename(store.c_str(), notice.setAside.c_str()) == 0;
  // Kept now, because reopening the store may change errno before the message is built.
  const int moveErrno = errno;
  if (moved) {
    // A journal left by a killed save belongs to its database: it must keep its name.
    const fs::path journal = PathWithSuffix(store, "-journal");
    if (EntryExists(journal))
      rename(journal.c_str(), PathWithSuffix(notice.setAside, "-journal").c_str());
    // Database and key share one base name, so the pair can be recognised later.
    if (withKeyFile && rename(m_keyFile.c_str(), PathWithSuffix(base, ".key").c_str()) == 0)
      notice.setAsideKey = PathWithSuffix(base, ".key");
    // Makes the renames durable before a fresh store appears under the old name.
    SyncFolder(m_directory);
    m_plain = std::make_unique<PreferenceStore>(m_directory);
    return true;
  }
  // Nothing may be written over it: this run reads what it can and keeps nothing.
  m_plain = std::make_unique<PreferenceStore>(m_directory, PreferenceStore::Access::Snapshot);
  Notice failed = MakeNotice(Notice::Kind::NotSaved, store);
  failed.reason = fmt::format("the preferences {} cannot be read and cannot be set aside: {}",
                              store.string(), std::strerror(moveErrno));
  Add(std::move(failed), true);
  return false;
}

void PreferenceFolder::Add(Notice notice, bool isError) {
  // For this kind callers fill in only the reason, and the text is built here; the other kinds
  // bring their own text.
  if (notice.kind == Notice::Kind::NotSaved)
    notice.text = fmt::format("{}; nothing earned or changed in this run is saved", notice.reason);
  if (isError)
    Log::Error(notice.text);
  else
    Log::Warning(notice.text);
  // Moved last, since the log calls above still read the text.
  m_notices.push_back(std::move(notice));
}

}  // namespace engine
