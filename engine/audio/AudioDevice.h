#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioTypes.h"

namespace engine {

class AudioClip;

// A sound backend: voices that play clips, and the listener. The AudioSystem drives it from
// the main thread, once per frame: it configures the voices, calls Update, then reads the
// voices' states and positions back. NullAudioDevice plays silently for headless runs and
// tests; a desktop backend maps voices to OpenAL sources and clips to buffers.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual std::string_view Name() const = 0;

  // 0 when the device has no voice left.
  virtual VoiceHandle CreateVoice() = 0;
  virtual void DestroyVoice(VoiceHandle voice) = 0;

  // Stops the voice and gives it a clip (null: none) at position 0. The device may keep the
  // clip as long as the voice uses it.
  virtual void SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip) = 0;
  virtual void Configure(VoiceHandle voice, const VoiceSettings& settings) = 0;
  // False for a device that puts no voice anywhere: the sources then leave the position of
  // their settings at the origin instead of working out where they are every frame.
  virtual bool PlacesVoices() const { return true; }

  // Plays from the current position (a paused voice resumes where it stood).
  virtual void Play(VoiceHandle voice) = 0;
  // Holds a playing voice where it is; no effect on a stopped one.
  virtual void Pause(VoiceHandle voice) = 0;
  // Stops and goes back to position 0.
  virtual void Stop(VoiceHandle voice) = 0;
  // Play position in seconds of the clip. Set on a stopped voice, it is where Play starts.
  virtual void SetPosition(VoiceHandle voice, double seconds) = 0;
  virtual double GetPosition(VoiceHandle voice) const = 0;
  // A voice that reached the end of a clip it does not loop is Stopped, at position 0.
  virtual VoiceState GetState(VoiceHandle voice) const = 0;

  virtual void SetListener(const ListenerSettings& listener) = 0;

  // Called once per frame after the voices were configured, with the frame's real length.
  virtual void Update(float unscaledDeltaTime) = 0;
};

}  // namespace engine
