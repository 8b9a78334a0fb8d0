// SIGKILL at random moments of a rewarded drive (the real program) and of purchases (the
// real shop on the real stores): every store afterwards passes SQLite's integrity check and
// holds the old or the new change whole, never half of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/EncryptedPreferenceStore.h"
#include "engine/prefs/PreferenceKey.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/customization/CustomizationShop.h"
#include "game/customization/ItemInfo.h"
#include "game/drive/DriveSetup.h"
#include "game/frontend/SavedState.h"
#include "game/frontend/Settings.h"
#include "game/rules/EconomyManager.h"

namespace {

namespace fs = std::filesystem;
using Kovrail::EconomyManager;

// Drives killed; fewer where the sanitizers make each drive ten times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kKills = 8;
#else
constexpr int kKills = 24;
#endif
using Clock = std::chrono::steady_clock;

// What the store holds, read as the next start reads it (a hot journal is rolled back).
struct Stored {
  int money = 0;
  int experience = 0;  // over all levels
  std::size_t owned = 0;
};

std::string IntegrityOf(const fs::path& database) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    else
      verdict = sqlite3_errmsg(db);
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return verdict;
}

Stored Read(const fs::path& data) {
  engine::PreferenceStore plain(data);
  engine::PreferenceKey::FileState state{};
  engine::EncryptedPreferenceStore secure(
      plain,
      engine::PreferenceKey::ReadFile(data / engine::EncryptedPreferenceStore::KeyFileName, state));
  Stored stored;
  stored.money = secure.GetInt("_M", -1);
  const int level = secure.GetInt("_L", 1);
  stored.experience = secure.GetInt("_E", 0);
  for (int passed = 1; passed < level; ++passed)
    stored.experience += EconomyManager::ExperienceLevels[static_cast<std::size_t>(passed - 1)];
  for (const auto& record : Kovrail::Customization::SavedState::FromText(
           secure.GetString("TrainBoughtCustoms"), "kill test"))
    stored.owned += record.InstalledItems.size();
  return stored;
}

class StoreKill : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data = fs::temp_directory_path() /
             ("kovrail-store-kill-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_data);
    unsetenv(engine::PreferenceKey::EnvironmentVariable);
  }
  void TearDown() override { fs::remove_all(m_data); }

  // The store passes the integrity check and was left by a whole save; whether a save was
  // cut short (its journal left behind) is counted.
  Stored CheckedStore() {
    const fs::path database = m_data / engine::PreferenceStore::FileName;
    if (fs::exists(database.string() + "-journal")) ++m_cutSaves;
    EXPECT_EQ(IntegrityOf(database), "ok");
    return Read(m_data);
  }

  fs::path m_data;
  std::mt19937 m_random{std::random_device{}()};
  int m_cutSaves = 0;
};

// The real program on the test's folder; its standard error comes through `errorPipe`.
pid_t StartDrive(const fs::path& data, int& errorPipe) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(KOVRAIL_GAME_PROGRAM, KOVRAIL_GAME_PROGRAM, "--headless", "--line", "2", "--train",
          "m110", "--start", "11", "--autopilot", "--seed", "7", "--quiet", "--data-dir",
          data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  errorPipe = fds[0];
  return child;
}

// Waits until the program has logged `marker` (true), or has ended or `until` has come.
bool WaitForMarker(int errorPipe, const std::string& marker, Clock::time_point until) {
  std::string seen;
  char buffer[4096];
  while (Clock::now() < until) {
    pollfd ready{errorPipe, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 0))) <= 0) return false;
    const ssize_t got = read(errorPipe, buffer, sizeof buffer);
    if (got <= 0) return false;  // the program ended
    seen.append(buffer, static_cast<std::size_t>(got));
    if (seen.find(marker) != std::string::npos) return true;
  }
  return false;
}

// The last stretch of line 2. A third of the kills falls anywhere in the drive; the others
// just after the reward is announced in the log, within the few milliseconds its save takes.
TEST_F(StoreKill, RewardedDriveKilledAtRandomMomentsKeepsTheOldOrTheNewRewardWhole) {
  const auto start = Clock::now();
  int errorPipe = -1;
  pid_t first = StartDrive(m_data, errorPipe);
  ASSERT_GT(first, 0);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  close(errorPipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto driveTime = Clock::now() - start;
  const Stored once = CheckedStore();
  const int rewardMoney = once.money - 100;
  const int rewardExperience = once.experience;
  ASSERT_GT(rewardMoney, 0);
  ASSERT_GT(rewardExperience, 0);

  int kept = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(kill);
    const Stored before = Read(m_data);
    const pid_t child = StartDrive(m_data, errorPipe);
    ASSERT_GT(child, 0);
    if (kill % 3 == 0) {
      std::uniform_int_distribution<long> moment(
          0, std::chrono::duration_cast<std::chrono::microseconds>(driveTime).count() * 11 / 10);
      std::this_thread::sleep_for(std::chrono::microseconds(moment(m_random)));
    } else {
      WaitForMarker(errorPipe, "money to add", Clock::now() + std::chrono::seconds(60));
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(m_random)));
    }
    ::kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(errorPipe);

    const Stored after = CheckedStore();
    const int money = after.money - before.money;
    const int experience = after.experience - before.experience;
    EXPECT_TRUE((money == 0 && experience == 0) ||
                (money == rewardMoney && experience == rewardExperience))
        << "money +" << money << ", experience +" << experience;
    if (money != 0) ++kept;
  }
  std::printf("%d kills: %d kept the reward, %d cut a save short\n", kKills, kept, m_cutSaves);
}

// Purchases one after another in a process killed after a random time: the money spent is
// always the price of the items owned.
TEST_F(StoreKill, PurchasesKilledAtRandomMomentsKeepTheMoneyAndTheOwnedItemsTogether) {
  constexpr int kStartMoney = 1000;
  constexpr int kPrice = 7;
  const auto open = [this] {
    std::string error;
    auto stores = Kovrail::DriveSetup::OpenStores(m_data, error);
    EXPECT_TRUE(stores) << error;
    return stores;
  };
  {
    auto stores = open();
    EconomyManager::AddMoney(kStartMoney - EconomyManager::Money());
  }
  int nextId = 1000;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(kill);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto stores = open();
      for (int id = nextId;; ++id) {
        Kovrail::Customization::ItemInfo item;
        item.Type = Kovrail::Customization::ReplacementType::MaskType;
        item._InternalId = id;
        item.Price = kPrice;
        if (!Kovrail::Customization::CustomizationShop::Buy(Kovrail::TrainType::Type_81_71, item))
          _exit(0);
      }
    }
    nextId += 1000;
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(m_random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    const Stored after = CheckedStore();
    EXPECT_EQ(after.money + kPrice * static_cast<int>(after.owned), kStartMoney)
        << after.owned << " items owned, " << after.money << " money";
  }
  std::printf("%d kills, %d cut a save short, %zu items bought\n", kKills, m_cutSaves,
              Read(m_data).owned);
}

}  // namespace
