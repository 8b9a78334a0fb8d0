/*
 * Checks how a clip player advances, wraps, holds its end and reports time, frame, pose and phase,
 * with nothing drawn. The fixture hands it two looping clips and one that plays once, in a world
 * where ten frames make a second. Clips are set first, one is then started by name, and the player
 * is read after some frames.
 */
#include <gtest/gtest.h>

#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// Leaves the pose at its default, which the player reports as -1.
GpuAnimationClip Clip(const char* name, float length, bool loop) {
  GpuAnimationClip clip;
  clip.name = name;
  clip.length = length;
  clip.loop = loop;
  return clip;
}

struct GpuAnimationPlayerFixture : ::testing::Test {
  void SetUp() override {
    player = t.Create("Passenger")->AddComponent<GpuAnimationPlayer>();
    player->SetAnimations(
        {Clip("idle", 2.0f, true), Clip("walk", 1.0f, true), Clip("sit", 0.5f, false)});
  }
  testing_support::TestWorld t{0.1f};
  GpuAnimationPlayer* player = nullptr;
};

TEST_F(GpuAnimationPlayerFixture, PlaysLoopsAndHoldsTheLastFrame) {
  EXPECT_EQ(player->GetCurrentAnimationName(), "");
  EXPECT_FALSE(player->IsPlaying());
  ASSERT_TRUE(player->PlayAnimation("walk"));
  t.Frames(3);
  EXPECT_NEAR(player->GetTime(), 0.3f, 1e-4f);
  EXPECT_EQ(player->GetCurrentFrame(), 9);  // 30 frames per second
  // Twelve frames by now: 1.2 s on a 1 s loop leaves 0.2.
  t.Frames(9);
  EXPECT_NEAR(player->GetTime(), 0.2f, 1e-4f) << "wrapped after 1 s";
  EXPECT_TRUE(player->IsPlaying());

  ASSERT_TRUE(player->PlayAnimation("sit"));
  EXPECT_FLOAT_EQ(player->GetTime(), 0.0f) << "starts from the beginning";
  t.Frames(10);
  EXPECT_FLOAT_EQ(player->GetTime(), 0.5f);
  // 0.5 s at 30 frames per second is 15 baked frames, numbered 0 to 14, so the end time must not
  // give 15.
  EXPECT_EQ(player->GetCurrentFrame(), 14) << "the last baked frame";
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->GetCurrentAnimationName(), "sit");

  // A finished clip keeps its name and time until Stop clears both.
  player->Stop();
  EXPECT_EQ(player->GetCurrentAnimationName(), "");
  EXPECT_FLOAT_EQ(player->GetTime(), 0.0f);
}

TEST_F(GpuAnimationPlayerFixture, UnknownNamesAreReportedOnceAndChangeNothing) {
  LogCapture capture;
  player->PlayAnimation("idle");
  t.Frames(2);
  // A failed call neither stops nor restarts "idle", which stays at 0.2 s.
  EXPECT_FALSE(player->PlayAnimation("dance"));
  EXPECT_FALSE(player->PlayAnimation("dance"));
  EXPECT_EQ(capture.Count("GpuAnimationPlayer on 'Passenger': no animation named 'dance'"), 1u);
  EXPECT_EQ(player->GetCurrentAnimationName(), "idle");
  EXPECT_NEAR(player->GetTime(), 0.2f, 1e-4f);
}

TEST_F(GpuAnimationPlayerFixture, DisabledPlayersKeepTheirTimeAndSpeedScalesIt) {
  player->PlayAnimation("idle");
  player->SetEnabled(false);
  t.Frames(3);
  EXPECT_FLOAT_EQ(player->GetTime(), 0.0f);
  player->SetEnabled(true);
  player->SetSpeed(2.0f);
  // 3 x 0.1 s x speed 2 = 0.6; the frames spent disabled added nothing.
  t.Frames(3);
  EXPECT_NEAR(player->GetTime(), 0.6f, 1e-4f);
}

TEST(GpuAnimationPlayer, DefaultAnimationStartsWithTheComponent) {
  testing_support::TestWorld t;
  GameObject* object = t.Create("Passenger");
  // Inactive during setup, so that the clips and the default name are in place when the component
  // starts.
  object->SetActive(false);
  auto* player = object->AddComponent<GpuAnimationPlayer>();
  player->SetAnimations({Clip("idle", 2.0f, true), Clip("walk", 1.0f, true)});
  player->SetDefaultAnimation("idle");
  object->SetActive(true);
  t.Frame();
  EXPECT_EQ(player->GetCurrentAnimationName(), "idle");

  auto* walker = t.Create("Walker")->AddComponent<GpuAnimationPlayer>();
  walker->SetAnimations({Clip("idle", 2.0f, true), Clip("walk", 1.0f, true)});
  walker->SetDefaultAnimation("idle");
  // Played before the first frame, so the default comes second and must give way.
  walker->PlayAnimation("walk");
  t.Frame();
  EXPECT_EQ(walker->GetCurrentAnimationName(), "walk") << "what was played first stays";
}

// The drawing side poses a figure from the clip's pose and how far it has got.
TEST_F(GpuAnimationPlayerFixture, TellsTheClipsPoseAndPhase) {
  // A copy, so the changed poses count only once they are set again.
  std::vector<GpuAnimationClip> clips = player->GetAnimations();
  clips[1].pose = 1;  // walk
  clips[2].pose = 2;  // sit
  player->SetAnimations(clips);
  EXPECT_EQ(player->GetCurrentPose(), -1) << "stopped";

  player->PlayAnimation("walk");
  t.Frames(4);
  EXPECT_EQ(player->GetCurrentPose(), 1);
  EXPECT_NEAR(player->GetPhase(), 0.4f, 1e-4f);
  // Phase is time over length: twelve frames on the 1 s clip give 1.2, wrapped to 0.2. The clip
  // that does not loop stops at 1 and does not fall back to 0.
  t.Frames(8);
  EXPECT_NEAR(player->GetPhase(), 0.2f, 1e-4f) << "a loop starts its phase over";

  player->PlayAnimation("sit");
  t.Frames(10);
  EXPECT_EQ(player->GetCurrentPose(), 2);
  EXPECT_FLOAT_EQ(player->GetPhase(), 1.0f) << "held at its end";

  player->PlayAnimation("idle");
  EXPECT_EQ(player->GetCurrentPose(), -1) << "a clip without a pose";
}

}  // namespace
}  // namespace engine
