#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Sound through OpenAL Soft: a voice is an OpenAL source, a clip becomes one buffer shared by
// every voice that plays it. The buffer stays while the clip exists, and a clip read from a
// file gives up its own samples once buffered: each sound lives once, in OpenAL. OpenAL's
// space is right-handed, so positions and directions cross over with z negated.
class OpenAlAudioDevice final : public AudioDevice {
 public:
  // The default output device, or null with the reason in `error` (no sound card, no driver).
  static std::unique_ptr<OpenAlAudioDevice> Open(std::string* error = nullptr);
  ~OpenAlAudioDevice() override;
  OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
  OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

  std::string_view Name() const override { return m_name; }

  VoiceHandle CreateVoice() override;
  void DestroyVoice(VoiceHandle voice) override;
  void SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip) override;
  void Configure(VoiceHandle voice, const VoiceSettings& settings) override;
  void Play(VoiceHandle voice) override;
  void Pause(VoiceHandle voice) override;
  void Stop(VoiceHandle voice) override;
  void SetPosition(VoiceHandle voice, double seconds) override;
  double GetPosition(VoiceHandle voice) const override;
  VoiceState GetState(VoiceHandle voice) const override;
  void SetListener(const ListenerSettings& listener) override;
  void Update(float unscaledDeltaTime) override;

 private:
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    // Held while a voice plays the clip.
    std::shared_ptr<const AudioClip> inUse;
    unsigned int name = 0;
    int users = 0;
  };

  OpenAlAudioDevice(void* device, void* context, std::string name);
  unsigned int BufferFor(const std::shared_ptr<const AudioClip>& clip);
  void ReleaseBuffer(const AudioClip* clip);
  // Deletes the buffers of clips that no longer exist.
  void CollectBuffers();
  bool IsVoice(VoiceHandle voice) const;

  void* m_device = nullptr;   // ALCdevice
  void* m_context = nullptr;  // ALCcontext
  std::string m_name;
  bool m_perSourceDistanceModel = false;
  // A voice's handle is its OpenAL source name; the clip it holds, for the buffer count.
  std::unordered_map<VoiceHandle, const AudioClip*> m_voices;
  std::unordered_map<const AudioClip*, Buffer> m_buffers;
  unsigned m_updatesSinceCollect = 0;
};

}  // namespace engine
