/*
 * Obtains the cipher key from an environment setting or a key file, creating the file when there
 * is none. LoadOrCreate tries to read first and creates only if the file is absent; CreateKeyFile
 * tells it whether the new file is in place, another was there already, or the attempt failed with
 * the cause left in errno. Failures to get a key are logged through ReportUnavailable and come
 * back as an empty optional.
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
#include "engine/prefs/Sodium.h"

namespace engine {

// The cipher calls take the key as a bare pointer with no length, so a size mismatch has to be
// caught here, at compile time.
static_assert(PreferenceKey::Size == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

namespace {

// The strict Base64 decoder rejects white space, and the key file ends in a newline.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // A write may take only part of the text, so the loop drops what was written and continues. An
    // interrupted call is retried; a result of zero counts as failure, which keeps the loop from
    // spinning.
    ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

enum class Created { Yes, AlreadyThere, Failed };

// Writes a new key to `target` with owner-only permissions given at creation (O_EXCL, so
// an existing file is never replaced). The key goes to a temporary file first and is linked
// into place, so a crash never leaves a half-written key file.
Created CreateKeyFile(const std::filesystem::path& target, const std::string& text) {
  auto writeFile = [&](const std::filesystem::path& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    // Syncing before the file is linked means the final name never appears ahead of its contents.
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    // close may change errno, which the caller still needs to recognise EEXIST and to word its
    // message.
    int savedErrno = errno;
    close(fd);
    errno = savedErrno;
    return ok;
  };
  // The temporary file sits in the target's own directory because a hard link can't cross file
  // systems. Process id and random number keep concurrent starts apart.
  auto temporary = target;
  temporary += fmt::format(".new-{}-{:08x}", getpid(), randombytes_random());
  if (writeFile(temporary)) {
    // Unlike rename, link fails when the target exists, so a key made by another process in the
    // meantime is never overwritten.
    int linked = link(temporary.c_str(), target.c_str());
    int savedErrno = errno;
    unlink(temporary.c_str());
    if (linked == 0) return Created::Yes;
    if (savedErrno == EEXIST) return Created::AlreadyThere;
    // Some file systems have no hard links; create the key file in place instead.
  } else {
    unlink(temporary.c_str());
  }
  if (writeFile(target)) return Created::Yes;
  if (errno == EEXIST) return Created::AlreadyThere;
  return Created::Failed;
}

void ReportUnavailable(std::string_view reason) {
  Log::Error(fmt::format("{}; encrypted preferences are unavailable", reason));
}

}  // namespace

// sodium_memzero is used because a plain memset of a dying object may be optimised away.
PreferenceKey::~PreferenceKey() { sodium_memzero(m_bytes.data(), m_bytes.size()); }

PreferenceKey PreferenceKey::Generate() {
  InitSodium();
  PreferenceKey key;
  crypto_aead_xchacha20poly1305_ietf_keygen(key.m_bytes.data());
  return key;
}

std::optional<PreferenceKey> PreferenceKey::FromBase64(std::string_view text) {
  auto bytes = Base64Decode(text);
  if (!bytes) return std::nullopt;
  std::optional<PreferenceKey> key;
  // A key is 44 Base64 characters. Text that decodes to another length leaves the result empty,
  // and the decoded bytes are wiped either way.
  if (bytes->size() == Size) {
    key = PreferenceKey();
    std::memcpy(key->m_bytes.data(), bytes->data(), Size);
  }
  sodium_memzero(bytes->data(), bytes->size());
  return key;
}

std::string PreferenceKey::ToBase64() const { return Base64Encode(m_bytes); }

std::optional<PreferenceKey> PreferenceKey::FromSettingOrFile(
    const std::filesystem::path& keyFile) {
  const char* setting = std::getenv(EnvironmentVariable);
  // An empty variable counts as unset. One that is set but invalid doesn't fall back to the file,
  // since values would then be sealed under a key the user didn't choose.
  if (setting == nullptr || *setting == '\0') return LoadOrCreate(keyFile);
  auto key = FromBase64(Trim(setting));
  if (!key)
    ReportUnavailable(
        fmt::format("{} does not hold a {}-byte key in Base64", EnvironmentVariable, Size));
  return key;
}

std::optional<PreferenceKey> PreferenceKey::LoadOrCreate(const std::filesystem::path& keyFile) {
  InitSodium();
  // Two passes: when another process creates the file between our read and our create,
  // the second pass reads its key.
  for (int pass = 0; pass < 2; ++pass) {
    int fd = open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      std::string text(256, '\0');
      ssize_t length;
      do length = read(fd, text.data(), text.size());
      while (length < 0 && errno == EINTR);
      // fstat and close can overwrite errno before the read error is reported.
      int readErrno = errno;
      struct stat info {};
      // Any group or other permission bit counts as shared. That only causes a warning, and the
      // key is still used.
      bool shared = fstat(fd, &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
      close(fd);
      if (length < 0) {
        ReportUnavailable(fmt::format("Can't read the preferences key {}: {}", keyFile.string(),
                                      std::strerror(readErrno)));
        return std::nullopt;
      }
      text.resize(static_cast<std::size_t>(length));
      auto key = FromBase64(Trim(text));
      sodium_memzero(text.data(), text.size());
      if (!key) {
        ReportUnavailable(fmt::format(
            "The preferences key {} does not hold a {}-byte key in Base64; the file is kept",
            keyFile.string(), Size));
        return std::nullopt;
      }
      if (shared)
        Log::Warning(
            fmt::format("The preferences key {} can be read by other users", keyFile.string()));
      return key;
    }
    // Only a file that doesn't exist may lead to a new key. With any other error, such as denied
    // permission, a key may well be there.
    if (errno != ENOENT) {
      ReportUnavailable(fmt::format("Can't open the preferences key {}: {}", keyFile.string(),
                                    std::strerror(errno)));
      return std::nullopt;
    }
    // The error is not examined here; if the directory is missing, creating the key file fails and
    // that gets reported.
    std::error_code error;
    if (keyFile.has_parent_path())
      std::filesystem::create_directories(keyFile.parent_path(), error);
    auto key = Generate();
    std::string text = key.ToBase64() + "\n";
    Created created = CreateKeyFile(keyFile, text);
    int createErrno = errno;
    sodium_memzero(text.data(), text.size());
    if (created == Created::Yes) return key;
    // AlreadyThere is the one result that goes on to the next pass, dropping the key generated
    // here.
    if (created == Created::Failed) {
      ReportUnavailable(fmt::format("Can't create the preferences key {}: {}", keyFile.string(),
                                    std::strerror(createErrno)));
      return std::nullopt;
    }
  }
  // Reached when both passes found no file to open, yet creation said the name was taken, as with
  // a dangling symbolic link.
  ReportUnavailable(fmt::format("Can't read the preferences key {}", keyFile.string()));
  return std::nullopt;
}

}  // namespace engine
