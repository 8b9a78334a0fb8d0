/*
 * Finds, reads and creates the secret key of the encrypted preferences. FromSettingOrFile asks the
 * environment setting first and turns to the key file only when nothing is set there. ReadFile
 * sorts its outcome into a FileState, and LoadOrCreate makes a new file for Missing alone, so a
 * file that exists but gives no key is left as it is. CreateFile writes Base64 text through
 * PlaceKeyFile, and FromBase64 turns such text back into a key.
 */
#include "engine/prefs/PreferenceKey.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/prefs/Base64.h"
#include "engine/prefs/FolderSync.h"
#include "engine/prefs/Sodium.h"

namespace engine {

// The keygen call in Generate writes this many bytes straight into m_bytes, so a different Size
// would overrun or half fill the array.
static_assert(PreferenceKey::Size == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

namespace {

// Returns a view into the caller's text, so that text must outlive it. CreateFile ends the file
// with a newline, which is cut here: "abc\n" has first 0 and last 2, giving 3 characters. Blank
// text returns early, as substr would throw on npos.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A single write may take fewer bytes than asked, so the rest is tried again. Zero counts as
// failure, which keeps the loop from spinning.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

enum class Created { Yes, AlreadyThere, Failed };

// Writes `text` to a temporary file beside `target` with owner-only permissions given at
// creation, syncs it and moves it into place: a crash or a full disk never leaves a
// half-written key file. Without `replace` an existing target is kept (link refuses to
// replace); file systems without hard links rename instead.
Created PlaceKeyFile(const std::filesystem::path& target, const std::string& text, bool replace) {
  // The temporary sits in the target's folder because link and rename work only within one file
  // system. The process id and random number keep two programs off the same name.
  auto temporary = target;
  temporary += fmt::format(".new-{}-{:08x}", getpid(), randombytes_random());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return Created::Failed;
  // Synced before it gets its final name; otherwise a crash could leave that name on a file
  // without its contents.
  bool written = WriteAll(fd, text) && fsync(fd) == 0;
  // close and unlink may change errno, and CreateFile builds its message from it.
  int savedErrno = errno;
  close(fd);
  if (!written) {
    unlink(temporary.c_str());
    errno = savedErrno;
    return Created::Failed;
  }
  int placed = -1;
  if (!replace) {
    placed = link(temporary.c_str(), target.c_str());
    savedErrno = errno;
    // link tests and places in one step, so of two programs starting together only one wins.
    if (placed != 0 && savedErrno == EEXIST) {
      unlink(temporary.c_str());
      return Created::AlreadyThere;
    }
  }
  // After link the file has two names, and the temporary one goes. After rename there is nothing
  // left to remove.
  if (placed == 0) {
    unlink(temporary.c_str());
  } else {
    placed = rename(temporary.c_str(), target.c_str());
    savedErrno = errno;
    if (placed != 0) unlink(temporary.c_str());
  }
  SyncFolder(target.parent_path());
  errno = savedErrno;
  return placed == 0 ? Created::Yes : Created::Failed;
}

void ReportUnavailable(std::string_view reason) {
  Log::Error(fmt::format("{}; encrypted preferences are unavailable", reason));
}

}  // namespace

// Copies are allowed, and each wipes its own bytes. sodium_memzero is used because a plain memset
// before the end of a lifetime may be optimised away.
PreferenceKey::~PreferenceKey() { sodium_memzero(m_bytes.data(), m_bytes.size()); }

PreferenceKey PreferenceKey::Generate() {
  InitSodium();
  PreferenceKey key;
  crypto_aead_xchacha20poly1305_ietf_keygen(key.m_bytes.data());
  return key;
}

// The decoded bytes are wiped whether or not their count was right; 31 bytes, for example, give no
// key.
std::optional<PreferenceKey> PreferenceKey::FromBase64(std::string_view text) {
  auto bytes = Base64Decode(text);
  if (!bytes) return std::nullopt;
  std::optional<PreferenceKey> key;
  if (bytes->size() == Size) {
    key = PreferenceKey();
    std::memcpy(key->m_bytes.data(), bytes->data(), Size);
  }
  sodium_memzero(bytes->data(), bytes->size());
  return key;
}

std::string PreferenceKey::ToBase64() const { return Base64Encode(m_bytes); }

// isSet tells an absent setting from a bad one, as both return nothing. An empty variable counts
// as absent, one holding only blanks as set and bad.
std::optional<PreferenceKey> PreferenceKey::FromSetting(bool& isSet) {
  const char* setting = std::getenv(EnvironmentVariable);
  isSet = setting != nullptr && *setting != '\0';
  if (!isSet) return std::nullopt;
  auto key = FromBase64(Trim(setting));
  if (!key)
    ReportUnavailable(
        fmt::format("{} does not hold a {}-byte key in Base64", EnvironmentVariable, Size));
  return key;
}

// A setting that holds no valid key yields nothing rather than falling back to the file, which may
// hold a different key.
std::optional<PreferenceKey> PreferenceKey::FromSettingOrFile(
    const std::filesystem::path& keyFile) {
  bool isSet = false;
  auto key = FromSetting(isSet);
  return isSet ? key : LoadOrCreate(keyFile);
}

std::optional<PreferenceKey> PreferenceKey::ReadFile(const std::filesystem::path& keyFile,
                                                     FileState& state) {
  InitSodium();
  int fd = open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT may count as Missing, because LoadOrCreate answers that with a new key. A
    // refused permission must not.
    state = errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    if (state == FileState::Unreadable)
      ReportUnavailable(fmt::format("Can't open the preferences key {}: {}", keyFile.string(),
                                    std::strerror(errno)));
    return std::nullopt;
  }
  // One read is enough: 32 bytes are 44 characters in Base64, 45 with the newline.
  std::string text(256, '\0');
  ssize_t length;
  do length = read(fd, text.data(), text.size());
  while (length < 0 && errno == EINTR);
  int readErrno = errno;
  struct stat info {};
  // Mode 0600 leaves no group or other bits, while 0640 leaves 040 and counts as shared. That only
  // warns; the key is still used.
  bool shared = fstat(fd, &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
  close(fd);
  if (length < 0) {
    state = FileState::Unreadable;
    ReportUnavailable(fmt::format("Can't read the preferences key {}: {}", keyFile.string(),
                                  std::strerror(readErrno)));
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(length));
  auto key = FromBase64(Trim(text));
  sodium_memzero(text.data(), text.size());
  state = key ? FileState::Loaded : FileState::Invalid;
  if (key && shared)
    Log::Warning(
        fmt::format("The preferences key {} can be read by other users", keyFile.string()));
  return key;
}

std::optional<PreferenceKey> PreferenceKey::CreateFile(const std::filesystem::path& keyFile,
                                                       bool replace, std::string* failure) {
  InitSodium();
  std::error_code error;
  if (keyFile.has_parent_path()) std::filesystem::create_directories(keyFile.parent_path(), error);
  auto key = Generate();
  std::string text = key.ToBase64() + "\n";
  Created created = PlaceKeyFile(keyFile, text, replace);
  int createErrno = errno;
  sodium_memzero(text.data(), text.size());
  if (created == Created::Yes) return key;
  // Another program placed its file first. Its key is returned and the one generated here is
  // dropped, so both programs work with the key that is on disk.
  if (created == Created::AlreadyThere) {
    FileState state{};
    return ReadFile(keyFile, state);
  }
  if (failure) *failure = std::strerror(createErrno);
  ReportUnavailable(fmt::format("Can't create the preferences key {}: {}", keyFile.string(),
                                std::strerror(createErrno)));
  return std::nullopt;
}

// ReadFile has already reported Unreadable, so only Invalid is reported here.
std::optional<PreferenceKey> PreferenceKey::LoadOrCreate(const std::filesystem::path& keyFile) {
  FileState state{};
  auto key = ReadFile(keyFile, state);
  if (state == FileState::Missing) return CreateFile(keyFile, false);
  if (state == FileState::Invalid)
    ReportUnavailable(fmt::format(
        "The preferences key {} does not hold a {}-byte key in Base64; the file is kept",
        keyFile.string(), Size));
  return key;
}

}  // namespace engine
