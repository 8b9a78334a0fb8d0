#pragma once

#include <functional>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace Kovrail::UI {

// The desktop's rewarded video: a full-screen camera flight through the showroom with a
// caption, drawn by the game. It can be closed only once it has run its whole length; the
// reward is reported when it ends.
class SponsorReel : public engine::Behaviour {
  KOVRAIL_TYPE(SponsorReel)

  // The reel of the scene shown, or null.
  static SponsorReel* Current();

  engine::Ref<engine::CanvasGroup> Group;              // the reel's full-screen layer
  engine::Ref<engine::GameObject> HiddenWhilePlaying;  // the menu's screens
  engine::Ref<engine::GameObject> Camera;              // flown along the path
  engine::Ref<engine::Slider> Progress;
  engine::Ref<engine::Text> RemainingText;
  engine::Ref<engine::GameObject> WatchedNotice;  // shown once the reel has ended
  engine::Ref<engine::GameObject> WaitingHint;    // shown until then
  engine::Ref<engine::Button> CloseButton;        // shown once the reel has ended
  float Duration = 15.0f;                         // seconds of unscaled time
  std::vector<engine::Vector3> PathPositions;     // camera positions, evenly spaced in time
  std::vector<engine::Vector3> PathAngles;        // camera Euler angles (degrees) at them

  bool IsPlaying() const { return m_playing; }
  // Starts the reel; `onWatched` runs on the main thread when it reaches its end.
  void Play(std::function<void()> onWatched);
  void Close();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Show(bool shown);
  void PlaceCamera(float fraction);
  void Finish();

  bool m_playing = false;
  bool m_ended = false;
  float m_elapsed = 0.0f;
  std::function<void()> m_onWatched;
  engine::Vector3 m_cameraPosition{0.0f};
  engine::Quaternion m_cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Subscription m_close;
};

}  // namespace Kovrail::UI
