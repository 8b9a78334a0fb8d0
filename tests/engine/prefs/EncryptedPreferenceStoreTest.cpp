/*
 * Checks the layer that seals preference values and keeps them as text inside an ordinary
 * PreferenceStore, together with its key handling and the Base64 helper. Values go in through
 * EncryptedPreferenceStore and are then inspected through the plain store underneath, so a test
 * sees both sides of the same data. The key comes from an environment variable when that is set,
 * and otherwise from a key file in the fixture's temporary directory. The plain store is declared
 * before the encrypted one that writes through it, so it is destroyed later.
 */
#include "engine/prefs/EncryptedPreferenceStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/prefs/Base64.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/prefs/TemporaryDirectory.h"
#include "tests/support/Files.h"

namespace engine {
namespace {

using testing_support::ReadFile;

// Sets an environment variable for one test and puts the old state back.
class ScopedSetting {
 public:
  explicit ScopedSetting(const std::string& value) {
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv.
    if (const char* old = std::getenv(PreferenceKey::EnvironmentVariable)) m_old = old;
    setenv(PreferenceKey::EnvironmentVariable, value.c_str(), 1);
  }
  ~ScopedSetting() {
    if (m_old)
      setenv(PreferenceKey::EnvironmentVariable, m_old->c_str(), 1);
    else
      unsetenv(PreferenceKey::EnvironmentVariable);
  }

 private:
  // Empty means the variable was not set before, which differs from set to an empty text; the
  // destructor then removes it.
  std::optional<std::string> m_old;
};

bool AnyMessageContains(const LogCapture& capture, std::string_view text) {
  for (const auto& message : capture.Messages())
    if (message.text.find(text) != std::string::npos) return true;
  return false;
}

class EncryptedPreferenceStoreTest : public ::testing::Test {
 protected:
  // A key left in the caller's environment would take the place of the key file these tests create
  // and damage.
  void SetUp() override { unsetenv(PreferenceKey::EnvironmentVariable); }
  std::filesystem::path KeyFile() const { return m_directory.Path() / "preferences.key"; }

  testing::TemporaryDirectory m_directory;
};

TEST_F(EncryptedPreferenceStoreTest, ValuesRoundTripButAreNotReadableInTheUnderlyingStore) {
  {
    PreferenceStore plain(m_directory.Path());
    EncryptedPreferenceStore store(plain,
                                   EncryptedPreferenceStore::KeyFileNextTo(plain.FilePath()));
    ASSERT_TRUE(store.HasCipherKey());
    store.SetInt("_M", 123456);
    store.SetFloat("PassengerScale", 37.5f);
    store.SetString("Language", "Ukrainian-secret");
    ASSERT_TRUE(store.Save());
  }
  // Both stores are opened anew, so the reads below depend on what Save wrote and on the key file
  // made by the first run.
  PreferenceStore plain(m_directory.Path());
  EncryptedPreferenceStore store(plain, KeyFile());
  EXPECT_EQ(store.GetInt("_M"), 123456);
  EXPECT_EQ(store.GetFloat("PassengerScale"), 37.5f);
  EXPECT_EQ(store.GetString("Language"), "Ukrainian-secret");
  EXPECT_TRUE(store.HasKey("_M"));
  // A value of another kind reads as the default without being taken for tampering.
  LogCapture capture;
  // Language holds a string, so asking for an integer gives the default -1, and the empty log
  // shows that a mismatch of kind is not treated as a failed decryption.
  EXPECT_EQ(store.GetInt("Language", -1), -1);
  EXPECT_TRUE(capture.Messages().empty());

  // Underneath: plain keys, text values, no plain value in the text or in its bytes.
  EXPECT_FALSE(plain.TryGetInt("_M"));
  for (const char* key : {"_M", "PassengerScale", "Language"}) {
    // The search covers the decoded bytes as well as the text, since Base64 alone would hide a
    // plain value from a text search.
    auto stored = plain.TryGetString(key);
    ASSERT_TRUE(stored) << key;
    auto bytes = Base64Decode(*stored);
    ASSERT_TRUE(bytes) << key;
    std::string raw(bytes->begin(), bytes->end());
    EXPECT_EQ(raw.find("Ukrainian"), std::string::npos);
    EXPECT_EQ(stored->find("123456"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(plain.FilePath()).find("Ukrainian"), std::string::npos);

  // A fresh nonce per value: the same value enciphers differently each time.
  std::string first = *plain.TryGetString("_M");
  store.SetInt("_M", 123456);
  EXPECT_NE(*plain.TryGetString("_M"), first);
}

TEST_F(EncryptedPreferenceStoreTest, KeyFileIsCreatedOwnerOnlyAndReusedNextRun) {
  auto first = PreferenceKey::LoadOrCreate(KeyFile());
  ASSERT_TRUE(first);
  struct stat info {};
  ASSERT_EQ(stat(KeyFile().c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
  // owner and nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  auto second = PreferenceKey::LoadOrCreate(KeyFile());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->ToBase64(), first->ToBase64());
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_directory.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(EncryptedPreferenceStoreTest, DamagedKeyFileIsKeptAndNothingIsWritten) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // store looks for its key.
  std::ofstream(KeyFile()) << "not a key";
  PreferenceStore plain(m_directory.Path());
  plain.SetString("_M", "value sealed under the lost key");

  LogCapture capture;
  EncryptedPreferenceStore store(plain, KeyFile());
  EXPECT_FALSE(store.HasCipherKey());
  EXPECT_TRUE(AnyMessageContains(capture, KeyFile().string()));
  EXPECT_EQ(store.GetInt("_M", 100), 100);
  // Without a key both the write and the deletion must leave the plain store alone, or values that
  // the right key could still open would be lost.
  store.SetInt("_M", 5);
  store.DeleteAll();
  EXPECT_EQ(plain.GetString("_M"), "value sealed under the lost key");
  EXPECT_EQ(ReadFile(KeyFile()), "not a key");
}

// Two stores with different keys share one plain store, so each case can put something under "k"
// that the first store cannot open, then check that reads fail quietly and a new write repairs the
// key.
TEST_F(EncryptedPreferenceStoreTest, UndecryptableValueReadsAbsentAndIsReportedOnce) {
  PreferenceStore plain(m_directory.Path());
  EncryptedPreferenceStore store(plain, PreferenceKey::Generate());
  EncryptedPreferenceStore otherKey(plain, PreferenceKey::Generate());
  store.SetString("source", "hidden-value");
  std::string sealed = plain.GetString("source");
  std::string flipped = sealed;
  // The replacement is another valid Base64 character, so the text still decodes and the failure
  // has to come from decryption. An 'A' becomes 'B' and anything else becomes 'A', which
  // guarantees a change.
  flipped[30] = flipped[30] == 'A' ? 'B' : 'A';

  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"not base64", [&] { plain.SetString("k", "@@not*base64@@"); }},
      {"flipped byte", [&] { plain.SetString("k", flipped); }},
      {"too short", [&] { plain.SetString("k", "AAAA"); }},
      {"other key", [&] { otherKey.SetString("k", "hidden-value"); }},
      // The key name is bound to the value: moving it under another name does not read.
      {"moved", [&] { plain.SetString("k", sealed); }},
      {"not text", [&] { plain.SetInt("k", 42); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    // Capturing starts after the damage is done, so the count below covers the three reads only:
    // they fail three times but log one message.
    LogCapture capture;
    EXPECT_FALSE(store.TryGetString("k"));
    EXPECT_EQ(store.GetInt("k", 9), 9);
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_EQ(capture.Count("Can't decrypt preference \"k\"; it reads as absent"), 1u);
    EXPECT_FALSE(AnyMessageContains(capture, "hidden-value"));
    // Writing a new value makes it readable again (and reportable again if damaged).
    store.SetString("k", "fresh");
    EXPECT_EQ(store.GetString("k"), "fresh");
  }
  // The sealed text copied from "source" was only ever damaged under "k", so the original must
  // still open.
  EXPECT_EQ(store.GetString("source"), "hidden-value");
}

TEST_F(EncryptedPreferenceStoreTest, KeyGivenBySettingIsUsedAndNoKeyFileIsMade) {
  auto key = PreferenceKey::Generate();
  PreferenceStore plain(m_directory.Path());
  {
    ScopedSetting setting(key.ToBase64());
    EncryptedPreferenceStore store(plain, KeyFile());
    ASSERT_TRUE(store.HasCipherKey());
    store.SetInt("_L", 7);
  }
  // The setting is gone by now, but the key file was never needed; opening with the same key
  // directly shows which key sealed the value.
  EXPECT_FALSE(std::filesystem::exists(KeyFile()));
  EncryptedPreferenceStore sameKey(plain, key);
  EXPECT_EQ(sameKey.GetInt("_L"), 7);

  ScopedSetting bad("c2hvcnQ=");  // valid Base64, but 5 bytes
  LogCapture capture;
  EncryptedPreferenceStore store(plain, KeyFile());
  EXPECT_FALSE(store.HasCipherKey());
  // The message names the variable but must not repeat its content, which could be a mistyped key.
  EXPECT_TRUE(AnyMessageContains(capture, PreferenceKey::EnvironmentVariable));
  EXPECT_FALSE(AnyMessageContains(capture, "c2hvcnQ="));
  EXPECT_FALSE(std::filesystem::exists(KeyFile()));
}

TEST(Base64, EncodesStandardPaddedTextAndRejectsAnythingElse) {
  const std::uint8_t bytes[] = {5, 0, 0, 0, 7, 0, 0, 0};
  // Eight bytes make two full groups of three, giving 8 characters, and two bytes left over,
  // giving 3 characters and one '=', so 12 in all.
  EXPECT_EQ(Base64Encode(bytes), "BQAAAAcAAAA=");
  EXPECT_EQ(Base64Encode({}), "");
  auto decoded = Base64Decode("BQAAAAcAAAA=");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes)));
  EXPECT_EQ(Base64Decode(""), std::vector<std::uint8_t>{});
  // In order: missing padding, a space inside, the '-' and '_' of the URL-safe alphabet,
  // characters outside any Base64 alphabet, and text after the padding.
  for (const char* bad : {"BQAAAAcAAAA", "BQAA AAcAAAA=", "BQ-_", "****", "BQAAAAcAAAA=x"})
    EXPECT_FALSE(Base64Decode(bad)) << bad;
}

}  // namespace
}  // namespace engine
