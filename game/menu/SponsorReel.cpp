/*
 * Plays a timed camera flight as a full-screen layer and reports when it has been watched to the
 * end. Play saves the camera's pose and shows the layer, Update moves time, camera and progress
 * on, Finish reports the end and offers the close button, and Close puts the camera and menu back.
 * m_playing stays true from Play until Close, and m_ended marks the part after the flight. The
 * current reel is found through a variable shared by the whole process.
 */
#include "game/menu/SponsorReel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/AdsManager.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::SponsorReel, "Kovrail.UI.SponsorReel", void)

namespace Kovrail::UI {

namespace {

engine::Ref<SponsorReel> g_current;

}  // namespace

void SponsorReel::Reflect(engine::TypeBuilder<SponsorReel>& type) {
  type.Field("Group", &SponsorReel::Group)
      .Field("HiddenWhilePlaying", &SponsorReel::HiddenWhilePlaying)
      .Field("Camera", &SponsorReel::Camera)
      .Field("Progress", &SponsorReel::Progress)
      .Field("RemainingText", &SponsorReel::RemainingText)
      .Field("WatchedNotice", &SponsorReel::WatchedNotice)
      .Field("WaitingHint", &SponsorReel::WaitingHint)
      .Field("CloseButton", &SponsorReel::CloseButton)
      .Field("Duration", &SponsorReel::Duration)
      .Field("PathPositions", &SponsorReel::PathPositions)
      .Field("PathAngles", &SponsorReel::PathAngles);
}

SponsorReel* SponsorReel::Current() { return g_current.Get(); }

// The last reel to wake becomes the current one.
void SponsorReel::Awake() { g_current = this; }

void SponsorReel::Start() {
  // A reel already started by Play before this point must not be hidden again.
  if (!m_playing) Show(false);
  if (engine::Button* close = CloseButton.Get())
    m_close = close->OnClick().Subscribe([this] { Close(); });
}

void SponsorReel::OnDestroy() {
  // Cleared only if it is still this reel, since a newer one may have taken the place already.
  if (g_current.Get() == this) g_current = nullptr;
}

// Switches between reel and menu, which are never both shown. The notice, hint and close button
// return to their waiting state in either direction, so each play begins without the close button.
void SponsorReel::Show(bool shown) {
  if (engine::CanvasGroup* group = Group.Get()) {
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
  }
  if (engine::GameObject* menu = HiddenWhilePlaying.Get()) menu->SetActive(!shown);
  if (engine::GameObject* notice = WatchedNotice.Get()) notice->SetActive(false);
  if (engine::GameObject* hint = WaitingHint.Get()) hint->SetActive(true);
  if (engine::Button* close = CloseButton.Get()) close->GetGameObject().SetActive(false);
}

void SponsorReel::Play(std::function<void()> onWatched) {
  // Also true after the flight has ended but before Close; the new callback is then dropped
  // without being called.
  if (m_playing) return;
  m_onWatched = std::move(onWatched);
  m_playing = true;
  m_ended = false;
  m_elapsed = 0.0f;
  // The pose has to be saved before PlaceCamera below moves the camera to the start of the path.
  if (engine::GameObject* camera = Camera.Get()) {
    m_cameraPosition = camera->GetTransform().GetPosition();
    m_cameraRotation = camera->GetTransform().GetRotation();
  }
  Show(true);
  PlaceCamera(0.0f);
}

void SponsorReel::Update() {
  // The provider's answers are delivered here too: the menu's screens are inactive meanwhile.
  AdsManager::RunPendingCallbacks();
  if (!m_playing || m_ended) return;
  m_elapsed += engine::Time::UnscaledDeltaTime();
  // The lower bound on Duration prevents a division by zero, and the clamp keeps a long last frame
  // from going past the end of the path.
  const float fraction = std::clamp(m_elapsed / std::max(Duration, 0.01f), 0.0f, 1.0f);
  PlaceCamera(fraction);
  if (engine::Slider* progress = Progress.Get()) progress->SetValueWithoutNotify(fraction);
  // Rounded up: 3.2 seconds into 15 leaves 11.8 and shows "12 s".
  if (engine::Text* remaining = RemainingText.Get())
    remaining->SetText(std::to_string(static_cast<int>(std::ceil(Duration - m_elapsed))) + " s");
  if (fraction >= 1.0f) Finish();
}

// Turns a fraction of the flight from 0 to 1 into a pose on the path. Only points with both a
// position and angles count, and with none the camera stays put. With 5 points, 0.75 is eased to
// 0.84375 and gives 3.375 along the path: 0.375 of the way from point 3 to point 4.
void SponsorReel::PlaceCamera(float fraction) {
  engine::GameObject* camera = Camera.Get();
  const std::size_t count = std::min(PathPositions.size(), PathAngles.size());
  if (!camera || count == 0) return;
  // Smooth in and out over the whole flight, linear between the path's points.
  const float eased = fraction * fraction * (3.0f - 2.0f * fraction);
  const float along = eased * static_cast<float>(count - 1);
  // At the end of the flight both indices are the last point, so nothing past the lists is read.
  const std::size_t from = std::min(static_cast<std::size_t>(along), count - 1);
  const std::size_t to = std::min(from + 1, count - 1);
  const float t = along - static_cast<float>(from);
  camera->GetTransform().SetPositionAndRotation(
      engine::MathUtils::Lerp(PathPositions[from], PathPositions[to], t),
      engine::MathUtils::Slerp(engine::MathUtils::Euler(PathAngles[from]),
                               engine::MathUtils::Euler(PathAngles[to]), t));
}

// Runs once per play, because Update returns early once m_ended is set. The layer stays up and the
// camera stays at the end of the path until Close.
void SponsorReel::Finish() {
  m_ended = true;
  if (engine::Text* remaining = RemainingText.Get()) remaining->SetText("");
  if (engine::GameObject* notice = WatchedNotice.Get()) notice->SetActive(true);
  if (engine::GameObject* hint = WaitingHint.Get()) hint->SetActive(false);
  if (engine::Button* close = CloseButton.Get()) close->GetGameObject().SetActive(true);
  // Moved to a local before the call so it can't be called twice; the member is then set to null
  // because a moved-from std::function has no specified content.
  if (auto watched = std::move(m_onWatched)) watched();
  m_onWatched = nullptr;
}

// The reward doesn't depend on this call, as Finish has already reported it.
void SponsorReel::Close() {
  // Skippable only once it has ended.
  if (!m_playing || !m_ended) return;
  m_playing = false;
  if (engine::GameObject* camera = Camera.Get())
    camera->GetTransform().SetPositionAndRotation(m_cameraPosition, m_cameraRotation);
  Show(false);
}

}  // namespace Kovrail::UI
