/*
 * Drives audio sources frame by frame on a null device and checks their position, voices, start
 * events and volume. A test sets up the shared speaker, steps the world, then reads the outcome
 * from the source, the audio system or the device. At 60 frames per second a duration becomes an
 * exact frame count, so the expected numbers below are seconds of clip left, divided by pitch,
 * times 60. The last tests turn to volume over distance and to the warning about surplus
 * listeners.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// Silent mono clip at 1 kHz.
std::shared_ptr<AudioClip> Clip(double seconds, const char* name = "clip") {
  // At 1 kHz a sample is a millisecond: 0.25 s gives 250 zeroed samples.
  return std::make_shared<AudioClip>(
      name, 1, 1000, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000)));
}

// A world at 60 frames per second with one speaker (playOnAwake off) and a listener.
struct Speaker : testing_support::TestWorld {
  // The object is inactive while the source is added, because a new source has playOnAwake on and
  // would otherwise wake before it is switched off.
  Speaker() {
    GameObject* object = Create("Speaker");
    object->SetActive(false);
    source = object->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    object->SetActive(true);
    Create("Ears")->AddComponent<AudioListener>();
  }
  AudioSystem& Sound() { return world.GetService<AudioSystem>(); }
  // The cast is unchecked, so a test may only swap in another NullAudioDevice.
  NullAudioDevice& Device() { return static_cast<NullAudioDevice&>(Sound().GetDevice()); }
  // Frames run until the source falls silent (at most `limit`).
  int FramesUntilSilent(int limit = 2000) {
    // Gives 0 if the source is silent already and `limit` if it never ends. One-shots count as
    // playing too, so the result covers the longest sound of the source.
    int frames = 0;
    while (source->IsPlaying() && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }
  // Belongs to its object in the world; not to be used once that object is destroyed.
  AudioSource* source;
};

TEST(AudioSource, ClipPlaysForItsLengthOverPitchInRealTime) {
  struct Case {
    float pitch;
    float timeScale;
    int frames;
  };
  // A 4 s clip: 240 frames at pitch 1, half at pitch 2, twice at 0.5; the time scale does not
  // slow sound.
  for (Case c : {Case{1, 1, 240}, Case{2, 1, 120}, Case{0.5f, 1, 480}, Case{1, 0, 240},
                 Case{1, 0.25f, 240}}) {
    Speaker t;
    t.world.MutableTime().timeScale = c.timeScale;
    t.source->SetClip(Clip(4));
    t.source->SetPitch(c.pitch);
    t.source->Play();
    EXPECT_TRUE(t.source->IsPlaying());
    EXPECT_EQ(t.FramesUntilSilent(), c.frames) << "pitch " << c.pitch << " scale " << c.timeScale;
    // A clip that runs out rewinds, as Stop does.
    EXPECT_EQ(t.source->GetTime(), 0.0);
    // Counts real seconds of sound, not clip position: the 4 s clip at pitch 2 adds only 2.
    EXPECT_NEAR(t.source->GetSecondsPlayed(), c.frames / 60.0, 1e-4);
    EXPECT_EQ(t.source->GetPlayCount(), 1);
  }
}

TEST(AudioSource, WithoutClipOrWhileDisabledNothingPlays) {
  LogCapture log;
  Speaker t;
  int started = 0;
  auto subscription = t.Sound().SourceStarted().Subscribe([&](AudioSource&) { ++started; });
  t.source->Play();
  EXPECT_FALSE(t.source->IsPlaying());
  // A Play without a clip is dropped, not kept for later, so further frames change nothing.
  t.Frames(3);
  EXPECT_FALSE(t.source->IsPlaying());

  t.source->SetClip(Clip(1));
  t.source->SetEnabled(false);
  t.source->Play();
  EXPECT_FALSE(t.source->IsPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can not play a disabled audio source on 'Speaker'"));
  // Neither refused Play may raise the event or be counted.
  EXPECT_EQ(started, 0);
  EXPECT_EQ(t.source->GetPlayCount(), 0);
  EXPECT_EQ(t.Device().PlayingVoiceCount(), 0u);
}

TEST(AudioSource, LoopingWrapsUntilLoopIsTurnedOff) {
  Speaker t;
  t.source->SetClip(Clip(4));
  t.source->SetLoop(true);
  t.source->Play();
  t.Frames(300);  // 5 s
  EXPECT_TRUE(t.source->IsPlaying());
  // 5 s into a 4 s loop is 1 s into the second round, which leaves 3 s, or 180 frames, once
  // looping is off.
  EXPECT_NEAR(t.source->GetTime(), 1.0, 1e-4);
  t.source->SetLoop(false);
  EXPECT_EQ(t.FramesUntilSilent(), 180) << "plays out the current round";
}

TEST(AudioSource, StopRewindsAndPlayRestarts) {
  Speaker t;
  t.source->SetClip(Clip(4));
  t.source->Play();
  t.Frames(60);
  EXPECT_NEAR(t.source->GetTime(), 1.0, 1e-4);
  t.source->Stop();
  EXPECT_FALSE(t.source->IsPlaying());
  EXPECT_EQ(t.source->GetTime(), 0.0);
  // A stopped source must not creep forward as frames pass.
  t.Frames(10);
  EXPECT_EQ(t.source->GetTime(), 0.0);

  t.source->Play();
  t.Frames(120);
  t.source->Play();  // again while playing: from the start
  EXPECT_EQ(t.source->GetTime(), 0.0);
  EXPECT_EQ(t.FramesUntilSilent(), 240);
  // The restart of a playing source counts as a play of its own, unlike a resume after Pause.
  EXPECT_EQ(t.source->GetPlayCount(), 3);
}

TEST(AudioSource, PlayPositionCanBeSetBeforeAndDuringPlay) {
  Speaker t;
  t.source->SetTime(2.0);
  EXPECT_EQ(t.source->GetTime(), 0.0) << "no clip, no position";

  t.source->SetClip(Clip(4));
  t.source->SetTime(3.0);  // the door sound played from its tail
  EXPECT_EQ(t.source->GetTime(), 3.0);
  t.source->Play();
  // 1 s of the clip is left after 3.0, hence 60 frames.
  EXPECT_EQ(t.FramesUntilSilent(), 60);

  t.source->SetTime(9.0);
  EXPECT_EQ(t.source->GetTime(), 4.0) << "clamped to the clip";
  t.source->SetTime(0.5);
  t.source->Play();
  t.Frames(30);
  // 0.5 s start plus 30 frames.
  EXPECT_NEAR(t.source->GetTime(), 1.0, 1e-4);
  // Moves the voice that is already sounding: from 3.5 only 0.5 s, or 30 frames, remain.
  t.source->SetTime(3.5);
  EXPECT_EQ(t.FramesUntilSilent(), 30);

  // A new clip forgets the position and stops the old one.
  t.source->Play();
  t.source->SetClip(Clip(2, "other"));
  EXPECT_FALSE(t.source->IsPlaying());
  EXPECT_EQ(t.source->GetTime(), 0.0);
}

TEST(AudioSource, PauseHoldsThePositionAndPlayResumes) {
  Speaker t;
  t.source->SetClip(Clip(4));
  t.source->Play();
  t.Frames(60);
  t.source->Pause();
  EXPECT_FALSE(t.source->IsPlaying());
  EXPECT_TRUE(t.source->IsPaused());
  t.Frames(120);
  // Neither the position nor the seconds played may grow during the 120 paused frames.
  EXPECT_NEAR(t.source->GetTime(), 1.0, 1e-4);
  EXPECT_NEAR(t.source->GetSecondsPlayed(), 1.0, 1e-4);

  t.source->UnPause();
  t.Frames(60);
  EXPECT_NEAR(t.source->GetTime(), 2.0, 1e-4);
  t.source->Pause();
  t.source->Play();  // resumes, does not restart
  EXPECT_NEAR(t.source->GetTime(), 2.0, 1e-4);
  EXPECT_EQ(t.source->GetPlayCount(), 1);
  // Resumed at 2 s of 4, so 120 frames are left.
  EXPECT_EQ(t.FramesUntilSilent(), 120);
}

TEST(AudioSource, PausedListenerHoldsEverySoundThatDoesNotIgnoreIt) {
  Speaker t;
  GameObject* menu = t.Create("Menu");
  auto* click = menu->AddComponent<AudioSource>();
  // Sets this source apart from the listener's pause, so it serves as the control: it runs on
  // while the other is held.
  click->SetIgnoreListenerPause(true);
  t.source->SetClip(Clip(4));
  click->SetClip(Clip(4));
  t.source->Play();
  click->Play();
  t.Frames(60);

  AudioListener::SetPaused(true);
  EXPECT_TRUE(AudioListener::IsPaused());
  t.Frames(120);
  // Unlike the source's own Pause, a listener pause leaves IsPlaying true, so code waiting for the
  // end of a sound keeps waiting.
  EXPECT_TRUE(t.source->IsPlaying()) << "held, not stopped";
  EXPECT_NEAR(t.source->GetTime(), 1.0, 1e-4);
  // 60 frames before the pause and 120 during it make 3 s.
  EXPECT_NEAR(click->GetTime(), 3.0, 1e-4);
  EXPECT_EQ(t.Device().PlayingVoiceCount(), 1u);

  // Started while the listener is paused: held at its start.
  auto* late = t.Create("Late")->AddComponent<AudioSource>();
  late->SetClip(Clip(1));
  late->SetTime(0.25);
  late->Play();
  // A one-shot started now is held as well. It is over long before the clip, so it does not
  // lengthen the final count.
  t.source->PlayOneShot(Clip(1, "shot"));
  t.Frames(30);
  EXPECT_TRUE(late->IsPlaying());
  EXPECT_NEAR(late->GetTime(), 0.25, 1e-4);

  AudioListener::SetPaused(false);
  t.Frames(45);
  EXPECT_FALSE(late->IsPlaying()) << "0.75 s left, 0.75 s played";
  EXPECT_NEAR(t.source->GetTime(), 1.75, 1e-4);
  // 2.25 s of the clip are left.
  EXPECT_EQ(t.FramesUntilSilent(), 135);
}

TEST(AudioSource, OneShotsOverlapAndEndAfterTheirLengthOverPitch) {
  Speaker t;
  std::vector<std::string> shots;
  auto subscription = t.Sound().OneShotStarted().Subscribe(
      [&](AudioSource&, const AudioClip& clip) { shots.push_back(clip.GetName()); });
  // Pitch shortens one-shots too: the click lasts 30 frames and the clack 60, so 30 remain after
  // the first 30.
  t.source->SetPitch(2);
  t.source->PlayOneShot(Clip(1, "click"));
  t.source->PlayOneShot(Clip(2, "clack"), 0.5f);
  EXPECT_TRUE(t.source->IsPlaying());
  EXPECT_FALSE(t.source->GetVoice()) << "one-shots leave the clip's voice alone";
  t.Frames(30);
  EXPECT_TRUE(t.source->IsPlaying());
  EXPECT_EQ(t.Device().PlayingVoiceCount(), 1u) << "the 1 s click ended after 0.5 s";
  EXPECT_EQ(t.FramesUntilSilent(), 30);
  // Counts one-shots started, not those still sounding; both have ended here.
  EXPECT_EQ(t.source->GetOneShotCount(), 2);
  EXPECT_EQ(shots, (std::vector<std::string>{"click", "clack"}));

  // Over a playing clip, and ended by Stop with it.
  t.source->SetPitch(1);
  t.source->SetClip(Clip(4));
  t.source->Play();
  t.source->PlayOneShot(Clip(1, "click"));
  t.Frames(30);
  EXPECT_NEAR(t.source->GetTime(), 0.5, 1e-4) << "the clip is not disturbed";
  t.source->Stop();
  EXPECT_FALSE(t.source->IsPlaying());
  EXPECT_EQ(t.Device().PlayingVoiceCount(), 0u);

  // A burst beyond the limit ends the oldest.
  for (int i = 0; i < 12; ++i) t.source->PlayOneShot(Clip(1, "step"));
  EXPECT_EQ(t.Device().PlayingVoiceCount(), AudioSource::kMaxOneShots);

  LogCapture log;
  t.source->PlayOneShot(std::shared_ptr<AudioClip>());
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "PlayOneShot was called with a null AudioClip on 'Speaker'"));
}

TEST(AudioSource, VolumeAndPitchChangesApplyMidPlay) {
  Speaker t;
  t.source->SetClip(Clip(4));
  t.source->Play();
  t.Frames(60);
  // 3 s at pitch 3 last 1 s, or 60 frames.
  t.source->SetPitch(3);  // the remaining 3 s of clip in 1 s
  EXPECT_EQ(t.FramesUntilSilent(), 60);

  t.source->SetVolume(0.5f);
  t.source->Play();
  t.Frame();
  // Looks the voice up anew on each call and falls back to default settings if the device no
  // longer knows it. A frame runs before each look, so a change has until the end of that frame to
  // reach the device.
  auto settings = [&] {
    const NullAudioDevice::Voice* voice = t.Device().Find(t.source->GetVoice());
    return voice ? voice->settings : VoiceSettings{};
  };
  EXPECT_FLOAT_EQ(settings().gain, 0.5f);
  EXPECT_FLOAT_EQ(settings().pitch, 3.0f);
  // From here the source is muted with a one-shot on top; the volume it was given must survive,
  // since unmuting brings the gain back to 1.
  t.source->SetVolume(7);
  t.source->SetMute(true);
  t.source->PlayOneShot(Clip(1), 0.5f);
  t.Frame();
  EXPECT_EQ(t.source->GetVolume(), 1.0f) << "volume is clamped to [0, 1]";
  EXPECT_EQ(settings().gain, 0.0f) << "muted";
  EXPECT_TRUE(t.source->IsPlaying()) << "a muted source keeps playing";
  t.source->SetMute(false);
  t.Frame();
  EXPECT_FLOAT_EQ(settings().gain, 1.0f);

  AudioListener::SetVolume(0.25f);
  t.Frame();
  EXPECT_FLOAT_EQ(t.Device().Listener().gain, 0.25f) << "the master volume is the listener's";
  // Source volume 1 times listener volume 0.25.
  EXPECT_FLOAT_EQ(t.Sound().GetAudibleVolume(*t.source), 0.25f);
}

TEST(AudioSource, DestroyingAPlayingSourceFreesItsVoices) {
  Speaker t;
  int started = 0;
  auto subscription = t.Sound().SourceStarted().Subscribe([&](AudioSource&) { ++started; });
  std::weak_ptr<AudioClip> watched;
  {
    // The local pointer ends with this block, leaving the clip to the source and its voice. That
    // lets the weak pointer show below whether either still holds on to it.
    auto clip = Clip(4);
    watched = clip;
    t.source->SetClip(clip);
  }
  // A looping clip would never end by itself, so silence after the frame can only come from the
  // destruction.
  t.source->SetLoop(true);
  t.source->Play();
  t.source->PlayOneShot(Clip(2));
  t.Frames(10);
  EXPECT_EQ(t.Device().PlayingVoiceCount(), 2u);

  t.world.Destroy(&t.source->GetGameObject());
  t.Frame();
  EXPECT_EQ(t.Device().PlayingVoiceCount(), 0u);
  EXPECT_TRUE(t.Sound().GetSources().empty());
  EXPECT_TRUE(watched.expired()) << "nothing keeps the clip once its source is gone";
  t.Frames(10);
  // The one-shot does not raise SourceStarted, and nothing starts again after the source is gone.
  EXPECT_EQ(started, 1);

  // Disabled and enabled again, a playOnAwake source starts over.
  GameObject* ambient = t.Create("Ambient");
  // Inactive until the clip and loop are set, so that waking finds something to play.
  ambient->SetActive(false);
  auto* station = ambient->AddComponent<AudioSource>();
  station->SetClip(Clip(4));
  station->SetLoop(true);
  ambient->SetActive(true);
  EXPECT_TRUE(station->IsPlaying()) << "playOnAwake";
  t.Frames(60);
  station->SetEnabled(false);
  EXPECT_FALSE(station->IsPlaying());
  station->SetEnabled(true);
  EXPECT_TRUE(station->IsPlaying());
  // Back at 0, not at the 1 s reached before it was disabled.
  EXPECT_EQ(station->GetTime(), 0.0);
}

TEST(AudioSource, PlaysOnWhenTheDeviceIsReplaced) {
  Speaker t;
  t.source->SetClip(Clip(4));
  t.source->Play();
  t.source->PlayOneShot(Clip(2));
  t.Frames(60);
  t.Sound().SetDevice(std::make_unique<NullAudioDevice>());
  // Both the clip and the one-shot must get a voice on the new device. The clip goes on from 1 s,
  // so 3 s, or 180 frames, are left.
  EXPECT_EQ(t.Device().PlayingVoiceCount(), 2u);
  EXPECT_NEAR(t.source->GetTime(), 1.0, 1e-4);
  EXPECT_EQ(t.FramesUntilSilent(), 180);
}

// Each frame goes only through the sources that started something: ones that fell silent,
// were switched off and on, or started again must all still be followed to their end.
TEST(AudioSource, SourcesThatFellSilentAreFollowedAgainWhenTheyRestart) {
  Speaker t;
  GameObject* other = t.Create("Other");
  AudioSource* second = other->AddComponent<AudioSource>();
  second->SetPlayOnAwake(true);
  second->SetClip(Clip(0.5));
  t.source->SetClip(Clip(0.25));

  t.source->Play();
  second->Play();
  EXPECT_EQ(t.FramesUntilSilent(), 15);
  // 45 frames in all, past the 30 that the second clip lasts, so both sources are silent before
  // the restarts.
  t.Frames(30);
  EXPECT_FALSE(second->IsPlaying());

  t.source->Play();
  t.source->PlayOneShot(Clip(0.5, "shot"));
  EXPECT_EQ(t.FramesUntilSilent(), 30) << "the one-shot outlasts the clip";
  // Two plays of 0.25 s add up; the one-shot adds nothing.
  EXPECT_NEAR(t.source->GetSecondsPlayed(), 0.5, 1e-4) << "the clip played twice";

  other->SetActive(false);
  other->SetActive(true);  // plays on awake again
  ASSERT_TRUE(second->IsPlaying());
  // Counted by hand because FramesUntilSilent follows only the first speaker.
  int frames = 0;
  while (second->IsPlaying() && frames < 100) {
    t.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(t.Device().PlayingVoiceCount(), 0u);
}

TEST(AudioSystem, AudibleVolumeFadesWithDistanceByRolloff) {
  Speaker t;
  AudioSource& s = *t.source;
  s.SetMinDistance(2);
  s.SetMaxDistance(10);
  // Distance is measured from the listener, which stays where it was created while the source
  // moves along z.
  auto at = [&](float distance) {
    s.GetTransform().SetPosition({0, 0, distance});
    return t.Sound().GetAudibleVolume(s);
  };
  EXPECT_FLOAT_EQ(at(8), 1.0f) << "2D sounds ignore distance";
  s.SetSpatialBlend(1);
  EXPECT_FLOAT_EQ(at(1), 1.0f);
  // Logarithmic volume is the minimum distance over the distance: 2 / 4. Nearer than 2 it stays at
  // 1, and beyond 10 it stays at 2 / 10.
  EXPECT_FLOAT_EQ(at(4), 0.5f);
  EXPECT_FLOAT_EQ(at(20), 0.2f) << "logarithmic rolloff holds from the maximum distance";
  s.SetRolloffMode(AudioRolloffMode::Linear);
  // Linear volume falls from 1 at the minimum to 0 at the maximum: (10 - 6) / (10 - 2).
  EXPECT_FLOAT_EQ(at(6), 0.5f);
  EXPECT_FLOAT_EQ(at(12), 0.0f);
  s.SetSpatialBlend(0.5f);
  // Halfway between the 2D volume of 1 and the 3D volume of 0.5.
  EXPECT_FLOAT_EQ(at(6), 0.75f);

  t.world.Find("Ears")->SetActive(false);
  EXPECT_EQ(t.Sound().GetAudibleVolume(s), 0.0f) << "nobody listens";
}

// Two listeners are a mistake only if they are both still there when the frame's sound is
// mixed; the warning comes once for as long as the mistake lasts.
TEST(AudioListener, MoreThanOneAtTheEndOfAFrameIsReportedOnce) {
  LogCapture log;
  Speaker speaker;
  const char* warning =
      "There are 2 audio listeners in the scene. Please ensure there is always exactly one "
      "audio listener in the scene.";
  // The speaker's world already holds one listener, so this is the second.
  auto* second = speaker.Create("Rear cab")->AddComponent<AudioListener>();
  second->SetEnabled(false);  // switched on and off again within the frame
  speaker.Frame();
  EXPECT_EQ(log.Count(warning), 0u);

  second->SetEnabled(true);
  speaker.Frames(3);
  EXPECT_EQ(log.Count(warning), 1u);
  second->SetEnabled(false);
  // A frame with a single listener ends the mistake, so the next one is reported again.
  speaker.Frame();
  second->SetEnabled(true);
  speaker.Frame();
  EXPECT_EQ(log.Count(warning), 2u);
}

}  // namespace
}  // namespace engine
