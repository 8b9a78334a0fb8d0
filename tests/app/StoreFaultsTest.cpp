// What the player earned survives whatever happens to the data folder between or during
// runs of the real program: a lost or foreign key, a full disk, a damaged store, a second
// program on the same folder. Each fault ends with the progress intact, or set aside under
// a name the program states.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/prefs/EncryptedPreferenceStore.h"
#include "engine/prefs/PreferenceKey.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramRun.h"

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing_support::RunProgram;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The rewarded drive of the tests: the last stretch of line 2 with the M110 pays 500 money
// and 500 experience.
constexpr const char* kDrive =
    " --headless --line 2 --train m110 --start 11 --autopilot --seed 7 --quiet --data-dir ";
constexpr int kRewardMoney = 500;

struct ProgramRun {
  int status = -1;
  std::string output;
  int money = -1;  // as the report gives it
};

class StoreFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = fs::temp_directory_path() /
             ("kovrail-store-faults-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_root);
    fs::create_directories(m_root);
    unsetenv(engine::PreferenceKey::EnvironmentVariable);
  }
  void TearDown() override { fs::remove_all(m_root); }

  fs::path Data() const { return m_root / "data"; }
  fs::path Database() const { return Data() / engine::PreferenceStore::FileName; }
  fs::path KeyFile() const { return Data() / engine::EncryptedPreferenceStore::KeyFileName; }

  // `prefix` runs before the program in the same shell (limits, traps). A report that
  // cannot be written as a file goes to the output.
  ProgramRun Drive(const std::string& prefix = "", bool reportToOutput = false) const {
    const fs::path report = m_root / "report.json";
    fs::remove(report);
    ProgramRun run;
    run.status = RunProgram(prefix + KOVRAIL_GAME_PROGRAM + kDrive + Data().string() +
                                " --report " + (reportToOutput ? "-" : report.string()),
                            run.output);
    if (fs::exists(report)) {
      const Json parsed = Json::parse(ReadFile(report), nullptr, false);
      if (parsed.is_object()) run.money = parsed.value("money", -1);
    }
    return run;
  }

  // Two drives: 100 at the first start and two rewards.
  void PlayTwice() {
    ASSERT_EQ(Drive().money, 100 + kRewardMoney);
    const ProgramRun second = Drive();
    ASSERT_EQ(second.status, 0) << second.output;
    ASSERT_EQ(second.money, 100 + 2 * kRewardMoney) << second.output;
  }

  fs::path m_root;
};

// The key is lost (a new one is made) or another install's key is copied in; then the
// player's own key is put back. The store is never written over: it goes aside, named, and
// comes back with its key.
TEST_F(StoreFaults, KeyLostOrForeignThenOwnKeyPutBack) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"key lost", [](const fs::path& key) { fs::remove(key); }},
      {"foreign key",
       [](const fs::path& key) { WriteFile(key, engine::PreferenceKey::Generate().ToBase64()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Data());
    PlayTwice();
    const std::string ownKey = ReadFile(KeyFile());
    c.damage(KeyFile());

    const ProgramRun withoutKey = Drive();
    EXPECT_EQ(withoutKey.status, 0) << withoutKey.output;
    EXPECT_TRUE(Contains(withoutKey.output, "cannot be read with the key at hand"))
        << withoutKey.output;
    EXPECT_EQ(withoutKey.money, 100 + kRewardMoney) << "a fresh store earns its own reward";
    bool setAside = false;
    for (const auto& entry : fs::directory_iterator(Data()))
      if (entry.path().filename().string().starts_with("preferences-undecryptable-")) {
        setAside = true;
        EXPECT_TRUE(Contains(withoutKey.output, entry.path().string())) << withoutKey.output;
      }
    EXPECT_TRUE(setAside);

    WriteFile(KeyFile(), ownKey);
    const ProgramRun ownKeyBack = Drive();
    EXPECT_TRUE(Contains(ownKeyBack.output, "is in use again")) << ownKeyBack.output;
    EXPECT_EQ(ownKeyBack.money, 100 + 3 * kRewardMoney) << ownKeyBack.output;
    // Told once: the next start has nothing to say.
    const ProgramRun next = Drive();
    EXPECT_FALSE(Contains(next.output, "[error]")) << next.output;
    EXPECT_EQ(next.money, 100 + 4 * kRewardMoney);
  }
}

TEST_F(StoreFaults, DamagedStoreIsSetAsideNamedAndAFreshOneKeepsTheNextRewards) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> damage;
  };
  const Case cases[] = {
      {"truncated", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
      {"random bytes",
       [](const std::string& bytes) {
         std::mt19937 random(7);
         std::string noise(bytes.size(), '\0');
         for (char& byte : noise) byte = static_cast<char>(random());
         return noise;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Data());
    PlayTwice();
    const std::string damaged = c.damage(ReadFile(Database()));
    WriteFile(Database(), damaged);

    const ProgramRun afterDamage = Drive();
    EXPECT_EQ(afterDamage.status, 0) << afterDamage.output;
    EXPECT_TRUE(Contains(afterDamage.output, "a fresh store was started in " + Database().string()))
        << afterDamage.output;
    EXPECT_EQ(afterDamage.money, 100 + kRewardMoney);
    std::optional<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(Data()))
      if (entry.path().filename().string().starts_with("preferences-damaged-"))
        aside = entry.path();
    ASSERT_TRUE(aside);
    EXPECT_TRUE(Contains(afterDamage.output, "set aside as " + aside->string()))
        << afterDamage.output;
    EXPECT_EQ(ReadFile(*aside), damaged) << "the damaged file is kept as it was";
    EXPECT_EQ(Drive().money, 100 + 2 * kRewardMoney) << "nothing lives in memory only";
  }
}

// No file may grow (RLIMIT_FSIZE 0, as on a full disk; the signal is ignored so that writes
// fail as they do there). The first start says nothing is saved and leaves no empty key file
// that would block the later starts.
TEST_F(StoreFaults, FullDiskOnTheFirstStartThenSpaceFreed) {
  const ProgramRun full = Drive("trap '' XFSZ; ulimit -f 0; ", true);
  EXPECT_EQ(full.status, 0) << full.output;
  EXPECT_TRUE(Contains(full.output, "nothing earned or changed in this run is saved"))
      << full.output;
  if (fs::exists(KeyFile())) {
    EXPECT_NE(fs::file_size(KeyFile()), 0u);
  }

  const ProgramRun freed = Drive();
  EXPECT_EQ(freed.status, 0) << freed.output;
  EXPECT_FALSE(Contains(freed.output, "[error]")) << freed.output;
  EXPECT_EQ(freed.money, 100 + kRewardMoney);
  EXPECT_EQ(Drive().money, 100 + 2 * kRewardMoney);
}

// Whether a program holds an flock on `lockFile`, read from /proc/locks: trying the lock
// here could make the program find it taken.
bool FolderIsHeld(const fs::path& lockFile) {
  struct stat info {};
  if (::stat(lockFile.c_str(), &info) != 0) return false;
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);)
    if (Contains(line, "FLOCK") && Contains(line, inode)) return true;
  return false;
}

// Two programs at once: the second says the folder is in use and that nothing of its run
// is saved; the first one's reward is kept, and no reward is overwritten by a stale copy.
// The first program is held still (SIGSTOP) while the second runs, so that they overlap
// however fast either is.
TEST_F(StoreFaults, SecondProgramOnTheFolderSaysSoAndSavesNothing) {
  PlayTwice();
  const fs::path firstReport = m_root / "first.json";
  const fs::path firstOutput = m_root / "first.log";
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    const int log = ::open(firstOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execl(KOVRAIL_GAME_PROGRAM, KOVRAIL_GAME_PROGRAM, "--headless", "--line", "2", "--train",
          "m110", "--autopilot", "--seed", "7", "--quiet", "--data-dir", Data().c_str(), "--report",
          firstReport.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!FolderIsHeld(Data() / "kovrail.lock") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ::kill(first, SIGSTOP);
  const ProgramRun second = Drive();
  ::kill(first, SIGCONT);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(firstOutput);

  EXPECT_FALSE(Contains(ReadFile(firstOutput), "is using the data folder"));
  EXPECT_TRUE(Contains(second.output,
                       "Another Kovrail program is using the data folder " + Data().string()))
      << second.output;
  EXPECT_TRUE(Contains(second.output, "nothing it earns or changes is saved")) << second.output;
  EXPECT_EQ(second.money, 100 + 3 * kRewardMoney) << "it plays on a copy of the progress";
  const Json firstReportJson = Json::parse(ReadFile(firstReport), nullptr, false);
  ASSERT_TRUE(firstReportJson.is_object());
  EXPECT_EQ(firstReportJson.value("money", -1), 100 + 3 * kRewardMoney);
  EXPECT_EQ(Drive().money, 100 + 4 * kRewardMoney) << "the first program's reward is kept";
}

}  // namespace
