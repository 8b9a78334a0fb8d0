#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace engine {

// One baked animation an instanced-animation player can play.
struct GpuAnimationClip : Reflected {
  KOVRAIL_TYPE(GpuAnimationClip)
  std::string name;
  float length = 1.0f;      // seconds
  float frameRate = 30.0f;  // baked frames per second
  bool loop = true;
  // Which pose of the figure shader draws this animation (-1: none, the model stands still).
  int pose = -1;
};

// Plays baked (GPU-instanced) animations by name on crowds of identical models such as
// passengers: one current animation with its time, looping or holding its last frame.
// The drawing side reads the current animation and frame, or the clip's pose and phase,
// which the figure shader draws from the values "_AnimationPose" and "_AnimationPhase".
// Names it does not hold are reported once per name and leave the current animation as is.
class GpuAnimationPlayer : public Behaviour {
  KOVRAIL_TYPE(GpuAnimationPlayer)
  GpuAnimationPlayer() = default;

  // Whether the backend draws instanced animation; scenes pick their instanced or their
  // animator-driven models by it. Off until a backend that supports it turns it on.
  static bool IsInstancingInUse();
  static void SetInstancingInUse(bool inUse);

  const std::vector<GpuAnimationClip>& GetAnimations() const { return m_animations; }
  void SetAnimations(std::vector<GpuAnimationClip> animations);
  bool HasAnimation(std::string_view name) const;

  // Played when the component starts, unless something was played before that.
  const std::string& GetDefaultAnimation() const { return m_defaultAnimation; }
  void SetDefaultAnimation(std::string name) { m_defaultAnimation = std::move(name); }

  // Starts the named animation from its beginning (also when it is already playing).
  bool PlayAnimation(std::string_view name);
  // No animation afterwards: empty name, time 0.
  void Stop();

  // Empty when stopped.
  const std::string& GetCurrentAnimationName() const { return m_current; }
  // Seconds into the current animation.
  float GetTime() const { return m_time; }
  // The baked frame shown now.
  int GetCurrentFrame() const;
  // False when stopped, and once a non-looping animation has reached its end.
  bool IsPlaying() const;
  bool IsLooping() const;
  // Multiplier of the frame time; never negative.
  float GetSpeed() const { return m_speed; }
  void SetSpeed(float speed);

  // Steps the current animation (Update passes frame time × speed).
  void Advance(float seconds);

  // The current clip's figure pose; -1 when stopped or when the clip has none.
  int GetCurrentPose() const;
  // How far into the current clip, 0 at its start to 1 at its end.
  float GetPhase() const;
  // The shader values a renderer hands the pose and the phase in.
  static constexpr const char* kPoseValue = "_AnimationPose";
  static constexpr const char* kPhaseValue = "_AnimationPhase";

  void Start() override;
  void Update() override;

 private:
  const GpuAnimationClip* Current() const;

  std::vector<GpuAnimationClip> m_animations;
  std::string m_defaultAnimation;
  float m_speed = 1.0f;
  std::string m_current;
  float m_time = 0.0f;
  std::set<std::string, std::less<>> m_reported;
};

}  // namespace engine
