// The authored 81-717 driven over a route file with the null audio device: what its sound
// system plays through a start, a run, a coast and a stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/Text.h"
#include "game/core/ITrainPneumatic.h"
#include "game/route/ALSPoint.h"
#include "game/route/JsonRoute.h"
#include "game/route/Route.h"
#include "game/route/SpawnPoint.h"
#include "game/route/SwitchStart.h"
#include "game/systems/ARS_FLARS_Visual.h"
#include "game/systems/Indication.h"
#include "game/systems/Indication_M110.h"
#include "game/systems/LastStation.h"
#include "game/systems/LastStation_M110.h"
#include "game/systems/SoundSystem.h"
#include "game/systems/TrainLighting.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "tests/game/train/TrainTestSupport.h"

namespace {

using namespace Kovrail;

// A source counts as playing here even when its volume is zero, so the tests that expect false
// demand that the sources have really stopped and not just been turned down. A part without a
// source is skipped.
bool AnyPlaying(const Systems::CrossFadedSound& bank) {
  return std::any_of(bank.Sounds.begin(), bank.Sounds.end(),
                     [](const auto& part) { return part.Source && part.Source->IsPlaying(); });
}

// Volume of the loudest part that is really playing. A stopped source is ignored whatever volume
// it was left at, and the result is 0 when nothing plays.
float Loudest(const Systems::CrossFadedSound& bank) {
  float volume = 0.0f;
  for (const auto& part : bank.Sounds)
    if (part.Source && part.Source->IsPlaying())
      volume = std::max(volume, part.Source->GetVolume());
  return volume;
}

class TrainSoundDriveTest : public train_tests::TrainFixture {
 protected:
  static constexpr float kSpacing = 5.0f;
  static constexpr int kPoints = 400;  // a 2 km straight
  static constexpr float kFrame = 1.0f / 60.0f;

  // Points are 5 m apart, so the train spawns 200 m along the line (point 40) and the switch lies
  // 100 m ahead of it (point 60, 300 m). The route is written to disk and read back, so the drive
  // runs over a route that has been through the file format.
  void SetUp() override {
    train_tests::Line line;
    line.Straight(kPoints, {0, 0, kSpacing});
    line.Make<ALSPoint>(10).ALSCode = Signalling::ALSCode::ALS80;
    line.Make<SpawnPoint>(40).Direction = true;
    line.Make<SwitchStart>(60);
    JsonRoute written;
    written.Save(line.Build());
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("kovrail-sound-drive-" + std::to_string(::getpid()) + ".json");
    ASSERT_TRUE(written.WriteFile(file.string()));
    loaded = JsonRoute::LoadFile(file.string());
    std::filesystem::remove(file);
    // The route must be in the manager before the train is created, because the spawn point handed
    // to the spawner is looked up in it. The index 40 has to match the point that was given the
    // SpawnPoint above.
    manager->route = std::make_unique<Route>(*loaded);

    assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
    auto spawner = assets->Load<TrainSpawner>("trains/81-717_Arcade.json");
    ASSERT_NE(spawner, nullptr);
    train = dynamic_cast<PlayerTrain*>(spawner->CreateTrain(SpawnPointAt(*manager->route, 40)));
    ASSERT_NE(train, nullptr);
    controller = train->TrainController.Get();
    pneumatic = train->TrainPneumatic.Get();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(pneumatic, nullptr);
    sound = train->ActiveHeadWagon->GetGameObject().GetComponent<SoundSystem>();
    ASSERT_NE(sound, nullptr);
  }

  // One frame, with what the test watches every frame.
  void Frame() {
    // Volumes are sampled on both sides of the frame because the rules below are about a sound
    // rising, not about its level.
    const std::vector<float> before = EngineVolumes();
    const float squealBefore = sound->BrakeSqealSound->GetVolume();
    t.Frame();
    const std::vector<float> after = EngineVolumes();
    // With the controller at 0 a band may hold or fade but not grow. The 1e-6 allows for float
    // rounding.
    if (controller->Position() == 0) {
      for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_LE(after[i], before[i] + 1e-6f) << "an engine band rose while coasting";
      }
    }
    // A rising squeal is allowed between 0.3 and 8 km/h and with the brakes applying; a falling
    // one is not checked. Recording the peak here is enough, since a new maximum can be reached
    // only by rising.
    if (sound->BrakeSqealSound->GetVolume() > squealBefore + 1e-6f) {
      EXPECT_LT(train->Speed, 8.0f) << "squeal rising at speed";
      EXPECT_GT(train->Speed, 0.3f);
      EXPECT_TRUE(pneumatic->BrakeCharge()) << "squeal rising without the brakes applying";
      loudestSqueal = std::max(loudestSqueal, sound->BrakeSqealSound->GetVolume());
    }
    // The compressor sounds whenever it runs, and falls silent within its 3 s run-down.
    secondsSinceCompressor =
        pneumatic->CompressorRunning() ? 0.0f : secondsSinceCompressor + kFrame;
    if (pneumatic->CompressorRunning()) {
      EXPECT_TRUE(sound->CompressorSound->IsPlaying());
      compressorHeard = true;
    }
    // The extra 0.1 s over the run-down leaves a few frames of slack for the timer, which advances
    // in steps of 1/60 s.
    if (secondsSinceCompressor > 3.1f) {
      EXPECT_FALSE(sound->CompressorSound->IsPlaying());
    }
  }

  // The volumes keep the order of the bank, so the same index means the same band in the samples
  // before and after a frame. Every part needs a source here.
  std::vector<float> EngineVolumes() const {
    std::vector<float> volumes;
    for (const auto& part : sound->EngineSounds.Sounds) volumes.push_back(part.Source->GetVolume());
    return volumes;
  }

  // Runs through Frame, so the per-frame checks hold during every wait. The frame count is cut to
  // a whole number: 2.5 s gives 150 frames.
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) Frame();
  }

  std::unique_ptr<JsonRoute> loaded;
  PlayerTrain* train = nullptr;
  Systems::ITrainController* controller = nullptr;
  ITrainPneumatic* pneumatic = nullptr;
  SoundSystem* sound = nullptr;
  float loudestSqueal = 0.0f;
  // Starts well past the 3.1 s limit, so the compressor must be silent from the first frame if it
  // is not running.
  float secondsSinceCompressor = 100.0f;
  // Latched by Frame and not reset, so a run that ends in the middle of a wait is still noticed.
  bool compressorHeard = false;
};

// One continuous drive: each phase starts from the speed and the sounds the previous one left, so
// the phases cannot be reordered.
TEST_F(TrainSoundDriveTest, EngineWithTractionRollingAlwaysSquealAtTheStop) {
  ASSERT_TRUE(engine::AudioClip::CanDecodeFiles());
  ASSERT_NE(sound->EngineSounds.Sounds.front().Source->GetClip(), nullptr)
      << "the authored clips load";

  Seconds(2.0f);  // standing, controller at 0
  EXPECT_FALSE(AnyPlaying(sound->EngineSounds));
  EXPECT_FALSE(AnyPlaying(sound->RunSounds));

  // Held by the brake, the motors are silent whatever the controller says; under traction
  // they are heard as soon as the train rolls.
  controller->SetPosition(-controller->MaxBackwardPosition());
  Seconds(2.0f);
  EXPECT_FALSE(AnyPlaying(sound->EngineSounds)) << "traction heard at a standstill";
  controller->SetPosition(controller->MaxForwardPosition());
  // Waits for a speed are bounded in frames, here 20 s. If the train does not get there the loop
  // simply ends, and the assertion after it reports the failure.
  for (int i = 0; i < 60 * 20 && train->Speed < 2.0f; ++i) Frame();
  ASSERT_GE(train->Speed, 2.0f);
  Seconds(0.2f);
  EXPECT_TRUE(AnyPlaying(sound->EngineSounds));
  for (int i = 0; i < 60 * 120 && train->Speed < 45.0f; ++i) Frame();
  ASSERT_GE(train->Speed, 45.0f);
  // The loudest part of each bank is taken, so the check does not depend on which band carries the
  // sound at 45 km/h.
  EXPECT_GT(Loudest(sound->EngineSounds), 0.5f);
  EXPECT_GT(Loudest(sound->RunSounds), 0.3f);

  controller->SetPosition(0);
  // During these 8 s Frame also checks that no engine band rises; at the end the engine sources
  // must have stopped altogether.
  Seconds(8.0f);
  EXPECT_FALSE(AnyPlaying(sound->EngineSounds)) << "faded out while coasting";
  EXPECT_TRUE(AnyPlaying(sound->EngineOffSounds));
  EXPECT_TRUE(AnyPlaying(sound->RunSounds));
  EXPECT_EQ(sound->SwitchSound->GetPlayCount(), 1) << "the switch at 300 m was heard once";

  controller->SetPosition(-controller->MaxBackwardPosition());
  for (int i = 0; i < 60 * 120 && !train->IsStopped(); ++i) Frame();
  ASSERT_TRUE(train->IsStopped());
  Seconds(2.0f);
  EXPECT_GT(loudestSqueal, 0.5f) << "the squeal was heard in the last metres";
  EXPECT_FALSE(AnyPlaying(sound->RunSounds));
}

TEST_F(TrainSoundDriveTest, CompressorFollowsThePressureGovernor) {
  // At a standstill, apply the air brake and release it (taking the first traction position
  // releases it, and the train does not move before its scheme has assembled) until the train line
  // falls under the governor's start pressure; then stand while it recharges.
  for (int cycle = 0; cycle < 60 && !compressorHeard; ++cycle) {
    // One cycle takes 2.5 s of braking and 0.9 s of release, so 60 cycles give the pressure about
    // 204 s to fall. The flag is tested between cycles, so the cycle in which the compressor
    // starts is still completed.
    controller->SetPosition(-1);
    Seconds(2.5f);
    controller->SetPosition(1);
    Seconds(0.9f);
  }
  controller->SetPosition(0);
  EXPECT_TRUE(compressorHeard);
  // Up to 200 s for the recharge; if the compressor is still running then, the next check fails.
  for (int i = 0; i < 60 * 200 && pneumatic->CompressorRunning(); ++i) Frame();
  EXPECT_FALSE(pneumatic->CompressorRunning());
  Seconds(3.5f);
  EXPECT_FALSE(sound->CompressorSound->IsPlaying());
  // Taking traction to release the brake must not have left the train moving.
  EXPECT_TRUE(train->IsStopped());
}

TEST_F(TrainSoundDriveTest, HornFadesInAndOut) {
  engine::AudioSource* horn = sound->HornSound.Get();
  ASSERT_NE(horn, nullptr);
  train->SetHorn(true);
  Seconds(0.4f);
  EXPECT_TRUE(horn->IsPlaying());
  EXPECT_NEAR(horn->GetVolume(), 1.0f, 1e-5f);
  train->SetHorn(false);
  // The first check after the release falls inside the fade, the second 0.4 s after the release
  // and so beyond it. The horn must fade, not cut off at once, and then really stop.
  Seconds(0.15f);
  EXPECT_TRUE(horn->IsPlaying());
  Seconds(0.25f);
  EXPECT_FALSE(horn->IsPlaying());
}

// Both models as authored: every wagon lit by zones, the cab's instruments and sign, and a
// sound system whose sources all have their clips.
class AuthoredCabTest : public train_tests::TrainFixture,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(AuthoredCabTest, CabInstrumentsSignsSoundAndLightingAreInPlace) {
  train_tests::Line line;
  line.Straight(100, {0, 0, 5.0f});
  line.Make<SpawnPoint>(40).Direction = true;
  Route& route = UseRoute(line);
  assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
  auto spawner = assets->Load<TrainSpawner>(GetParam());
  ASSERT_NE(spawner, nullptr);
  auto* train = dynamic_cast<PlayerTrain*>(spawner->CreateTrain(SpawnPointAt(route, 40)));
  ASSERT_NE(train, nullptr);
  t.Frames(2);
  // Any message that mentions a train prefab fails the test, whatever its severity.
  for (const engine::LogMessage& message : log.Messages())
    EXPECT_EQ(message.text.find("prefabs/trains"), std::string::npos) << message.text;

  for (Wagon* wagon : train->Wagons)
    EXPECT_NE(wagon->GetGameObject().GetComponentInChildren<TrainLighting>(true), nullptr);
  engine::GameObject& head = train->ActiveHeadWagon->GetGameObject();
  auto* sound = head.GetComponent<SoundSystem>();
  ASSERT_NE(sound, nullptr);
  // The cast is needed because the train holds its horn through the interface, whose address
  // inside the object can differ from that of the sound system itself.
  EXPECT_EQ(train->ActiveHorn.Get(), static_cast<ITrainHorn*>(sound));
  std::vector<engine::AudioSource*> sources = {
      sound->SwitchSound.Get(),         sound->ARSBeeperSound.Get(),  sound->CompressorSound.Get(),
      sound->PneumaticSbrosSound.Get(), sound->BrakeSqealSound.Get(), sound->HornSound.Get()};
  for (const auto* bank : {&sound->EngineSounds, &sound->EngineOffSounds, &sound->RunSounds,
                           &sound->OborotSounds, &sound->AngleSounds}) {
    // An empty bank would add nothing to the list and pass the loop below unnoticed.
    EXPECT_FALSE(bank->Sounds.empty());
    for (const auto& part : bank->Sounds) sources.push_back(part.Source.Get());
  }
  for (const engine::AudioSource* source : sources) {
    ASSERT_NE(source, nullptr);
    EXPECT_NE(source->GetClip(), nullptr) << source->GetGameObject().GetName();
  }
  if (train->TrainType == TrainType::Type_81_71) {
    EXPECT_NE(head.GetComponentInChildren<Systems::Indication>(), nullptr);
    auto* ars = head.GetComponentInChildren<ARS_FLARS_Visual>();
    ASSERT_NE(ars, nullptr);
    EXPECT_EQ(ars->ArsFlarsLamps.size(), 6u);
    EXPECT_NE(ars->CurrentArsCodeText.Get(), nullptr);
    auto* sign = head.GetComponentInChildren<Systems_717::LastStation>();
    ASSERT_NE(sign, nullptr);
    EXPECT_NE(sign->DestinationObject->GetMaterialInSlot(0), nullptr);
  } else {
    auto* screen = head.GetComponentInChildren<Indication_M110>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->_alsCodes.size(), 6u);
    EXPECT_NE(screen->_brakeCylinderNeedle.Get(), nullptr);
    auto* sign = head.GetComponentInChildren<LastStation_M110>();
    ASSERT_NE(sign, nullptr);
    // The number is padded to three digits: route 7 has to read 007.
    EXPECT_EQ(sign->_routeNumber->GetText(), engine::Format("{0:000}", train->RouteNumber));
  }
}

INSTANTIATE_TEST_SUITE_P(BothModels, AuthoredCabTest,
                         ::testing::Values("trains/81-717_Arcade.json", "trains/M110_Arcade.json"));

}  // namespace
