/*
 * Checks how PreferenceFolder opens a directory holding a database and its key file, and what it
 * does when the two do not fit, are damaged or are already in use. Each test prepares the
 * directory, opens a folder on it, and reads the outcome from Notices, the log and the files left
 * behind. Secure and Plain are two views of one store, so saving through Plain also writes the
 * sealed values. A folder holds its directory while it lives, which is why the tests close one in
 * an inner scope before changing files or opening the next.
 */
#include "engine/prefs/PreferenceFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/Log.h"
#include "tests/engine/prefs/TemporaryDirectory.h"
#include "tests/support/Files.h"

namespace engine {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace fs = std::filesystem;
using NoticeKind = PreferenceFolder::Notice::Kind;

// The sealed integer `name` of a database file (set aside or not) read with `key`.
std::optional<std::int32_t> SealedIntIn(const fs::path& databaseFile, const PreferenceKey& key,
                                        const char* name) {
  // A set-aside file has another name, but PreferenceStore opens only its fixed file name in a
  // directory. Working on a copy under that name also leaves the file being checked untouched.
  testing::TemporaryDirectory copy;
  fs::copy_file(databaseFile, copy.Path() / PreferenceStore::FileName);
  PreferenceStore plain(copy.Path());
  EncryptedPreferenceStore secure(plain, key);
  return secure.TryGetInt(name);
}

bool Logged(const LogCapture& capture, LogLevel level, const std::string& part) {
  for (const auto& message : capture.Messages())
    if (message.level == level && message.text.find(part) != std::string::npos) return true;
  return false;
}

class PreferenceFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv(PreferenceKey::EnvironmentVariable); }
  fs::path Database() const { return m_directory.Path() / PreferenceStore::FileName; }
  fs::path KeyFile() const { return m_directory.Path() / EncryptedPreferenceStore::KeyFileName; }

  // A first run that earned 700 money (and set a plain preference); its key.
  PreferenceKey Play() {
    // The folder is destroyed on return, so the caller can open the directory again or change its
    // files.
    PreferenceFolder folder(m_directory.Path());
    EXPECT_TRUE(folder.Notices().empty());
    folder.Secure().SetInt("_M", 700);
    folder.Plain().SetString("Language", "Russian");
    EXPECT_TRUE(folder.Plain().Save());
    // ReadFile reports details through this argument; the tests need only the key, and
    // dereferencing the result relies on the first run having written a valid one.
    PreferenceKey::FileState state{};
    return *PreferenceKey::ReadFile(KeyFile(), state);
  }

  testing::TemporaryDirectory m_directory;
};

TEST_F(PreferenceFolderTest, ProgressSurvivesARestartWithoutANotice) {
  Play();
  PreferenceFolder folder(m_directory.Path());
  EXPECT_TRUE(folder.Notices().empty());
  EXPECT_EQ(folder.Secure().GetInt("_M"), 700);
  EXPECT_EQ(folder.Plain().GetString("Language"), "Russian");
}

// Whatever happened to the key, the old store is set aside whole (never written over) and
// opens with its own key; the fresh store is in use and the notice names the file.
TEST_F(PreferenceFolderTest, StoreThatTheKeyAtHandCannotOpenIsSetAsideWhole) {
  struct Case {
    const char* name;
    std::function<void()> damageKey;
    // True when the key file cannot be read as a key and is moved away with the store. A deleted
    // file leaves nothing to move, and another install's key is valid, so it stays in use.
    bool keyGoesAside;
  };
  const Case cases[] = {
      {"key file deleted", [&] { fs::remove(KeyFile()); }, false},
      {"key of another install",
       [&] { WriteFile(KeyFile(), PreferenceKey::Generate().ToBase64()); }, false},
      {"key file emptied", [&] { WriteFile(KeyFile(), ""); }, true},
      {"key file cut short", [&] { WriteFile(KeyFile(), ReadFile(KeyFile()).substr(0, 20)); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture directory, so the files of the previous case, set-aside ones
    // included, are removed first.
    for (const auto& entry : fs::directory_iterator(m_directory.Path())) fs::remove(entry.path());
    const PreferenceKey own = Play();
    c.damageKey();
    // Read before the folder opens, because opening moves an unreadable key file away and puts a
    // new one in its place.
    const std::string damagedKey = ReadFile(KeyFile());

    LogCapture capture;
    PreferenceFolder folder(m_directory.Path());
    ASSERT_EQ(folder.Notices().size(), 1u);
    const auto& notice = folder.Notices()[0];
    EXPECT_EQ(notice.kind, NoticeKind::Undecryptable);
    EXPECT_TRUE(Logged(capture, LogLevel::Error, notice.setAside.string()));
    // The old key still opens the 700 from Play in the file set aside, which shows that the store
    // was moved and not rewritten under the new key.
    EXPECT_EQ(SealedIntIn(notice.setAside, own, "_M"), 700);
    EXPECT_EQ(notice.setAsideKey.empty(), !c.keyGoesAside);
    if (c.keyGoesAside) {
      EXPECT_EQ(ReadFile(notice.setAsideKey), damagedKey);
      EXPECT_TRUE(Logged(capture, LogLevel::Error, notice.setAsideKey.string()));
    }
    // A fresh store, saved under a valid key, and told about once only.
    EXPECT_EQ(folder.Secure().GetInt("_M", 100), 100);
    EXPECT_FALSE(folder.Plain().HasKey("Language"));
    folder.Secure().SetInt("_M", 50);
    EXPECT_TRUE(folder.Plain().Save());
    EXPECT_TRUE(folder.Secure().HasCipherKey());
  }
  // Runs on what the last case left: the fresh store now fits its key, so the second start is
  // quiet and finds the 50.
  PreferenceFolder again(m_directory.Path());
  EXPECT_TRUE(again.Notices().empty());
  EXPECT_EQ(again.Secure().GetInt("_M"), 50);
}

// Another install's key, then the player's own put back: the own store comes back in place
// and what was played under the other key goes aside in its turn.
TEST_F(PreferenceFolderTest, OwnKeyPutBackBringsItsStoreBack) {
  // The value of _M tells the stores apart: 700 was sealed with the own key, 30 with the foreign
  // one.
  const PreferenceKey own = Play();
  const std::string ownKeyFile = ReadFile(KeyFile());
  WriteFile(KeyFile(), PreferenceKey::Generate().ToBase64());
  fs::path first;
  {
    PreferenceFolder folder(m_directory.Path());
    ASSERT_EQ(folder.Notices().size(), 1u);
    first = folder.Notices()[0].setAside;
    EXPECT_TRUE(folder.Notices()[0].restored.empty());
    folder.Secure().SetInt("_M", 30);
    ASSERT_TRUE(folder.Plain().Save());
  }
  // The first folder is closed by now, so the key is swapped between two runs, as a player would
  // do it.
  WriteFile(KeyFile(), ownKeyFile);
  PreferenceFolder folder(m_directory.Path());
  ASSERT_EQ(folder.Notices().size(), 1u);
  const auto& notice = folder.Notices()[0];
  EXPECT_EQ(notice.restored, first);
  EXPECT_NE(notice.text.find(first.string()), std::string::npos);
  EXPECT_EQ(folder.Secure().GetInt("_M"), 700);
  EXPECT_EQ(folder.Plain().GetString("Language"), "Russian");
  // The restored store was moved back, not copied, so its set-aside name is free again, while the
  // store with 30 now has a set-aside file of its own.
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::exists(notice.setAside));
  EXPECT_EQ(SealedIntIn(Database(), own, "_M"), 700);
}

TEST_F(PreferenceFolderTest, EmptyKeyFileThatProtectsNothingIsReplaced) {
  {
    // PreferenceStore alone makes a database without sealed values, so replacing the empty key
    // file cannot lock anything away. That is why a warning is enough here and no notice is
    // raised.
    PreferenceStore plain(m_directory.Path());
    plain.SetString("Language", "English");
    ASSERT_TRUE(plain.Save());
  }
  WriteFile(KeyFile(), "");
  LogCapture capture;
  {
    PreferenceFolder folder(m_directory.Path());
    EXPECT_TRUE(folder.Notices().empty());
    EXPECT_TRUE(Logged(capture, LogLevel::Warning, KeyFile().string()));
    EXPECT_EQ(folder.Plain().GetString("Language"), "English");
    folder.Secure().SetInt("_M", 300);
    ASSERT_TRUE(folder.Plain().Save());
  }
  PreferenceKey::FileState state{};
  // A readable key now stands where the empty file was, so the 300 sealed in this run opens in the
  // next.
  EXPECT_TRUE(PreferenceKey::ReadFile(KeyFile(), state));
  EXPECT_EQ(PreferenceFolder(m_directory.Path()).Secure().GetInt("_M"), 300);
}

// Stores kept before the key check was written: the key that opens their values fits.
TEST_F(PreferenceFolderTest, OlderStoreOpensWithItsOwnKeyAndGainsTheKeyCheck) {
  const PreferenceKey key = PreferenceKey::Generate();
  // The database and key are made with the lower layers, so no key check is written. The line
  // break after the key must be accepted by the reader.
  WriteFile(KeyFile(), key.ToBase64() + "\n");
  {
    PreferenceStore plain(m_directory.Path());
    EncryptedPreferenceStore secure(plain, key);
    secure.SetInt("_M", 900);
    ASSERT_TRUE(plain.Save());
  }
  PreferenceFolder folder(m_directory.Path());
  EXPECT_TRUE(folder.Notices().empty());
  EXPECT_EQ(folder.Secure().GetInt("_M"), 900);
  // A separate store reads the database from disk without any Save in this test, so the key check
  // must have been saved while the folder opened.
  EXPECT_TRUE(PreferenceStore(m_directory.Path()).HasKey(EncryptedPreferenceStore::KeyCheckName));
}

TEST_F(PreferenceFolderTest, DamagedStoreIsSetAsideAndAFreshOneTakesTheProgress) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> damage;
  };
  // The damage keeps the length but no content, keeps the first 4196 bytes of a larger file, or
  // keeps 60 bytes, less than SQLite's 100-byte file header.
  const Case cases[] = {
      {"random bytes", [](const std::string& bytes) { return std::string(bytes.size(), '\x93'); }},
      {"cut short", [](const std::string& bytes) { return bytes.substr(0, 4096 + 100); }},
      {"header only", [](const std::string& bytes) { return bytes.substr(0, 60); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(m_directory.Path())) fs::remove(entry.path());
    {
      PreferenceFolder folder(m_directory.Path());
      // Enough rows to fill several pages.
      for (int i = 0; i < 200; ++i) folder.Secure().SetInt("k" + std::to_string(i), i);
      ASSERT_TRUE(folder.Plain().Save());
    }
    // The folder has been closed above, so the file is complete on disk and not open while it is
    // overwritten.
    const std::string damaged = c.damage(ReadFile(Database()));
    WriteFile(Database(), damaged);

    LogCapture capture;
    {
      PreferenceFolder folder(m_directory.Path());
      ASSERT_EQ(folder.Notices().size(), 1u);
      const auto& notice = folder.Notices()[0];
      EXPECT_EQ(notice.kind, NoticeKind::Damaged);
      // The set-aside file must match the damaged bytes exactly, so that nothing a later rescue
      // could use is lost.
      EXPECT_EQ(ReadFile(notice.setAside), damaged);
      EXPECT_NE(notice.text.find(notice.setAside.string()), std::string::npos);
      EXPECT_NE(notice.text.find(Database().string()), std::string::npos);
      EXPECT_TRUE(folder.Plain().IsPersistent());
      folder.Secure().SetInt("_M", 450);
      EXPECT_TRUE(folder.Plain().Save());
    }
    PreferenceFolder again(m_directory.Path());
    EXPECT_TRUE(again.Notices().empty());
    EXPECT_EQ(again.Secure().GetInt("_M"), 450);
  }
}

TEST_F(PreferenceFolderTest, SecondHolderPlaysOnACopyAndSavesNothing) {
  Play();
  // Stays open to the end of the test, which is what makes the second folder find the directory in
  // use.
  PreferenceFolder first(m_directory.Path());
  {
    PreferenceFolder second(m_directory.Path());
    EXPECT_FALSE(second.IsOwned());
    ASSERT_EQ(second.Notices().size(), 1u);
    EXPECT_EQ(second.Notices()[0].kind, NoticeKind::InUse);
    EXPECT_NE(second.Notices()[0].text.find("nothing it earns"), std::string::npos);
    // The second holder starts from the saved 700 and may change its own copy, but its Save must
    // report failure.
    EXPECT_EQ(second.Secure().GetInt("_M"), 700);
    second.Secure().SetInt("_M", 1);
    second.Plain().SetString("Language", "English");
    EXPECT_FALSE(second.Plain().Save());
  }
  // The sum is 700 + 500 = 1200; had the second holder's 1 reached this store, it would be 501.
  first.Secure().SetInt("_M", first.Secure().GetInt("_M") + 500);
  ASSERT_TRUE(first.Plain().Save());
  EXPECT_EQ(first.Secure().GetInt("_M"), 1200);
  EXPECT_EQ(PreferenceStore(m_directory.Path()).GetString("Language"), "Russian");
}

// A first start on a full disk (no file may grow) keeps nothing, leaves no empty key file
// behind, and says so; once there is room the store and its key are made as on any start.
TEST_F(PreferenceFolderTest, FullDiskOnTheFirstStartLeavesNoEmptyKeyFile) {
  // The limit on file size applies to a whole process and cannot be raised again without
  // privileges, so it is set in a child and the parent can go on to test the recovery.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Writing past the limit raises SIGXFSZ, which ends the process by default; once ignored, the
    // write fails with an error that the folder can handle.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    PreferenceFolder folder(m_directory.Path());
    const bool told = !folder.Notices().empty() && folder.Notices()[0].kind == NoticeKind::NotSaved;
    // A failed expectation in the child would not reach the parent, so the result travels as the
    // exit code. _exit also skips the destructors of the folder and of the inherited fixture.
    _exit(told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the full disk was not told";
  EXPECT_FALSE(fs::exists(KeyFile()));

  {
    PreferenceFolder folder(m_directory.Path());
    EXPECT_TRUE(folder.Notices().empty());
    folder.Secure().SetInt("_M", 250);
    ASSERT_TRUE(folder.Plain().Save());
  }
  EXPECT_EQ(PreferenceFolder(m_directory.Path()).Secure().GetInt("_M"), 250);
}

}  // namespace
}  // namespace engine
