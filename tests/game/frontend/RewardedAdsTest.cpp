/*
 * Checks the rewarded ad from the request to the payment and the cooldown that follows. A fake
 * provider answers on worker threads, AdsManager holds the answers until a frame runs, and the
 * shop then pays through EconomyManager and stores the time of the reward. The fixture replaces
 * the clock and both stores, so a test moves time by setting a variable. A test that needs an ad
 * must call MakeShop() and ReadyAd() before it requests one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/prefs/Base64.h"
#include "engine/ui/Text.h"
#include "game/frontend/AdsManager.h"
#include "game/menu/MoneyShopGraphics.h"
#include "game/rules/EconomyManager.h"
#include "tests/game/rules/PreferenceStoreFixture.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

using UI::MoneyShopGraphics;

constexpr std::int64_t kSecond = MoneyShopGraphics::TicksPerSecond;
// 2027-01-02 12:00:00 local time.
constexpr std::int64_t kNoon = 639'030'240'000'000'000;

// Answers every call on a worker thread of its own, as an ads SDK does.
class WorkerThreadProvider : public IRewardedAdProvider {
 public:
  // A std::thread destroyed while still joinable terminates the program, so the last worker is
  // joined first.
  ~WorkerThreadProvider() override { Join(); }
  void Initialize(std::function<void()> onInitialized) override {
    Answer(std::move(onInitialized));
  }
  void LoadRewarded(std::string_view adUnitId, std::function<void(std::string)> onLoaded,
                    std::function<void(std::string)> onFailed) override {
    // Copied into a string because a string_view doesn't own its characters, and the test reads
    // the id after the call has returned.
    requestedUnit = std::string(adUnitId);
    if (failLoad)
      Answer([onFailed] { onFailed("no fill"); });
    else
      Answer([onLoaded] { onLoaded("test response"); });
  }
  bool CanShowRewarded() const override { return true; }
  void ShowRewarded(std::function<void()> onRewardEarned) override {
    ++shown;
    // The thread id is written before the handler runs and read by the test only after Join(),
    // which orders the two accesses without a lock.
    Answer([onRewardEarned, this] {
      rewardThread = std::this_thread::get_id();
      onRewardEarned();
    });
  }
  void Join() {
    if (worker.joinable()) worker.join();
  }

  bool failLoad = false;
  std::string requestedUnit;
  int shown = 0;
  std::thread::id rewardThread;

 private:
  // Joins the previous worker first, since assigning to a joinable std::thread terminates the
  // program. At most one answer is therefore in flight. A handler must not lead back here on the
  // worker itself, because that thread would then join itself.
  void Answer(std::function<void()> handler) {
    Join();
    worker = std::thread(std::move(handler));
  }
  std::thread worker;
};

class RewardedAdsTest : public testing::PreferenceStoreFixture {
 protected:
  void SetUp() override {
    PreferenceStoreFixture::SetUp();
    // The clock captures the fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    MoneyShopGraphics::SetClock([this] { return now.load(); });
    EconomyManager::Load();
    provider = std::make_shared<WorkerThreadProvider>();
    AdsManager::SetRewardedAdUnitId("unit-under-test");
    AdsManager::SetProvider(provider);
  }
  // The worker is joined before anything is detached, so no late answer runs while the provider,
  // the clock and the stores are taken away.
  void TearDown() override {
    provider->Join();
    AdsManager::SetProvider(nullptr);
    MoneyShopGraphics::SetClock(nullptr);
    PreferenceStoreFixture::TearDown();
  }
  void Attach(engine::IPreferenceStore* store) override {
    // The shop keeps its time in the plain store, while the money goes to the store passed in. A
    // null store detaches both.
    MoneyShopGraphics::SetPreferenceStore(store ? &Plain() : nullptr);
    EconomyManager::SetPreferenceStore(store);
  }
  // Lets the provider's last answer arrive, then runs a frame, which delivers it.
  void Settle() {
    // The join has to come first: a frame run before the worker has finished could miss its
    // answer, and the test would pass or fail by timing.
    provider->Join();
    t.Frame();
  }
  // Each call creates another shop and points `caption` and `shop` at it. The caption has its text
  // before the first frame, and that text is what the cooldown test expects to see again.
  MoneyShopGraphics* MakeShop() {
    engine::GameObject* object = t.Create("MoneyShop");
    caption = object->AddComponent<engine::Text>();
    caption->SetText("Watch a video: +200");
    shop = object->AddComponent<MoneyShopGraphics>();
    shop->MoneyFromAdText = caption;
    t.Frame();
    return shop;
  }
  void ReadyAd() {
    AdsManager::Initialize();
    Settle();  // initialized; the rewarded ad is requested
    Settle();  // loaded
  }

  // Atomic, so a clock read from a worker thread doesn't race with a test that moves the time.
  std::atomic<std::int64_t> now{kNoon};
  std::shared_ptr<WorkerThreadProvider> provider;
  testing_support::TestWorld t;
  engine::Text* caption = nullptr;
  MoneyShopGraphics* shop = nullptr;
};

TEST_F(RewardedAdsTest, TicksAreStoredAsBase64OfTheirDecimalDigits) {
  const std::string stored = MoneyShopGraphics::EncodeTicks(kNoon);
  const std::string digits = std::to_string(kNoon);
  EXPECT_EQ(stored, engine::Base64Encode(std::span(
                        reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size())));
  // ASSERT rather than EXPECT, because the next line dereferences the optional.
  ASSERT_EQ(MoneyShopGraphics::DecodeTicks(stored), kNoon);
  EXPECT_EQ(MoneyShopGraphics::EncodeTicks(*MoneyShopGraphics::DecodeTicks(stored)), stored);
  EXPECT_EQ(MoneyShopGraphics::DecodeTicks("MTIz"), 123);  // "123"
  // The digits must fill the whole decoded text: "12a" isn't read as 12, and a leading space isn't
  // skipped.
  for (const char* malformed : {"", "not base64!", "MTJh" /* "12a" */, "IDEy" /* " 12" */,
                                "OTk5OTk5OTk5OTk5OTk5OTk5OTk5" /* past 64 bits */})
    EXPECT_FALSE(MoneyShopGraphics::DecodeTicks(malformed)) << malformed;
}

TEST_F(RewardedAdsTest, TheRewardArrivesFromAWorkerThreadAndRunsOnTheMainThread) {
  MakeShop();
  ReadyAd();
  ASSERT_TRUE(AdsManager::Initalized());
  EXPECT_EQ(provider->requestedUnit, "unit-under-test");
  const std::int32_t money = EconomyManager::Money();

  shop->RequestRewardedAd();
  // Only the join happens here, not a frame. The provider has called back by now, yet the money
  // must stay unchanged until t.Frame() delivers the reward.
  provider->Join();
  EXPECT_NE(provider->rewardThread, std::this_thread::get_id());
  EXPECT_EQ(EconomyManager::Money(), money) << "paid on the provider's thread";
  t.Frame();
  EXPECT_EQ(EconomyManager::Money(), money + 200);
  EXPECT_FALSE(shop->CanWatchAd);
  EXPECT_EQ(MoneyShopGraphics::DecodeTicks(Plain().GetString("ltwad")), kNoon);

  Reopen();  // the money and the cooldown are kept
  EconomyManager::Load();
  EXPECT_EQ(EconomyManager::Money(), money + 200);
  EXPECT_EQ(MoneyShopGraphics::DecodeTicks(Plain().GetString("ltwad")), kNoon);
}

TEST_F(RewardedAdsTest, TheCooldownCountsDownAndTheCaptionComesBack) {
  MakeShop();
  ReadyAd();
  shop->RequestRewardedAd();
  Settle();
  ASSERT_FALSE(shop->CanWatchAd);

  // The cooldown lasts 600 seconds. After 1 second 599 remain, shown as "9m 59s"; after 599
  // seconds 1 remains, shown as "0m 1s"; at exactly 600 the ad is available again.
  now = kNoon + 1 * kSecond;
  t.Frame();
  EXPECT_EQ(caption->GetText(), "9m 59s");

  now = kNoon + (9 * 60 + 59) * kSecond;
  t.Frame();
  EXPECT_EQ(caption->GetText(), "0m 1s");
  shop->RequestRewardedAd();
  // The counter rises on the calling thread, inside ShowRewarded(), so it can be checked without
  // Settle().
  EXPECT_EQ(provider->shown, 1) << "a press during the cooldown showed an ad";

  now = kNoon + 10 * 60 * kSecond;
  t.Frame();
  EXPECT_TRUE(shop->CanWatchAd);
  EXPECT_EQ(caption->GetText(), "Watch a video: +200");
}

TEST_F(RewardedAdsTest, TheStoredTimeStartsTheCooldownOfTheNextRun) {
  struct Case {
    const char* name;
    std::int64_t storedAt;
    bool canWatch;
  };
  for (Case c : {Case{"five minutes ago", kNoon - 300 * kSecond, false},
                 Case{"ten minutes ago", kNoon - 600 * kSecond, true},
                 // A clock set back before the reward: the cooldown lasts until the clock
                 // passes the reward's time plus the interval again.
                 Case{"an hour ahead", kNoon + 3600 * kSecond, false}}) {
    // The time is stored before the shop is created, as a new run would find it. With 300 of 600
    // seconds gone the shop waits, with 600 gone it doesn't, and a time 3600 seconds ahead leaves
    // 4200 to wait.
    Plain().SetString("ltwad", MoneyShopGraphics::EncodeTicks(c.storedAt));
    EXPECT_EQ(MakeShop()->CanWatchAd, c.canWatch) << c.name;
  }
  // Text that can't be decoded and a missing key both count as no earlier reward, so a damaged
  // value doesn't lock the player out.
  Plain().SetString("ltwad", "garbage");
  EXPECT_TRUE(MakeShop()->CanWatchAd);
  Plain().DeleteKey("ltwad");
  EXPECT_TRUE(MakeShop()->CanWatchAd);
}

TEST_F(RewardedAdsTest, NoAdNoRewardAndAFailedLoadIsLoggedOnce) {
  engine::LogCapture log;
  // Has to be set before ReadyAd(), because the provider reads the flag when the load is
  // requested. ReadyAd() then ends with a delivered failure instead of an ad.
  provider->failLoad = true;
  MakeShop();
  ReadyAd();
  EXPECT_FALSE(AdsManager::ShowRewardedAd([] { FAIL() << "rewarded without an ad"; }));
  int failures = 0;
  for (const auto& message : log.Messages())
    if (message.text == "Rewarded ad failed to load an ad with error : no fill") ++failures;
  EXPECT_EQ(failures, 1);
  for (const auto& message : log.Messages())
    EXPECT_EQ(message.text.find("unit-under-test"), std::string::npos) << "the ad unit was logged";
}

}  // namespace
}  // namespace Kovrail
