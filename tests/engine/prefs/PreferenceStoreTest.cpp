/*
 * Checks PreferenceStore, which answers reads from its current values and writes changes to an
 * SQLite file when Save is called. Most tests write in one scope, let the store close, and open
 * another on the same directory, so the second one sees only what reached the disk. Others kill a
 * process in the middle of a save or put something unusable in the file's place, and then check
 * what survives. The last test covers the choice of the data directory from the environment.
 */
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/DataDirectory.h"
#include "tests/engine/prefs/TemporaryDirectory.h"
#include "tests/support/Files.h"

namespace engine {
namespace {

using testing_support::ReadFile;

// Both parts must occur in the same error message, so a path in one message and a reason in
// another do not count.
bool LoggedStoreError(const LogCapture& capture, std::string_view first, std::string_view second) {
  for (const auto& message : capture.Messages())
    if (message.level == LogLevel::Error && message.text.find(first) != std::string::npos &&
        message.text.find(second) != std::string::npos)
      return true;
  return false;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  testing::TemporaryDirectory m_directory;
};

TEST_F(PreferenceStoreTest, EveryKindRoundTripsAcrossReopen) {
  // Quotes, SQL text and non-ASCII bytes serve as both key and value, which would break a
  // statement put together by pasting the text in.
  const std::string awkward =
      "it's \"quoted\"; DROP TABLE preferences; -- \xd0\x9c\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe";
  {
    PreferenceStore store(m_directory.Path());
    ASSERT_TRUE(store.IsPersistent());
    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    store.SetFloat("scale", 0.1f);
    // SQLite turns a NaN bound as a real number into NULL, so this value needs care in storage. It
    // is checked with isnan because NaN does not equal itself.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetString("empty", "");
    store.SetString(awkward, awkward);
    store.SetInt("replaced", 5);
    // Writing another kind replaces the integer under the same key; only the text may remain.
    store.SetString("replaced", "now text");
    EXPECT_TRUE(store.Save());
    // Set after the Save and dropped with the store: closing does not save by itself.
    store.SetInt("never saved", 1);
  }
  PreferenceStore store(m_directory.Path());
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store.GetFloat("scale"), 0.1f);
  EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
  // TryGetString tells a stored empty string from an absent key, which GetString with its default
  // could not show.
  EXPECT_EQ(store.TryGetString("empty"), std::optional<std::string>(""));
  EXPECT_EQ(store.GetString(awkward), awkward);
  EXPECT_EQ(store.GetString("replaced"), "now text");
  // Another kind or an absent key gives the caller's default.
  EXPECT_EQ(store.GetInt("replaced", -7), -7);
  // No conversion takes place between numbers: the integer stored under "min" read as a float
  // gives 2.5.
  EXPECT_EQ(store.GetFloat("min", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
  EXPECT_FALSE(store.HasKey("never saved"));
}

TEST_F(PreferenceStoreTest, DeletionsPersistAndDeleteAllKeepsLaterWrites) {
  {
    PreferenceStore store(m_directory.Path());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    ASSERT_TRUE(store.Save());
    // The deletion shows in reads at once but needs the following Save to reach the file.
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    ASSERT_TRUE(store.Save());
  }
  {
    PreferenceStore store(m_directory.Path());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);
    // Deletion and new value go into one Save, so the order matters: if the deletion were applied
    // last, "d" would vanish as well.
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    store.SetInt("d", 4);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(m_directory.Path());
  EXPECT_FALSE(store.HasKey("b"));
  // "c" was saved in the first run and not touched by name since, so only DeleteAll can have
  // removed it from the file.
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_EQ(store.GetInt("d"), 4);
}

// Dies in the middle of its save transaction, like a process killed while saving.
class StoreKilledMidSave : public PreferenceStore {
 public:
  StoreKilledMidSave(const std::filesystem::path& directory, std::size_t rowsBeforeDeath)
      : PreferenceStore(directory), m_rowsBeforeDeath(rowsBeforeDeath) {}

 protected:
  // Called during Save with the number of rows written so far. _exit runs no destructors, so the
  // transaction is neither committed nor rolled back and the database is not closed.
  void OnRowWritten(std::size_t rowsWritten) override {
    if (rowsWritten == m_rowsBeforeDeath) _exit(0);
  }

 private:
  std::size_t m_rowsBeforeDeath;
};

TEST_F(PreferenceStoreTest, ProcessKilledMidSaveLeavesThePreviousValues) {
  // The first 200 keys exist in both sets, as integers in the old one and as long text in the
  // batch, so a half-applied save would show as a wrong kind. Death comes at row 1500, after about
  // 1500 * 4096 = 6,144,000 bytes of text.
  constexpr int oldCount = 200;
  constexpr int batch = 3000;
  {
    PreferenceStore store(m_directory.Path());
    for (int i = 0; i < oldCount; ++i) store.SetInt("key" + std::to_string(i), i);
    ASSERT_TRUE(store.Save());
  }
  // The first store is closed before the fork, since an SQLite connection must not be carried into
  // a child process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Megabytes of changes, more than SQLite's page cache holds, so pages reach the
    // database file before the transaction ends.
    StoreKilledMidSave store(m_directory.Path(), batch / 2);
    const std::string big(4096, 'x');
    for (int i = 0; i < batch; ++i) store.SetString("key" + std::to_string(i), big);
    store.Save();
    _exit(3);  // the save finished: the hook never fired
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Code 0 comes from the hook; 3 would mean that the save ran to its end and the test proved
  // nothing.
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // Started before reopening, so the empty log shows that recovery from the interrupted save is
  // silent.
  LogCapture capture;
  PreferenceStore store(m_directory.Path());
  ASSERT_TRUE(store.IsPersistent());
  EXPECT_TRUE(capture.Messages().empty());
  for (int i = 0; i < oldCount; ++i) ASSERT_EQ(store.GetInt("key" + std::to_string(i), -1), i);
  // key200 is the first key that only the killed batch wrote, so it must be absent.
  EXPECT_FALSE(store.HasKey("key" + std::to_string(oldCount)));
  // The recovered store takes new saves.
  store.SetInt("after", 1);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(m_directory.Path()).GetInt("after"), 1);
}

TEST_F(PreferenceStoreTest, FileThatIsNotADatabaseIsReportedAndNeverOverwritten) {
  auto file = m_directory.Path() / PreferenceStore::FileName;
  const std::string garbage(8192, '\x5a');
  std::ofstream(file, std::ios::binary) << garbage;

  LogCapture capture;
  PreferenceStore store(m_directory.Path());
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(LoggedStoreError(capture, file.string(), "not a database"));
  // The game goes on with values in memory.
  EXPECT_EQ(store.GetInt("level", 1), 1);
  store.SetInt("level", 3);
  EXPECT_EQ(store.GetInt("level"), 3);
  // Save has to report failure here, because the values live in memory only and the foreign file
  // must keep its bytes.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadFile(file), garbage);
}

TEST_F(PreferenceStoreTest, PathThatCannotBeOpenedIsReported) {
  auto file = m_directory.Path() / PreferenceStore::FileName;
  std::filesystem::create_directory(file);  // also refused to root, unlike a permission bit

  LogCapture capture;
  PreferenceStore store(m_directory.Path());
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(LoggedStoreError(capture, file.string(), "unable to open"));
  store.SetString("k", "v");
  EXPECT_EQ(store.GetString("k"), "v");
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

// Sets a variable for the current scope, or removes it when the value is null, and restores the
// earlier state at the end. Nested uses unwind in reverse order.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(DataDirectory, FollowsXdgDataHomeElseTheHomeDirectory) {
  ScopedEnvironment home("HOME", "/home/driver");
  {
    ScopedEnvironment xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(DataDirectory(), std::filesystem::path("/data/xdg/kovrail"));
  }
  {
    // A relative path is passed over, and the result is built from HOME just as when the variable
    // is unset.
    ScopedEnvironment xdg("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(DataDirectory(), std::filesystem::path("/home/driver/.local/share/kovrail"));
  }
  ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(DataDirectory(), std::filesystem::path("/home/driver/.local/share/kovrail"));
}

}  // namespace
}  // namespace engine
