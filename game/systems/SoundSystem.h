#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tweener.h"
#include "game/core/ITrainHorn.h"
#include "game/core/ITrainSoundZones.h"
#include "game/systems/CrossFadedSound.h"

namespace engine {
class AudioSource;
}

namespace Kovrail {

class BaseTrain;
class HeadWagon;
class ITrainPneumatic;
namespace Systems {
class ITrainARS;
class ITrainController;
}  // namespace Systems

// The sound of a train, heard from the head wagon whose cab is driven: motors, coasting,
// rolling, turnouts, curves, turnaround sections, the compressor, the brake release hiss,
// brake squeal, the overspeed beeper, switches and the horn.
class SoundSystem : public engine::Behaviour, public ITrainHorn, public ITrainSoundZones {
  KOVRAIL_TYPE(SoundSystem)

  Systems::CrossFadedSound EngineSounds;     // traction motors, while the controller is off 0
  Systems::CrossFadedSound EngineOffSounds;  // while the controller is at 0
  Systems::CrossFadedSound RunSounds;        // rolling, always
  Systems::CrossFadedSound OborotSounds;     // while TrainAtOborot
  Systems::CrossFadedSound AngleSounds;      // while TrainAtAngle
  engine::Ref<engine::AudioSource> SwitchSound;
  // Loops from the start; only its volume is driven.
  engine::Ref<engine::AudioSource> ARSBeeperSound;
  engine::Ref<engine::AudioSource> CompressorSound;
  engine::Ref<engine::AudioSource> PneumaticSbrosSound;
  // Loops from the start; only its volume is driven.
  engine::Ref<engine::AudioSource> BrakeSqealSound;
  engine::Ref<engine::AudioSource> HornSound;
  engine::Ref<BaseTrain> Train;
  engine::Ref<HeadWagon> Wagon;
  engine::Ref<Systems::ITrainController> Controller;
  engine::Ref<Systems::ITrainARS> ARS;
  engine::Ref<ITrainPneumatic> Pneumatic;
  bool ARSBeeperEnabled = false;
  // Set by the route points; the switch flag is cleared here once its sound plays.
  bool TrainAtSwitch = false;
  bool TrainAtOborot = false;
  bool TrainAtAngle = false;

  void Start() override;
  void Update() override;

  // The horn, as the train plays it.
  float HornVolume() const override;
  void SetHornVolume(float volume) override;
  void PlayHorn() override;
  void StopHorn() override;

  // The sound zones, as the route points switch them.
  void SetTrainAtSwitch() override { TrainAtSwitch = true; }
  void SetTrainAtAngle(bool value) override { TrainAtAngle = value; }
  void SetTrainAtOborot(bool value) override { TrainAtOborot = value; }

 private:
  void UpdateBrakeRelease();
  void UpdateCompressor();
  void UpdateBrakeSqueal(float speed);
  void UpdateSwitch(float speed);
  void UpdateBeeper();

  // What a fade-out does at its end: stops its source and clears the flag of the running fade.
  // Built once per source, so that handing it to each fade allocates nothing.
  struct StopAtFadeEnd {
    const engine::AudioSource* source = nullptr;
    engine::TweenCallback callback;
  };
  const engine::TweenCallback& StopAtEnd(StopAtFadeEnd& stop, engine::AudioSource& source,
                                         bool SoundSystem::*fadeRunning);

  // The fades below were started once and are still running.
  bool m_releaseFadingOut = false;
  bool m_compressorStopping = false;
  StopAtFadeEnd m_releaseStop;
  StopAtFadeEnd m_compressorStop;
  // The squeal's volume fade, aimed anew every frame: restarted rather than made again.
  engine::Tweener<float> m_squealFade;
  const engine::AudioSource* m_squealFadeSource = nullptr;
};

}  // namespace Kovrail
