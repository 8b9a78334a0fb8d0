/*
 * Plays a rewarded reel in a small test world and checks that it pays once, and only after about
 * fifteen seconds. The fixture wires the reel to its canvas group, menu, camera and close button,
 * and both tests move game time on with Seconds. One test drives the reel directly; the other asks
 * AdsManager for the ad, whose answers come from other threads, so it sleeps in real time between
 * frames.
 */
#include "game/menu/SponsorReel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frontend/AdsManager.h"
#include "game/menu/OfflineRewardedAdProvider.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

using UI::SponsorReel;

struct SponsorReelTest : ::testing::Test {
  SponsorReelTest() {
    engine::GameObject* object = t.Create("Reel");
    group = object->AddComponent<engine::CanvasGroup>();
    menu = t.Create("MenuUI");
    camera = t.Create("Camera");
    close = t.Create("Close")->AddComponent<engine::Button>();
    reel = object->AddComponent<SponsorReel>();
    reel->Group = group;
    reel->HiddenWhilePlaying = menu;
    reel->Camera = camera;
    reel->CloseButton = close;
    reel->PathPositions = {{0, 0, 10}, {0, 0, -10}};
    reel->PathAngles = {{0, 180, 0}, {0, 180, 0}};
    t.Frame();
  }
  // The provider is set through a static call, so one left in place would carry over into the next
  // test.
  ~SponsorReelTest() override { AdsManager::SetProvider(nullptr); }
  // Sixty frames make a second; the 0.5 rounds to the nearest frame, so 7.4 gives 444 and 0.2
  // gives 12.
  void Seconds(float seconds) { t.Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  testing_support::TestWorld t;
  engine::CanvasGroup* group = nullptr;
  engine::GameObject* menu = nullptr;
  engine::GameObject* camera = nullptr;
  engine::Button* close = nullptr;
  SponsorReel* reel = nullptr;
};

TEST_F(SponsorReelTest, RewardsOnlyAWholeReelAndClosesOnlyAfterIt) {
  int rewards = 0;
  reel->Play([&] { ++rewards; });
  EXPECT_EQ(group->GetAlpha(), 1.0f);
  EXPECT_FALSE(menu->IsActiveSelf());
  Seconds(7.5f);
  EXPECT_NEAR(camera->GetTransform().GetPosition().z, 0.0f, 0.5f) << "half way along the path";
  EXPECT_FALSE(close->GetGameObject().IsActiveSelf());
  reel->Close();  // too early: nothing happens
  EXPECT_TRUE(reel->IsPlaying());
  Seconds(7.4f);
  // 450 + 444 = 894 frames, or 14.9 s: no reward yet. Twelve more reach 15.1 s, so the two checks
  // bracket the reel's end.
  EXPECT_EQ(rewards, 0);
  Seconds(0.2f);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(close->GetGameObject().IsActiveSelf());
  close->Press();
  EXPECT_FALSE(reel->IsPlaying());
  EXPECT_TRUE(menu->IsActiveSelf());
  EXPECT_EQ(camera->GetTransform().GetPosition(), engine::Vector3(0.0f)) << "camera put back";
  Seconds(1.0f);
  EXPECT_EQ(rewards, 1);
}

TEST_F(SponsorReelTest, TheOfflineProviderPaysThroughTheMainThreadQueue) {
  AdsManager::SetProvider(std::make_shared<OfflineRewardedAdProvider>());
  AdsManager::Initialize();
  bool ready = false;
  int rewards = 0;
  // The provider answers on threads of its own: give them real time.
  for (int i = 0; i < 2000 && !ready; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t.Frame();
    ready = AdsManager::ShowRewardedAd([&] { ++rewards; });
  }
  ASSERT_TRUE(ready);
  // The refused callback adds to the same counter, so the final count of 1 also shows that it did
  // not pay.
  EXPECT_FALSE(AdsManager::ShowRewardedAd([&] { ++rewards; })) << "a second ad in the same run";
  Seconds(15.5f);
  for (int i = 0; i < 2000 && rewards == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t.Frame();
  }
  EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace Kovrail
