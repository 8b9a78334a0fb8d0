#pragma once

#include <cstdint>

#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

namespace Kovrail::World {

// How one passenger looks: its outfit (a row of the people's palette), its build (the
// figure's proportions a little wider or taller), its pose (the clip its instanced-animation
// player plays, handed to the figure shader) and its fading in each time it is taken from
// the pool, so that a platform filling up in view does not show people popping into being.
// Purely visual: it draws no random numbers and touches nothing the drive reads.
class PassengerLook : public engine::Behaviour {
  KOVRAIL_TYPE(PassengerLook)

  float FadeTime = 1.5f;  // seconds from invisible to whole
  int Outfits = 16;       // palette rows to pick from

  static constexpr const char* kFadeValue = "_Fade";

  // The look number of the i-th passenger made in this process: outfit and build follow
  // from it, so the same crowd looks the same in every run.
  static std::uint32_t LookOf(std::uint32_t index);
  int GetOutfit() const { return m_outfit; }
  float GetFade() const { return m_fade; }

  void Awake() override;
  void OnEnable() override;
  // After the frame's updates, so that the pose is the one the player stepped to.
  void LateUpdate() override;

 private:
  void Apply();

  engine::Ref<engine::Renderer> m_figure;
  engine::Ref<engine::GpuAnimationPlayer> m_player;
  engine::MaterialPropertyBlock m_values;
  int m_outfit = 0;
  float m_fade = 1.0f;
};

}  // namespace Kovrail::World
