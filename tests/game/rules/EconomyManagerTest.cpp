/*
 * Tests the player's money, experience and level together with their encrypted storage, the widget
 * that shows them and the array encoding used for unlocked items. `EconomyManager` is static, so
 * the fixture clears its listeners and item list and loads from the store before each test. Tests
 * change values through the manager or write to the store and call `Load`; `Restart` reopens the
 * store to prove that a value came from the file. `Encrypted()` reaches the values as the manager
 * reads them, `Plain()` the raw entries beneath.
 */
#include "game/rules/EconomyManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/rules/ArrayEncoder.h"
#include "game/rules/ExperienceController.h"
#include "tests/game/rules/PreferenceStoreFixture.h"

namespace Kovrail {
namespace {

// The experience widget with its two texts and its bar.
struct ExperienceWidget {
  // Declared first and owning the objects behind the four pointers, which are valid only as long
  // as this struct lives.
  engine::World world;
  UI::ExperienceController* widget = nullptr;
  engine::Text* level = nullptr;
  engine::Text* experience = nullptr;
  engine::Slider* bar = nullptr;
  // The references are wired by hand and nothing is refreshed here; a test calls
  // `UpdateExperience` or `UpdateLevel` before reading the texts or the bar.
  ExperienceWidget() {
    engine::GameObject* root = world.CreateGameObject("Experience");
    widget = root->AddComponent<UI::ExperienceController>();
    level = world.CreateGameObject("Level")->AddComponent<engine::Text>();
    experience = world.CreateGameObject("Experience")->AddComponent<engine::Text>();
    bar = world.CreateGameObject("Bar")->AddComponent<engine::Slider>();
    widget->LevelText = level;
    widget->ExperienceText = experience;
    widget->ExperienceSlider = bar;
  }
};

class EconomyManagerTest : public testing::PreferenceStoreFixture {
 protected:
  void SetUp() override {
    PreferenceStoreFixture::SetUp();
    EconomyManager::ClearListeners();
    // Must be emptied by hand: `Load` leaves the list as it is when the store has no readable
    // value, so ids from an earlier test would remain.
    EconomyManager::OpenedCustomisationIds.clear();
    EconomyManager::Load();
  }
  void TearDown() override {
    EconomyManager::ClearListeners();
    PreferenceStoreFixture::TearDown();
  }
  // Hands the fixture's store to the manager, so that it reads and writes the test's file.
  void Attach(engine::IPreferenceStore* store) override {
    EconomyManager::SetPreferenceStore(store);
  }
  // The next run of the game: a fresh store over the same file, loaded.
  void Restart() {
    Reopen();
    EconomyManager::Load();
  }
};

TEST_F(EconomyManagerTest, NewPlayerStartsWithDefaultsAndAnEmptyBar) {
  EXPECT_EQ(EconomyManager::Money(), 100);
  EXPECT_EQ(EconomyManager::Experience(), 0);
  EXPECT_EQ(EconomyManager::Level(), 1);
  EXPECT_EQ(EconomyManager::LevelExperience(), 1000);
  ExperienceWidget shown;
  shown.widget->UpdateExperience();
  shown.widget->UpdateLevel();
  // The text shows progress against the current level's target, here 0 of 1000.
  EXPECT_EQ(shown.experience->GetText(), "0/1000");
  EXPECT_EQ(shown.bar->GetValue(), 0.0f);
  EXPECT_EQ(shown.level->GetText(), "1");
}

TEST_F(EconomyManagerTest, ExperienceGainsAtMostOneLevelPerCallAndCarriesTheRest) {
  std::vector<std::int32_t> experience, levels;
  auto e = EconomyManager::OnExperienceChanged.Subscribe(
      [&](std::int32_t v) { experience.push_back(v); });
  auto l = EconomyManager::OnLevelChanged.Subscribe([&](std::int32_t v) { levels.push_back(v); });

  EconomyManager::AddExperience(800);
  // 800 + 500 = 1300 reaches the first target of 1000, leaving level 2 with 300.
  EconomyManager::AddExperience(500);
  EXPECT_EQ(EconomyManager::Level(), 2);
  EXPECT_EQ(EconomyManager::Experience(), 300);
  EXPECT_EQ(EconomyManager::LevelExperience(), 1500);
  // The experience event carries the sum before the level's target is taken off.
  EXPECT_EQ(experience, (std::vector<std::int32_t>{800, 1300}));
  EXPECT_EQ(levels, (std::vector<std::int32_t>{2}));

  EconomyManager::AddExperience(2700);  // 3000: past level 2's 1500 and level 3's 2500
  // Only 1500 is taken off, although the sum would also have covered part of the next step: 3000 -
  // 1500 = 1500, still short of level 3's 2500.
  EXPECT_EQ(EconomyManager::Level(), 3);
  EXPECT_EQ(EconomyManager::Experience(), 1500);
  EconomyManager::AddExperience(1000);  // 2500 reaches level 3's target exactly
  EXPECT_EQ(EconomyManager::Level(), 4);
  // Reaching the target exactly is enough: 2500 - 2500 = 0, and the level rises.
  EXPECT_EQ(EconomyManager::Experience(), 0);
}

// 2600 - 1000 leaves 1600, which already exceeds level 2's target of 1500 but stays untouched
// until another call. Even adding 0 runs the check again: 1600 - 1500 = 100 at level 3.
TEST_F(EconomyManagerTest, SurplusWaitsForTheNextCall) {
  EconomyManager::AddExperience(2600);
  EXPECT_EQ(EconomyManager::Level(), 2);
  EXPECT_EQ(EconomyManager::Experience(), 1600);
  EconomyManager::AddExperience(0);
  EXPECT_EQ(EconomyManager::Level(), 3);
  EXPECT_EQ(EconomyManager::Experience(), 100);
}

TEST_F(EconomyManagerTest, LastLevelKeepsGatheringExperienceAndStoresIt) {
  // Writes the stored values directly and loads them, which starts the test at the last level
  // without climbing there.
  Encrypted().SetInt("_L", 10);
  Encrypted().SetInt("_E", 19000);
  EconomyManager::Load();
  int levelEvents = 0;
  auto l = EconomyManager::OnLevelChanged.Subscribe([&](std::int32_t) { ++levelEvents; });
  EconomyManager::AddExperience(6000);
  EXPECT_EQ(EconomyManager::Level(), 10);
  // 19000 + 6000 passes the target of 20000, but with no level left nothing is subtracted.
  EXPECT_EQ(EconomyManager::Experience(), 25000);
  EXPECT_EQ(EconomyManager::LevelExperience(), 20000);
  EXPECT_EQ(levelEvents, 0);
  ExperienceWidget shown;
  shown.widget->UpdateExperience();
  EXPECT_EQ(shown.experience->GetText(), "25000/20000");
  // The bar stops at full while the text shows the real sum.
  EXPECT_EQ(shown.bar->GetValue(), 1.0f);

  Restart();
  // Loading must accept experience above the target, or the surplus would be lost on the next
  // start.
  EXPECT_EQ(EconomyManager::Experience(), 25000);
  EXPECT_EQ(EconomyManager::Level(), 10);
}

TEST_F(EconomyManagerTest, MoneyChangesAreAnnouncedAndNeverGoBelowZero) {
  std::vector<std::int32_t> money;
  auto m = EconomyManager::OnMoneyChanged.Subscribe([&](std::int32_t v) { money.push_back(v); });
  EconomyManager::RemoveMoney(150);
  EXPECT_EQ(EconomyManager::Money(), 0);
  EconomyManager::AddMoney(250);
  EconomyManager::RemoveMoney(40);
  // Each event carries the new balance, not the difference: 100 - 150 stops at 0, then 0 + 250,
  // then 250 - 40.
  EXPECT_EQ(money, (std::vector<std::int32_t>{0, 250, 210}));
  // 210 plus the largest `int32_t` would overflow; the balance is expected to stop at the maximum.
  EconomyManager::AddMoney(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(EconomyManager::Money(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(EconomyManagerTest, EveryChangeReachesTheFileEncryptedAtOnce) {
  // Assigning the list saves nothing by itself; the money and experience changes that follow write
  // it along with their own values.
  EconomyManager::OpenedCustomisationIds = {5, 7, -1};
  EconomyManager::AddMoney(23);
  EconomyManager::AddExperience(1200);
  // Cleared in memory so that the ids found after the restart can only have come from the file.
  EconomyManager::OpenedCustomisationIds.clear();

  Restart();  // nothing saved explicitly: the changes are already in the file
  EXPECT_EQ(EconomyManager::Money(), 123);
  EXPECT_EQ(EconomyManager::Level(), 2);
  EXPECT_EQ(EconomyManager::Experience(), 200);
  EXPECT_EQ(EconomyManager::OpenedCustomisationIds, (std::vector<std::int32_t>{5, 7, -1}));
  EXPECT_TRUE(EconomyManager::CustomizationItemUnlocked(7));
  EXPECT_FALSE(EconomyManager::CustomizationItemUnlocked(6));
  for (const char* key : {"_M", "_E", "_L", "CD"}) {
    EXPECT_TRUE(Plain().HasKey(key)) << key;
    // The key names are readable in the raw store, but the values do not parse as integers there.
    EXPECT_FALSE(Plain().TryGetInt(key)) << key;
  }
  // The raw entry must also differ from the plain encoding, which is itself unreadable at a glance
  // and could pass for encrypted text.
  EXPECT_NE(Plain().GetString("CD"), Utility::ArrayEncoder::EncodeArray(std::vector{5, 7, -1}));
}

TEST_F(EconomyManagerTest, InvalidStoredValuesAreReportedAndTheRestLoads) {
  // A marker that is in memory only; it shows below that a failed read leaves the list alone.
  EconomyManager::OpenedCustomisationIds = {42};
  Encrypted().SetString("_M", "lots");
  Encrypted().SetInt("_E", 300);
  // Beyond level 10, the last one, so it is refused and level 1 is used.
  Encrypted().SetInt("_L", 57);
  Encrypted().SetString("CD", "%%% not base64");
  // Starts after the values are written, so the warnings checked below come from `Load`.
  engine::LogCapture capture;
  EconomyManager::Load();
  EXPECT_EQ(EconomyManager::Money(), 100);
  // The valid entry is kept even though the ones beside it are rejected: each value is judged on
  // its own.
  EXPECT_EQ(EconomyManager::Experience(), 300);
  EXPECT_EQ(EconomyManager::Level(), 1);
  EXPECT_EQ(EconomyManager::OpenedCustomisationIds, (std::vector<std::int32_t>{42}));
  EXPECT_TRUE(AnyWarningContains(capture, "\"_M\""));
  EXPECT_TRUE(AnyWarningContains(capture, "\"_L\""));
  EXPECT_TRUE(AnyWarningContains(capture, "\"CD\""));

  // A value that does not decrypt reads as absent: the default, and the list unchanged.
  Plain().SetString("_M", "AAAA");
  Plain().SetString("CD", "AAAA");
  EconomyManager::Load();
  EXPECT_EQ(EconomyManager::Money(), 100);
  EXPECT_EQ(EconomyManager::OpenedCustomisationIds, (std::vector<std::int32_t>{42}));
}

TEST_F(EconomyManagerTest, ClearListenersDropsAllThreeEvents) {
  int calls = 0;
  auto a = EconomyManager::OnMoneyChanged.Subscribe([&](std::int32_t) { ++calls; });
  auto b = EconomyManager::OnExperienceChanged.Subscribe([&](std::int32_t) { ++calls; });
  auto c = EconomyManager::OnLevelChanged.Subscribe([&](std::int32_t) { ++calls; });
  EconomyManager::ClearListeners();
  EconomyManager::AddMoney(1);
  // 5000 passes the first target, so this one call would raise both the experience and the level
  // event; the money event is covered by the line before.
  EconomyManager::AddExperience(5000);
  EXPECT_EQ(calls, 0);
}

TEST(ArrayEncoder, WritesLittleEndianIntegersAsBase64) {
  using Utility::ArrayEncoder;
  // Each integer takes four bytes, low byte first, so two make eight bytes and twelve characters
  // with padding.
  EXPECT_EQ(ArrayEncoder::EncodeArray(std::vector{5, 7}), "BQAAAAcAAAA=");
  EXPECT_EQ(ArrayEncoder::EncodeArray({}), "");
  EXPECT_EQ(ArrayEncoder::DecodeArray("BQAAAAcAAAA="), (std::vector<std::int32_t>{5, 7}));
  EXPECT_EQ(ArrayEncoder::DecodeArray(""), std::vector<std::int32_t>{});
  // Covers the sign bit and both ends of the range, to show that negative values survive the round
  // trip.
  const std::vector<std::int32_t> extremes = {std::numeric_limits<std::int32_t>::min(), -1, 0,
                                              std::numeric_limits<std::int32_t>::max()};
  EXPECT_EQ(ArrayEncoder::DecodeArray(ArrayEncoder::EncodeArray(extremes)), extremes);
  // Five bytes: one integer and a dropped trailing byte.
  EXPECT_EQ(ArrayEncoder::DecodeArray("BQAAAAc="), (std::vector<std::int32_t>{5}));
  // The same text as above without its padding is refused, not repaired; malformed input gives an
  // empty result instead of a partial list.
  EXPECT_FALSE(ArrayEncoder::DecodeArray("BQAAAAcAAAA"));
  EXPECT_FALSE(ArrayEncoder::DecodeArray("not base64!"));
}

}  // namespace
}  // namespace Kovrail
