// The train's sound: the speed banks, the sound system's one-off and driven sources, the
// sound-zone points and the distance switch of 3D sources.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "game/route/AngleEnd.h"
#include "game/route/AngleStart.h"
#include "game/route/OborotEnd.h"
#include "game/route/OborotStart.h"
#include "game/route/SwitchStart.h"
#include "game/systems/AudioSourceController.h"
#include "game/systems/CrossFadedSound.h"
#include "game/systems/SoundSystem.h"
#include "tests/game/systems/CabTestRig.h"

namespace Kovrail::Systems::testing {
namespace {

// The sample count is the length times 1000 at a rate of 1000 per second, so Tone(1.5) holds 1500
// samples and lasts 1.5 s at pitch 1.
std::shared_ptr<engine::AudioClip> Tone(double seconds) {
  const std::vector<float> samples(static_cast<std::size_t>(seconds * 1000), 0.25f);
  return engine::AudioClip::FromFloats("tone", 1, 1000, samples);
}

// Hangs the source on a child object of its own, so one parent can carry several. It starts silent
// and stopped, which means that any volume or playing state a test reads afterwards was set by the
// test itself or by the code being tested.
engine::AudioSource* MakeSource(engine::GameObject& parent, bool loop, double seconds = 1.0) {
  engine::GameObject* object = parent.GetWorld().CreateGameObject("Source");
  object->GetTransform().SetParent(&parent.GetTransform(), false);
  auto* source = object->AddComponent<engine::AudioSource>();
  source->SetClip(Tone(seconds));
  source->SetLoop(loop);
  source->SetPlayOnAwake(false);
  source->SetVolume(0.0f);
  return source;
}

// Mixes a bank every frame for a value and switch the test sets.
class BankDriver : public engine::Behaviour {
 public:
  // Value and switch are read afresh each frame, so a test changes them between frames and sees
  // the effect from the next frame on.
  void Update() override { bank.Calculate(value, enabled, 1.0f); }
  CrossFadedSound bank;
  float value = 0.0f;
  bool enabled = true;
};

CrossFadedSound::SoundPart Part(engine::AudioSource* source, float start, float end,
                                float startPitch, float endPitch, float startVolume,
                                float endVolume) {
  CrossFadedSound::SoundPart part;
  part.Source = source;
  part.StartValue = start;
  part.EndValue = end;
  part.StartPitch = startPitch;
  part.EndPitch = endPitch;
  part.StartVolume = startVolume;
  part.EndVolume = endVolume;
  return part;
}

// Bands 0-40 and 30-90 km/h, cross-fading between 30 and 40.
class TwoBandBank : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* object = t.Create("Bank");
    low = MakeSource(*object, true);
    high = MakeSource(*object, true);
    driver = object->AddComponent<BankDriver>();
    // The order matters: Sounds[0] is the low band, and a later test changes its volume through
    // that index.
    driver->bank.Sounds = {Part(low, 0, 40, 0.8f, 1.2f, 0.5f, 1.0f),
                           Part(high, 30, 90, 0.9f, 1.5f, 0.6f, 1.0f)};
  }

  // Long enough for the smoothing to settle.
  void Settle(float value) {
    // 900 frames of 1/60 s are 15 s.
    driver->value = value;
    t.Frames(900);
  }

  testing_support::TestWorld t;
  engine::AudioSource* low = nullptr;
  engine::AudioSource* high = nullptr;
  BankDriver* driver = nullptr;
};

TEST_F(TwoBandBank, CrossFadesInTheOverlapAndStopsOutsideTheBands) {
  // Pitch runs across the whole band: 35/40 of the way from 0.8 to 1.2 is 1.15, and 5/60 of the
  // way from 0.9 to 1.5 is 0.95. Volume instead fades across the overlap, and 35 lies midway
  // between 30 and 40, which gives half of 1.0 and half of 0.6.
  Settle(35.0f);
  EXPECT_NEAR(low->GetVolume(), 0.5f, 1e-3f);   // half of its end volume
  EXPECT_NEAR(high->GetVolume(), 0.3f, 1e-3f);  // half of its start volume
  EXPECT_NEAR(low->GetPitch(), 1.15f, 1e-5f);
  EXPECT_NEAR(high->GetPitch(), 0.95f, 1e-5f);
  EXPECT_TRUE(low->IsPlaying());
  EXPECT_TRUE(high->IsPlaying());

  // Below the overlap the volume follows the band like the pitch does: 0.5 + 0.5 * 20/40 = 0.75.
  // The high part lies outside its band and must end at exactly 0, not merely close to it.
  Settle(20.0f);
  EXPECT_NEAR(low->GetVolume(), 0.75f, 1e-3f);
  EXPECT_TRUE(low->IsPlaying());
  EXPECT_FALSE(high->IsPlaying());
  EXPECT_EQ(high->GetVolume(), 0.0f);

  // Leaving all bands is not smoothed: a single frame stops both parts and puts the pitch back to
  // 0.
  driver->value = 95.0f;
  t.Frame();
  EXPECT_FALSE(low->IsPlaying());
  EXPECT_FALSE(high->IsPlaying());
  EXPECT_EQ(low->GetPitch(), 0.0f);
}

TEST_F(TwoBandBank, DisablingDecaysEachPartByTheFrameFractionUntilItStops) {
  Settle(35.0f);
  driver->enabled = false;
  const float before = low->GetVolume();
  t.Frame();
  // Each frame takes away the frame's length as a fraction of the current volume, so the first
  // step goes from 0.5 to about 0.4917. The decay is exponential and would never reach 0 by
  // itself, hence the threshold that ends it.
  EXPECT_NEAR(low->GetVolume(), before * (1.0f - 1.0f / 60.0f), 1e-5f);
  // Starts at 1 because the first decaying frame has already run.
  int frames = 1;
  // The cap of 2000 turns a part that never stops into a failed expectation instead of an endless
  // loop.
  while (low->IsPlaying() && frames < 2000) {
    t.Frame();
    ++frames;
  }
  EXPECT_FALSE(low->IsPlaying());
  EXPECT_LT(low->GetVolume(), CrossFadedSound::kMinAudibleVolume);
  // 0.5 × (59/60)^n falls under 0.001 after about 370 frames.
  EXPECT_NEAR(frames, 370, 5);
}

TEST_F(TwoBandBank, AVolumeAboveTwoIsStoppedRatherThanPlayed) {
  // At value 10 the volume works out at 600 + (1 - 600) * 10/40, about 450. The value itself lies
  // well inside the band 0-40, so only the excessive volume can be what stops the part.
  driver->bank.Sounds[0].StartVolume = 600.0f;
  driver->value = 10.0f;
  t.Frames(3);
  EXPECT_FALSE(low->IsPlaying());
}

// A sound system on the driven cab of a train whose systems the test sets.
class TrainSound : public ::testing::Test {
 protected:
  // The sound system starts with the first frame that runs, not when it is added, so a test can
  // still assign its sources before that frame.
  void SetUp() override {
    controller = cab.rig.root->AddComponent<FakeController>();
    sound = cab.headObject->AddComponent<SoundSystem>();
  }

  CabRig cab;
  FakeController* controller = nullptr;
  SoundSystem* sound = nullptr;
};

TEST_F(TrainSound, BeeperRampsUpInPointEightSecondsAndDownInPointTwo) {
  engine::AudioSource* beeper = MakeSource(*cab.headObject, true);
  sound->ARSBeeperSound = beeper;
  cab.ars->overspeeding = true;
  cab.Frames(1 + 20);  // Start, then 0.4 s
  EXPECT_TRUE(sound->ARSBeeperEnabled);
  // The cab's frames last 0.02 s and the ramp climbs 0.02 per frame, so 20 frames give 0.4. The
  // tolerance leaves room for one frame more or less.
  EXPECT_NEAR(beeper->GetVolume(), 0.4f, 0.021f);
  cab.Frames(20);
  EXPECT_NEAR(beeper->GetVolume(), 0.8f, 1e-5f);
  // Another 0.4 s at the top shows that the ramp holds at 0.8 and does not climb on.
  cab.Frames(20);
  EXPECT_NEAR(beeper->GetVolume(), 0.8f, 1e-5f);
  cab.ars->overspeeding = false;
  // The way down takes 0.2 s, or ten frames of 0.08 each: five frames lead from 0.8 to 0.4, the
  // next five to 0.
  cab.Frames(5);
  EXPECT_NEAR(beeper->GetVolume(), 0.4f, 1e-4f);
  cab.Frames(5);
  EXPECT_NEAR(beeper->GetVolume(), 0.0f, 1e-6f);
  EXPECT_FALSE(beeper->IsPlaying()) << "the beeper source is authored to loop, never started";
}

TEST_F(TrainSound, SwitchPlaysOnceWithSpeedDependentVolumeAndPitch) {
  engine::AudioSource* clatter = MakeSource(*cab.headObject, false, 1.5);
  sound->SwitchSound = clatter;
  cab.Speed() = 25.0f;
  cab.Frames(1);
  EXPECT_FALSE(clatter->IsPlaying());

  SwitchStart point;
  point.Action(cab.rig.train);
  EXPECT_TRUE(sound->TrainAtSwitch);
  // The point only raises the flag; the sound system takes it up on its next frame, starts the
  // clip and clears the flag.
  cab.Frames(1);
  EXPECT_TRUE(clatter->IsPlaying());
  EXPECT_FALSE(sound->TrainAtSwitch);
  // Volume is (25 - 10) / 15 = 1. Pitch spreads the speeds from 10 to 80 over 0.3 to 1.2 and is
  // held at those ends, as the speeds 5 and 80 show further down.
  EXPECT_NEAR(clatter->GetVolume(), 1.0f, 1e-5f);
  EXPECT_NEAR(clatter->GetPitch(), 0.3f + 0.9f * 15.0f / 70.0f, 1e-5f);  // about 0.49

  point.Action(cab.rig.train);  // met while the clatter sounds: not heard again
  // Volume and pitch keep following the speed while the clip sounds; they are not fixed when it
  // starts.
  cab.Speed() = 5.0f;
  cab.Frames(1);
  EXPECT_FALSE(sound->TrainAtSwitch);
  EXPECT_EQ(clatter->GetVolume(), 0.0f);  // (5 - 10) / 15 is below 0: silent
  EXPECT_NEAR(clatter->GetPitch(), 0.3f, 1e-5f);
  cab.Speed() = 80.0f;
  cab.Frames(1);
  EXPECT_NEAR(clatter->GetPitch(), 1.2f, 1e-5f);

  // 100 frames are 2 s, longer than the 1.5 s clip.
  cab.Frames(100);  // the clip has ended
  EXPECT_FALSE(clatter->IsPlaying());
  point.Action(cab.rig.train);
  cab.Frames(1);
  EXPECT_TRUE(clatter->IsPlaying());
  // Three points were met but only two were heard: the one met during the clatter had its flag
  // cleared without a restart.
  EXPECT_EQ(clatter->GetPlayCount(), 2);
}

TEST_F(TrainSound, ZonePointsSetAndClearTheFlagsOfTheDrivenCab) {
  AngleStart angleStart;
  AngleEnd angleEnd;
  OborotStart oborotStart;
  OborotEnd oborotEnd;
  // No frame runs in this test, so the flags read below are exactly what the points wrote.
  angleStart.Action(cab.rig.train);
  angleStart.Action(cab.rig.train);  // repeated on the next frames: no change
  oborotStart.Action(cab.rig.train);
  EXPECT_TRUE(sound->TrainAtAngle);
  EXPECT_TRUE(sound->TrainAtOborot);
  angleEnd.Action(cab.rig.train);
  EXPECT_FALSE(sound->TrainAtAngle);
  EXPECT_TRUE(sound->TrainAtOborot);
  oborotEnd.Action(cab.rig.train);
  EXPECT_FALSE(sound->TrainAtOborot);

  // Without a train, or a train without a sound system, nothing happens.
  angleStart.Action(nullptr);
  // The points reach the sound system through the train's active head, so taking that away leaves
  // them nothing to set, although the system itself still exists.
  cab.rig.train->ActiveHeadWagon = nullptr;
  angleStart.Action(cab.rig.train);
  EXPECT_FALSE(sound->TrainAtAngle);
}

TEST_F(TrainSound, ZoneBanksPlayOnlyWhileTheirFlagIsSet) {
  engine::AudioSource* curve = MakeSource(*cab.headObject, true);
  // One part covers 0-90 at constant pitch and volume, so at 40 km/h nothing but the flag can keep
  // it silent.
  sound->AngleSounds.Sounds = {Part(curve, 0, 90, 1, 1, 1, 1)};
  cab.Speed() = 40.0f;
  cab.Frames(30);
  EXPECT_FALSE(curve->IsPlaying());
  sound->TrainAtAngle = true;
  cab.Frames(30);
  EXPECT_TRUE(curve->IsPlaying());
  // Only a lower bound, since the volume is still being smoothed toward 1 after 0.6 s.
  EXPECT_GT(curve->GetVolume(), 0.4f);
}

TEST_F(TrainSound, CompressorSpinsUpAndRunsDown) {
  engine::AudioSource* compressor = MakeSource(*cab.headObject, true);
  // Starting from full volume makes the check below meaningful: a value under 0.05 two frames
  // later shows that spinning up begins from near silence.
  compressor->SetVolume(1.0f);
  sound->CompressorSound = compressor;
  cab.pneumatic->compressor = true;
  cab.Frames(2);
  ASSERT_TRUE(compressor->IsPlaying());
  EXPECT_LT(compressor->GetVolume(), 0.05f);
  EXPECT_LT(compressor->GetPitch(), 0.35f);
  cab.Frames(160);  // 3.2 s
  EXPECT_NEAR(compressor->GetVolume(), 1.0f, 1e-5f);
  EXPECT_NEAR(compressor->GetPitch(), 1.0f, 1e-5f);

  cab.pneumatic->compressor = false;
  // 100 frames are 2 s of running down; with the next 60 it is 3.2 s, by which time the source
  // must have stopped at the lowest pitch, 0.3.
  cab.Frames(100);
  EXPECT_TRUE(compressor->IsPlaying()) << "still winding down";
  cab.Frames(60);
  EXPECT_FALSE(compressor->IsPlaying());
  EXPECT_NEAR(compressor->GetPitch(), 0.3f, 1e-5f);
}

TEST_F(TrainSound, ReleaseHissSwellsAndFadesOutOnceTheBrakesRest) {
  engine::AudioSource* hiss = MakeSource(*cab.headObject, true);
  sound->PneumaticSbrosSound = hiss;
  cab.pneumatic->release = true;
  cab.Frames(2);
  ASSERT_TRUE(hiss->IsPlaying());
  cab.Frames(12);                               // past the 0.2 s swell
  EXPECT_NEAR(hiss->GetVolume(), 1.0f, 1e-5f);  // 1.2, as much as a source takes
  // The pitch is raised while the hiss swells and then sinks back to 1 during the following 1.2 s.
  EXPECT_GT(hiss->GetPitch(), 1.5f);
  cab.Frames(60);
  EXPECT_NEAR(hiss->GetPitch(), 1.0f, 1e-5f);

  cab.pneumatic->release = false;
  // After 0.8 s the hiss is below half volume but still playing, and after 1.1 s it has stopped,
  // so the fade ends between the two.
  cab.Frames(40);
  EXPECT_TRUE(hiss->IsPlaying());
  EXPECT_LT(hiss->GetVolume(), 0.5f);
  cab.Frames(15);
  EXPECT_FALSE(hiss->IsPlaying());
}

TEST_F(TrainSound, BrakeSquealOnlyWhileBrakesBiteBelowEightKmH) {
  engine::AudioSource* squeal = MakeSource(*cab.headObject, true);
  sound->BrakeSqealSound = squeal;
  struct Case {
    float speed;
    bool charge;
    bool heard;
  };
  // The cases share one source, so each begins at the volume the one before it left. The silent
  // ones each break one condition: too fast, no charge, or almost at a standstill.
  const Case cases[] = {{5.0f, true, true},
                        {9.0f, true, false},
                        {5.0f, false, false},
                        {0.2f, true, false},
                        {7.9f, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    cab.Speed() = c.speed;
    cab.pneumatic->charge = c.charge;
    // A fade is started afresh every frame, so the volume only closes in on its target.
    cab.Frames(80);
    EXPECT_NEAR(squeal->GetVolume(), c.heard ? 1.0f : 0.0f, 0.01f);
  }
}

TEST_F(TrainSound, OnlyTheDrivenCabIsHeard) {
  engine::AudioSource* beeper = MakeSource(*cab.headObject, true);
  sound->ARSBeeperSound = beeper;
  cab.ars->overspeeding = true;
  cab.Frames(10);
  const float reached = beeper->GetVolume();
  // Guards the comparison at the end, which would prove nothing if the beeper had still been at 0.
  EXPECT_GT(reached, 0.1f);
  cab.head->DisableCabine();
  cab.Frames(20);
  // The ramp was under way and short of 0.8, so a system still running would have raised the
  // volume within 20 frames. With the cab off it stays frozen where it was, and is not silenced.
  EXPECT_EQ(beeper->GetVolume(), reached);
}

TEST_F(TrainSound, TheHornIsTheHornSource) {
  engine::AudioSource* horn = MakeSource(*cab.headObject, true);
  sound->HornSound = horn;
  ITrainHorn& asHorn = *sound;
  // The horn calls act on the source at once, without a frame in between.
  asHorn.PlayHorn();
  asHorn.SetHornVolume(0.6f);
  EXPECT_TRUE(horn->IsPlaying());
  EXPECT_EQ(asHorn.HornVolume(), 0.6f);
  asHorn.StopHorn();
  EXPECT_FALSE(horn->IsPlaying());
}

TEST(AudioSourceControllerTest, SwitchesAFarSourceOffAndOnAgain) {
  // Frames of 0.1 s make the controller's interval of one second about ten frames long.
  testing_support::TestWorld t(0.1f);
  engine::GameObject* ears = t.Create("Listener");
  ears->AddComponent<engine::AudioListener>();
  engine::GameObject* emitter = t.Create("Emitter");
  // Kept inactive until blend, range and position are set, because the controller checks the
  // distance as soon as it becomes active. The listener at the origin is then 50 away, beyond the
  // range of 30.
  emitter->SetActive(false);
  emitter->GetTransform().SetPosition({0, 0, 50});
  auto* source = emitter->AddComponent<engine::AudioSource>();
  source->SetSpatialBlend(1.0f);
  source->SetMaxDistance(30.0f);
  emitter->AddComponent<Utility::AudioSourceController>();
  emitter->SetActive(true);
  EXPECT_FALSE(source->IsEnabled()) << "checked at once";

  // The distance is now 25, within range, but the source stays off until the next check: five
  // frames are 0.5 s, eleven are 1.1 s.
  ears->GetTransform().SetPosition({0, 0, 25});
  t.Frames(5);
  EXPECT_FALSE(source->IsEnabled()) << "checked only once a second";
  t.Frames(6);
  EXPECT_TRUE(source->IsEnabled());
}

TEST(AudioSourceControllerTest, RemovesItselfFromAPlainSource) {
  testing_support::TestWorld t;
  engine::GameObject* emitter = t.Create("Emitter");
  // The spatial blend is left at its default, so there is no distance to switch by and the
  // controller is gone after one frame.
  emitter->AddComponent<engine::AudioSource>();
  emitter->AddComponent<Utility::AudioSourceController>();
  t.Frame();
  EXPECT_EQ(emitter->GetComponent<Utility::AudioSourceController>(), nullptr);
}

}  // namespace
}  // namespace Kovrail::Systems::testing
