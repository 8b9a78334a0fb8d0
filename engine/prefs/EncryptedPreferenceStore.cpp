/*
 * Seals typed preference values before they reach a wrapped store and opens them again on the way
 * out. The setters turn a value into bytes for Write, which stores Base64 of nonce, ciphertext and
 * tag; the getters go through Read and Unseal, which undo this and check the kind. The wrapped
 * store is held by reference and must outlive this object. Without m_key, changes are refused and
 * reads find nothing, yet Save still passes through.
 */
#include "engine/prefs/EncryptedPreferenceStore.h"

#include <fmt/format.h>
#include <sodium.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/prefs/Base64.h"
#include "engine/prefs/Sodium.h"

namespace engine {

namespace {

constexpr std::size_t NonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Numbers are enciphered as 4 little-endian bytes, whatever the machine's byte order.
std::array<std::uint8_t, 4> ToBytes(std::uint32_t bits) {
  // 258 (0x0102) becomes the bytes 2, 1, 0, 0.
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// Reads four bytes unchecked: callers test for Int or Float first, and Unseal passes those kinds
// only with exactly four payload bytes.
std::uint32_t FromBytes(const std::vector<std::uint8_t>& bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

const unsigned char* AdditionalData(std::string_view key) {
  return reinterpret_cast<const unsigned char*>(key.data());
}

}  // namespace

EncryptedPreferenceStore::EncryptedPreferenceStore(IPreferenceStore& inner,
                                                   const std::filesystem::path& keyFile)
    : EncryptedPreferenceStore(inner, PreferenceKey::FromSettingOrFile(keyFile)) {}

EncryptedPreferenceStore::EncryptedPreferenceStore(IPreferenceStore& inner,
                                                   std::optional<PreferenceKey> key)
    : m_inner(inner), m_key(std::move(key)) {
  // Dropping the key sends later reads and writes down their no-key branches, so the cipher is not
  // called on an uninitialised library.
  if (!InitSodium()) {
    Log::Error("libsodium could not be initialised; encrypted preferences are unavailable");
    m_key.reset();
  }
}

std::filesystem::path EncryptedPreferenceStore::KeyFileNextTo(
    const std::filesystem::path& databaseFile) {
  return databaseFile.parent_path() / KeyFileName;
}

bool EncryptedPreferenceStore::CanChange(std::string_view key) {
  if (m_key) return true;
  if (!m_reportedNoKey)
    Log::Error(fmt::format(
        "Encrypted preferences have no key; \"{}\" and later changes are not stored", key));
  // One flag covers all names, so a run without a key logs only the first refused change.
  m_reportedNoKey = true;
  return false;
}

void EncryptedPreferenceStore::Write(std::string_view key, Kind kind,
                                     std::span<const std::uint8_t> payload) {
  if (!CanChange(key)) return;
  std::vector<std::uint8_t> plain;
  plain.reserve(payload.size() + 1);
  // The kind is enciphered with the payload, so the tag covers it too.
  plain.push_back(static_cast<std::uint8_t>(kind));
  plain.insert(plain.end(), payload.begin(), payload.end());

  // Layout is nonce, ciphertext, tag. A number takes 24 + 5 + 16 = 45 bytes, which is 60 Base64
  // characters.
  std::vector<std::uint8_t> sealed(NonceSize + plain.size() + TagSize);
  // Each write needs a fresh nonce, because repeating one under the same key would expose the
  // texts. It is stored in front, where Unseal finds it.
  randombytes_buf(sealed.data(), NonceSize);
  unsigned long long sealedLength = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + NonceSize, &sealedLength, plain.data(),
                                             plain.size(), AdditionalData(key), key.size(), nullptr,
                                             sealed.data(), m_key->Data());
  sealed.resize(NonceSize + sealedLength);
  m_inner.SetString(key, Base64Encode(sealed));
  // The name now holds a value that opens, so a later failure deserves a new report.
  m_reportedKeys.erase(std::string(key));
}

std::optional<EncryptedPreferenceStore::Plain> EncryptedPreferenceStore::Unseal(
    std::string_view key) const {
  if (!m_key) return std::nullopt;
  auto text = m_inner.TryGetString(key);
  auto sealed = text ? Base64Decode(*text) : std::nullopt;
  // The 1 is the kind byte. A shorter input would wrap the unsigned subtraction below and leave no
  // plain[0] to read.
  if (!sealed || sealed->size() < NonceSize + TagSize + 1) return std::nullopt;
  std::vector<std::uint8_t> plain(sealed->size() - NonceSize - TagSize);
  unsigned long long plainLength = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plainLength, nullptr,
                                                 sealed->data() + NonceSize,
                                                 sealed->size() - NonceSize, AdditionalData(key),
                                                 key.size(), sealed->data(), m_key->Data()) != 0)
    return std::nullopt;
  auto kind = static_cast<Kind>(plain[0]);
  // Numbers are one kind byte plus four; text may have any length, and empty text leaves just the
  // kind byte.
  bool sized = kind == Kind::Text || plain.size() == 5;
  if (!sized || (kind != Kind::Int && kind != Kind::Float && kind != Kind::Text))
    return std::nullopt;
  plain.erase(plain.begin());
  return Plain{kind, std::move(plain)};
}

std::optional<EncryptedPreferenceStore::Plain> EncryptedPreferenceStore::Read(
    std::string_view key) const {
  // Absent names leave here, so only a value that is stored but does not open gets reported.
  if (!m_key || !m_inner.HasKey(key)) return std::nullopt;
  auto plain = Unseal(key);
  if (!plain) ReportUndecryptable(key);
  return plain;
}

// Judges form alone and needs no key: other Base64 text of 41 bytes or more (56 characters) also
// passes.
bool EncryptedPreferenceStore::LooksSealed(std::string_view text) {
  auto sealed = Base64Decode(text);
  return sealed && sealed->size() >= NonceSize + TagSize + 1;
}

bool EncryptedPreferenceStore::Opens(std::string_view key) const { return Unseal(key).has_value(); }

// Replaces a check that does not open, even one sealed under another key, so the caller must
// settle first that this key belongs to the store.
void EncryptedPreferenceStore::MarkKey() {
  constexpr std::string_view check = "kovrail";
  auto plain = Unseal(KeyCheckName);
  if (plain && plain->first == Kind::Text &&
      std::string_view(reinterpret_cast<const char*>(plain->second.data()), plain->second.size()) ==
          check)
    return;
  SetString(KeyCheckName, check);
}

void EncryptedPreferenceStore::ReportUndecryptable(std::string_view key) const {
  if (m_reportedKeys.contains(key)) return;
  m_reportedKeys.emplace(key);
  // Only the key name: neither the stored text nor the cipher key belongs in a log.
  Log::Warning(fmt::format("Can't decrypt preference \"{}\"; it reads as absent", key));
}

void EncryptedPreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  Write(key, Kind::Int, ToBytes(static_cast<std::uint32_t>(value)));
}

void EncryptedPreferenceStore::SetFloat(std::string_view key, float value) {
  std::uint32_t bits;
  // Copying the bit pattern keeps negative zero and NaN payloads, which a numeric conversion would
  // lose.
  std::memcpy(&bits, &value, sizeof bits);
  Write(key, Kind::Float, ToBytes(bits));
}

void EncryptedPreferenceStore::SetString(std::string_view key, std::string_view value) {
  Write(key, Kind::Text,
        std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()));
}

std::optional<std::int32_t> EncryptedPreferenceStore::TryGetInt(std::string_view key) const {
  auto plain = Read(key);
  // A value of another kind did decrypt, so it yields nothing without a warning.
  if (!plain || plain->first != Kind::Int) return std::nullopt;
  return static_cast<std::int32_t>(FromBytes(plain->second));
}

std::optional<float> EncryptedPreferenceStore::TryGetFloat(std::string_view key) const {
  auto plain = Read(key);
  if (!plain || plain->first != Kind::Float) return std::nullopt;
  std::uint32_t bits = FromBytes(plain->second);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::optional<std::string> EncryptedPreferenceStore::TryGetString(std::string_view key) const {
  auto plain = Read(key);
  if (!plain || plain->first != Kind::Text) return std::nullopt;
  return std::string(plain->second.begin(), plain->second.end());
}

// Costs a full decryption and may log, unlike a plain lookup.
bool EncryptedPreferenceStore::HasKey(std::string_view key) const { return Read(key).has_value(); }

void EncryptedPreferenceStore::DeleteKey(std::string_view key) {
  if (CanChange(key)) m_inner.DeleteKey(key);
}

void EncryptedPreferenceStore::DeleteAll() {
  // The asterisk only fills the name in the log message; it is not a pattern.
  if (CanChange("*")) m_inner.DeleteAll();
}

bool EncryptedPreferenceStore::Save() { return m_inner.Save(); }

}  // namespace engine
