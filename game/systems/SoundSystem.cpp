/*
 * Turns the train's speed, controller position, pneumatic state and zone flags into volumes,
 * pitches and play or stop calls on the cab's audio sources, once per frame. Start finds the
 * wagon, its train and the interfaces on the train's root object; Update reads them and passes the
 * speed on to the cross-faded sounds and the helpers that need it. The hiss, compressor and squeal
 * use tweens that run on across frames, so flags and a stored handle keep a running fade from
 * being begun again. The clatter and the beeper are set directly each frame, and the horn methods
 * act at once, apart from Update.
 */
#include "game/systems/SoundSystem.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "engine/tween/TweenManager.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"
#include "game/core/ITrainPneumatic.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::SoundSystem, "Kovrail.SoundSystem", void)

namespace Kovrail {

namespace {

// Brake release hiss: a quick swell, a pitch peak, then a slow settle (seconds, pitch).
constexpr float kReleaseVolume = 1.2f;
constexpr float kReleasePeakPitch = 1.7f;
constexpr float kReleaseRiseSeconds = 0.2f;
constexpr float kReleaseSettleSeconds = 1.0f;
constexpr float kReleaseFadeOutSeconds = 1.0f;
// Compressor spin-up and run-down.
constexpr float kCompressorIdlePitch = 0.3f;
constexpr float kCompressorVolumeSeconds = 2.5f;
constexpr float kCompressorPitchSeconds = 3.0f;
// Brake squeal: heard while the brakes bite below this speed band, km/h.
constexpr float kSquealMinSpeed = 0.3f;
constexpr float kSquealMaxSpeed = 8.0f;
constexpr float kSquealRiseSeconds = 0.2f;
constexpr float kSquealFallSeconds = 0.5f;
// Switch clatter: silent up to 10 km/h, full volume from 25 km/h; pitch 0.3 to 1.2 km/h 10..80.
constexpr float kSwitchSilentSpeed = 10.0f;
constexpr float kSwitchVolumeSpan = 15.0f;
constexpr float kSwitchPitchSpan = 70.0f;
constexpr float kSwitchMinPitch = 0.3f;
constexpr float kSwitchPitchRange = 0.9f;
// Beeper volume and its rates, per second.
constexpr float kBeeperVolume = 0.8f;
// From silence the beeper needs 0.8 / 1.0 = 0.8 s to reach its volume, and 0.8 / 4.0 = 0.2 s to
// fall silent again.
constexpr float kBeeperRise = 1.0f;
constexpr float kBeeperFall = 4.0f;

// A source's volume fade is known by the source's address and its pitch fade by the address
// one byte into it, so that starting one kills only the earlier fade of the same value.
engine::TweenId VolumeFade(const engine::AudioSource& source) { return {&source}; }
// The shifted address is only a key to compare; nothing here reads through it.
engine::TweenId PitchFade(const engine::AudioSource& source) {
  return {static_cast<const void*>(reinterpret_cast<const char*>(&source) + 1)};
}

// The earlier volume fade is killed first, since two live fades would both write the volume. The
// lambdas hold the source by reference, so the link to its alive token is what keeps the fade from
// outliving it.
engine::Tweener<float> FadeVolume(engine::AudioSource& source, float to, float seconds,
                                  engine::Ease ease) {
  auto& tweens = source.GetWorld().GetService<engine::TweenManager>();
  tweens.Kill(VolumeFade(source));
  return tweens
      .To<float>([&source] { return source.GetVolume(); },
                 [&source](float value) { source.SetVolume(value); }, to, seconds)
      .SetEase(ease)
      .SetId(VolumeFade(source))
      .SetLink(source.AliveToken());
}

// Same scheme as FadeVolume under the pitch key, so a volume fade and a pitch fade can run on one
// source side by side.
engine::Tweener<float> FadePitch(engine::AudioSource& source, float to, float seconds,
                                 engine::Ease ease) {
  auto& tweens = source.GetWorld().GetService<engine::TweenManager>();
  tweens.Kill(PitchFade(source));
  return tweens
      .To<float>([&source] { return source.GetPitch(); },
                 [&source](float value) { source.SetPitch(value); }, to, seconds)
      .SetEase(ease)
      .SetId(PitchFade(source))
      .SetLink(source.AliveToken());
}

// Present and switched on: an authored source that is disabled stays out of the mix.
engine::AudioSource* Usable(const engine::Ref<engine::AudioSource>& ref) {
  engine::AudioSource* source = ref.Get();
  return source && source->IsEnabled() ? source : nullptr;
}

}  // namespace

// Only the authored sounds are listed; the wagon, the train and the three interfaces are looked up
// in Start.
void SoundSystem::Reflect(engine::TypeBuilder<SoundSystem>& type) {
  type.Field("EngineSounds", &SoundSystem::EngineSounds)
      .Field("EngineOffSounds", &SoundSystem::EngineOffSounds)
      .Field("RunSounds", &SoundSystem::RunSounds)
      .Field("OborotSounds", &SoundSystem::OborotSounds)
      .Field("AngleSounds", &SoundSystem::AngleSounds)
      .Field("SwitchSound", &SoundSystem::SwitchSound)
      .Field("ARSBeeperSound", &SoundSystem::ARSBeeperSound)
      .Field("CompressorSound", &SoundSystem::CompressorSound)
      .Field("PneumaticSbrosSound", &SoundSystem::PneumaticSbrosSound)
      .Field("BrakeSqealSound", &SoundSystem::BrakeSqealSound)
      .Field("HornSound", &SoundSystem::HornSound);
}

// The interfaces sit on the train's root object, not on this cab. Without a head wagon or a train
// the references stay empty and Update returns early.
void SoundSystem::Start() {
  Wagon = GetGameObject().GetComponent<HeadWagon>();
  Train = Wagon ? Wagon->Train() : nullptr;
  if (BaseTrain* train = Train.Get()) {
    engine::GameObject& root = train->GetGameObject();
    Controller = root.GetComponent<Systems::ITrainController>();
    ARS = root.GetComponent<Systems::ITrainARS>();
    Pneumatic = root.GetComponent<ITrainPneumatic>();
  }
  // Building both stop callbacks here spares the first fade-out the allocation.
  if (engine::AudioSource* hiss = PneumaticSbrosSound.Get())
    StopAtEnd(m_releaseStop, *hiss, &SoundSystem::m_releaseFadingOut);
  if (engine::AudioSource* compressor = CompressorSound.Get())
    StopAtEnd(m_compressorStop, *compressor, &SoundSystem::m_compressorStopping);
}

// Returns the stored callback while the source is the same and rebuilds it when another source is
// given. The member pointer selects which flag is cleared, so the hiss and the compressor share
// this code.
const engine::TweenCallback& SoundSystem::StopAtEnd(StopAtFadeEnd& stop,
                                                    engine::AudioSource& source,
                                                    bool SoundSystem::*fadeRunning) {
  if (stop.source == &source) return stop.callback;
  stop.source = &source;
  // The fade is linked to the source, so the source is there when this runs; this component
  // may be gone by then.
  stop.callback = std::make_shared<const std::function<void()>>(
      [this, alive = AliveToken(), &source, fadeRunning] {
        // The source is stopped whether or not this component still exists; only the flag needs
        // the component, hence the check after it.
        source.Stop();
        if (!alive.expired()) this->*fadeRunning = false;
      });
  return stop.callback;
}

void SoundSystem::Update() {
  const HeadWagon* wagon = Wagon.Get();
  const BaseTrain* train = Train.Get();
  // Only the driven cab is heard; the other keeps its sources as they were last set.
  if (!wagon || !train || !wagon->IsEnabled()) return;
  const float speed = train->Speed;
  const Systems::ITrainController* controller = Controller.Get();
  // A missing controller counts as position 0, so the coasting sound is chosen over the motors.
  const int position = controller ? controller->Position() : 0;

  EngineSounds.Calculate(speed, position != 0, 1.0f);
  EngineOffSounds.Calculate(speed, position == 0, 1.0f);
  RunSounds.Calculate(speed, true, 1.0f);
  OborotSounds.Calculate(speed, TrainAtOborot, 1.0f);
  AngleSounds.Calculate(speed, TrainAtAngle, 1.0f);

  UpdateBrakeRelease();
  UpdateCompressor();
  UpdateBrakeSqueal(speed);
  // Without an ARS the flag keeps its last value.
  if (const Systems::ITrainARS* ars = ARS.Get()) ARSBeeperEnabled = ars->IsOverspeeding();
  UpdateSwitch(speed);
  UpdateBeeper();
}

// The hiss starts only from silence and begins to fade once the brakes are neither releasing nor
// charging. A release that returns during the fade-out lets the fade finish; the next frame that
// finds the source stopped and the release still on starts the hiss afresh.
void SoundSystem::UpdateBrakeRelease() {
  engine::AudioSource* hiss = Usable(PneumaticSbrosSound);
  const ITrainPneumatic* pneumatic = Pneumatic.Get();
  if (!hiss || !pneumatic) return;
  if (pneumatic->BrakeRelease() && !hiss->IsPlaying()) {
    m_releaseFadingOut = false;
    hiss->Play();
    // The swell rises from whatever volume the source has, which is 0 after a completed fade-out.
    FadeVolume(*hiss, kReleaseVolume, kReleaseRiseSeconds, engine::Ease::InExpo);
    // The settle is chained to the end of the rise because both use the pitch key: started at
    // once, it would kill the rise. The pitch peaks at 1.7 after 0.2 s and is back at 1.0 about
    // 1.2 s after the start.
    FadePitch(*hiss, kReleasePeakPitch, kReleaseRiseSeconds, engine::Ease::InSine)
        .OnComplete(
            [hiss] { FadePitch(*hiss, 1.0f, kReleaseSettleSeconds, engine::Ease::OutSine); });
  } else if (hiss->IsPlaying() && !pneumatic->BrakeRelease() && !pneumatic->BrakeCharge() &&
             !m_releaseFadingOut) {
    // Started once: a fade restarted every frame would never reach its end and stop.
    m_releaseFadingOut = true;
    // Stopping the source at the end of the fade is what lets a later release pass the IsPlaying
    // test above.
    FadeVolume(*hiss, 0.0f, kReleaseFadeOutSeconds, engine::Ease::OutQuad)
        .OnComplete(StopAtEnd(m_releaseStop, *hiss, &SoundSystem::m_releaseFadingOut));
  }
}

// Acts only on a change: running but silent starts the spin-up, playing but no longer running
// starts the run-down. If the compressor comes on again during the run-down, that completes first
// and a later frame starts the spin-up.
void SoundSystem::UpdateCompressor() {
  engine::AudioSource* compressor = Usable(CompressorSound);
  const ITrainPneumatic* pneumatic = Pneumatic.Get();
  if (!compressor || !pneumatic) return;
  if (pneumatic->CompressorRunning() && !compressor->IsPlaying()) {
    m_compressorStopping = false;
    // Both values are reset before Play so that the spin-up begins silent and low, whatever the
    // last run left behind.
    compressor->SetVolume(0.0f);
    compressor->SetPitch(kCompressorIdlePitch);
    compressor->Play();
    FadeVolume(*compressor, 1.0f, kCompressorVolumeSeconds, engine::Ease::InSine);
    FadePitch(*compressor, 1.0f, kCompressorPitchSeconds, engine::Ease::InSine);
  } else if (!pneumatic->CompressorRunning() && compressor->IsPlaying() && !m_compressorStopping) {
    m_compressorStopping = true;
    // These fades replace a spin-up still in progress and go down from the values it had reached.
    FadeVolume(*compressor, 0.0f, kCompressorVolumeSeconds, engine::Ease::OutSine);
    // The stop hangs on the pitch fade because it is the longer one: the volume is at 0 after 2.5
    // s, the pitch arrives after 3.0 s.
    FadePitch(*compressor, kCompressorIdlePitch, kCompressorPitchSeconds, engine::Ease::OutSine)
        .OnComplete(StopAtEnd(m_compressorStop, *compressor, &SoundSystem::m_compressorStopping));
  }
}

void SoundSystem::UpdateBrakeSqueal(float speed) {
  engine::AudioSource* squeal = Usable(BrakeSqealSound);
  const ITrainPneumatic* pneumatic = Pneumatic.Get();
  if (!squeal) return;
  // Both limits are exclusive, and without pneumatics the squeal fades out. Charging brakes at 5
  // km/h aim for volume 1 within 0.2 s; at 9 km/h the aim is 0 within 0.5 s.
  const bool biting =
      speed > kSquealMinSpeed && speed < kSquealMaxSpeed && pneumatic && pneumatic->BrakeCharge();
  const float target = biting ? 1.0f : 0.0f;
  const float seconds = biting ? kSquealRiseSeconds : kSquealFallSeconds;
  // The stored fade writes to the source it was made for, so it is reused only while the reference
  // still names that source. Otherwise, or when Restart returns false, a new fade is made.
  if (m_squealFadeSource == squeal && m_squealFade.Restart(target, seconds)) return;
  m_squealFade = FadeVolume(*squeal, target, seconds, engine::Ease::OutQuad);
  m_squealFadeSource = squeal;
}

void SoundSystem::UpdateSwitch(float speed) {
  engine::AudioSource* clatter = SwitchSound.Get();
  if (!clatter) return;
  // A switch met while the clatter still sounds is not heard again.
  if (clatter->IsPlaying()) TrainAtSwitch = false;
  // While the source is disabled and silent the flag stays set, so the clatter is heard once the
  // source is enabled.
  if (clatter->IsEnabled() && TrainAtSwitch && !clatter->IsPlaying()) {
    clatter->Play();
    TrainAtSwitch = false;
  }
  if (!clatter->IsPlaying()) return;
  const float overSilent = speed - kSwitchSilentSpeed;
  // At 16 km/h the volume is 6 / 15 = 0.4. At 45 km/h the pitch is 0.3 + 0.9 * 35 / 70 = 0.75.
  clatter->SetVolume(overSilent / kSwitchVolumeSpan);
  clatter->SetPitch(kSwitchMinPitch +
                    kSwitchPitchRange * std::clamp(overSilent / kSwitchPitchSpan, 0.0f, 1.0f));
}

void SoundSystem::UpdateBeeper() {
  engine::AudioSource* beeper = ARSBeeperSound.Get();
  if (!beeper) return;
  // Scaling by the frame time keeps the fade's duration independent of the frame rate.
  const float step = engine::Time::DeltaTime() * (ARSBeeperEnabled ? kBeeperRise : kBeeperFall);
  beeper->SetVolume(engine::MathUtils::MoveTowards(beeper->GetVolume(),
                                                   ARSBeeperEnabled ? kBeeperVolume : 0.0f, step));
}

float SoundSystem::HornVolume() const {
  const engine::AudioSource* horn = HornSound.Get();
  return horn ? horn->GetVolume() : 0.0f;
}

void SoundSystem::SetHornVolume(float volume) {
  if (engine::AudioSource* horn = HornSound.Get()) horn->SetVolume(volume);
}

// A call while the horn already sounds does not start it over, so it may be repeated while the
// horn is held.
void SoundSystem::PlayHorn() {
  engine::AudioSource* horn = HornSound.Get();
  if (horn && !horn->IsPlaying()) horn->Play();
}

void SoundSystem::StopHorn() {
  if (engine::AudioSource* horn = HornSound.Get()) horn->Stop();
}

}  // namespace Kovrail
