/*
 * Runs a clock through one clip at a time and derives the frame, pose and phase from it. The clip
 * is remembered by name and looked up again on each query, so replacing the list leaves no stale
 * pointer behind. Start picks the default clip, Update feeds scaled frame time to Advance, and the
 * getters read the resulting time. The instancing flag is separate from this and shared by the
 * whole process.
 */
#include "engine/anim/GpuAnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

KOVRAIL_REGISTER_TYPE(engine::GpuAnimationClip, "Engine.GpuAnimationClip", void)
KOVRAIL_REGISTER_TYPE(engine::GpuAnimationPlayer, "Engine.GpuAnimationPlayer", void)

namespace engine {

void GpuAnimationClip::Reflect(TypeBuilder<GpuAnimationClip>& type) {
  type.Field("Name", &GpuAnimationClip::name)
      .Field("Length", &GpuAnimationClip::length)
      .Field("FrameRate", &GpuAnimationClip::frameRate)
      .Field("Loop", &GpuAnimationClip::loop)
      .Field("Pose", &GpuAnimationClip::pose);
}

void GpuAnimationPlayer::Reflect(TypeBuilder<GpuAnimationPlayer>& type) {
  type.Field("Animations", &GpuAnimationPlayer::m_animations)
      .Field("DefaultAnimation", &GpuAnimationPlayer::m_defaultAnimation)
      .Field("Speed", &GpuAnimationPlayer::m_speed);
}

namespace {
bool g_instancingInUse = false;
}  // namespace

bool GpuAnimationPlayer::IsInstancingInUse() { return g_instancingInUse; }
void GpuAnimationPlayer::SetInstancingInUse(bool inUse) { g_instancingInUse = inUse; }

void GpuAnimationPlayer::SetAnimations(std::vector<GpuAnimationClip> animations) {
  m_animations = std::move(animations);
  // A clip of the same name in the new list goes on from the current time, which may lie past a
  // shorter length until the next Advance; the getters clamp for that.
  if (!m_current.empty() && !Current()) Stop();
}

// The pointer leads into m_animations, so use it at once and don't keep it across SetAnimations.
const GpuAnimationClip* GpuAnimationPlayer::Current() const {
  if (m_current.empty()) return nullptr;
  for (const GpuAnimationClip& clip : m_animations)
    if (clip.name == m_current) return &clip;
  return nullptr;
}

bool GpuAnimationPlayer::HasAnimation(std::string_view name) const {
  return std::any_of(m_animations.begin(), m_animations.end(),
                     [name](const GpuAnimationClip& clip) { return clip.name == name; });
}

// Playing the current clip again restarts it from 0. An unknown name leaves the current clip
// running and is logged once per name, as insert reports only the first.
bool GpuAnimationPlayer::PlayAnimation(std::string_view name) {
  if (!HasAnimation(name)) {
    if (m_reported.insert(std::string(name)).second)
      Log::Warning("GpuAnimationPlayer on '" + GetGameObject().GetName() +
                   "': no animation named '" + std::string(name) + "'");
    return false;
  }
  m_current = std::string(name);
  m_time = 0.0f;
  return true;
}

void GpuAnimationPlayer::Stop() {
  m_current.clear();
  m_time = 0.0f;
}

int GpuAnimationPlayer::GetCurrentFrame() const {
  const GpuAnimationClip* clip = Current();
  if (!clip) return 0;
  // Half a second at 30 frames per second gives 15 frames, 0 to 14; time 0.5 would compute 15 and
  // is clamped to 14. At least one frame is assumed, so that the upper bound never drops below 0.
  int frames = std::max(1, static_cast<int>(std::lround(clip->length * clip->frameRate)));
  return std::clamp(static_cast<int>(m_time * clip->frameRate), 0, frames - 1);
}

bool GpuAnimationPlayer::IsPlaying() const {
  const GpuAnimationClip* clip = Current();
  // A finished one-shot clip stays current, so its pose and last frame can still be read after
  // this turns false.
  return clip && (clip->loop || m_time < clip->length);
}

bool GpuAnimationPlayer::IsLooping() const {
  const GpuAnimationClip* clip = Current();
  return clip && clip->loop;
}

void GpuAnimationPlayer::SetSpeed(float speed) { m_speed = std::max(speed, 0.0f); }

void GpuAnimationPlayer::Advance(float seconds) {
  const GpuAnimationClip* clip = Current();
  if (!clip || seconds <= 0.0f) return;
  m_time += seconds;
  // Tested first because fmod by zero yields NaN. With length 2, time 1.9 plus 0.3 becomes 0.2
  // when looping and 2 otherwise.
  if (clip->length <= 0.0f)
    m_time = 0.0f;
  else if (clip->loop)
    m_time = std::fmod(m_time, clip->length);
  else
    m_time = std::min(m_time, clip->length);  // holds the last frame
}

int GpuAnimationPlayer::GetCurrentPose() const {
  const GpuAnimationClip* clip = Current();
  return clip ? clip->pose : -1;
}

float GpuAnimationPlayer::GetPhase() const {
  const GpuAnimationClip* clip = Current();
  return clip && clip->length > 0.0f ? std::clamp(m_time / clip->length, 0.0f, 1.0f) : 0.0f;
}

// A clip chosen before Start wins over the default.
void GpuAnimationPlayer::Start() {
  if (!m_defaultAnimation.empty() && m_current.empty()) PlayAnimation(m_defaultAnimation);
}

// Speed is applied here only, so direct callers of Advance pass clip seconds.
void GpuAnimationPlayer::Update() { Advance(Time::DeltaTime() * m_speed); }

}  // namespace engine
