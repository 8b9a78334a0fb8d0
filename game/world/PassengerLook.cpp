/*
 * Gives each figure a lasting outfit and build, and fades it in whenever it is enabled. Awake
 * hashes a process-wide counter and cuts outfit, width and height from different bits of the
 * result. OnEnable restarts the fade and LateUpdate advances it; both end in Apply, which writes
 * fade and pose into the shared property block and hands it to the renderer.
 */
#include "game/world/PassengerLook.h"

#include <algorithm>
#include <vector>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"

KOVRAIL_REGISTER_TYPE(Kovrail::World::PassengerLook, "Kovrail.World.PassengerLook", void)

namespace Kovrail::World {

void PassengerLook::Reflect(engine::TypeBuilder<PassengerLook>& type) {
  type.Field("FadeTime", &PassengerLook::FadeTime).Field("Outfits", &PassengerLook::Outfits);
}

namespace {
// Passengers made so far in this process; the pools make theirs in a fixed order.
std::uint32_t g_made = 0;
}  // namespace

std::uint32_t PassengerLook::LookOf(std::uint32_t index) {
  // A 32-bit integer hash (Wang's), so that neighbours in the pool look unalike.
  std::uint32_t x = index * 2654435761u + 0x9e3779b9u;
  x = (x ^ 61u) ^ (x >> 16);
  x *= 9u;
  x ^= x >> 4;
  x *= 0x27d4eb2du;
  x ^= x >> 15;
  return x;
}

void PassengerLook::Awake() {
  std::vector<engine::Renderer*> renderers;
  GetGameObject().GetComponentsInChildren(renderers, true);
  if (!renderers.empty()) m_figure.Reset(renderers.front());
  m_player.Reset(GetComponent<engine::GpuAnimationPlayer>());
  const std::uint32_t look = LookOf(g_made++);
  // The floor of 1 prevents a modulo by zero. With 16 outfits this uses the lowest four bits,
  // which the build below does not read.
  m_outfit = static_cast<int>(look % static_cast<std::uint32_t>(std::max(Outfits, 1)));
  // Builds: up to 10 % narrower or wider, 4 % shorter or taller.
  const float width = 0.9f + 0.2f * static_cast<float>((look >> 8) & 255u) / 255.0f;
  const float height = 0.96f + 0.08f * static_cast<float>((look >> 16) & 255u) / 255.0f;
  if (engine::Renderer* figure = m_figure.Get())
    figure->GetTransform().SetLocalScale({width, height, width});
  const float rows = static_cast<float>(std::max(Outfits, 1));
  // Row 4 of 16 gives a vertical offset of 0.25.
  m_values.SetTextureOffset(engine::Material::kMainTexture,
                            {0.0f, static_cast<float>(m_outfit) / rows});
  m_values.SetFloat(kFadeValue, 1.0f);
  // These two values last only for a figure without an animation player; otherwise Apply
  // overwrites them.
  m_values.SetFloat(engine::GpuAnimationPlayer::kPoseValue, -1.0f);
  m_values.SetFloat(engine::GpuAnimationPlayer::kPhaseValue, 0.0f);
  Apply();
}

void PassengerLook::OnEnable() {
  // A fade time of zero or less starts whole, which also keeps LateUpdate from dividing by it.
  m_fade = FadeTime > 0.0f ? 0.0f : 1.0f;
  Apply();
}

void PassengerLook::LateUpdate() {
  // With a player the block must still be refreshed after the fade, because the pose and phase go
  // on changing.
  if (m_fade >= 1.0f && !m_player) return;
  if (m_fade < 1.0f) m_fade = std::min(1.0f, m_fade + engine::Time::DeltaTime() / FadeTime);
  Apply();
}

void PassengerLook::Apply() {
  m_values.SetFloat(kFadeValue, m_fade);
  if (const engine::GpuAnimationPlayer* player = m_player.Get()) {
    m_values.SetFloat(engine::GpuAnimationPlayer::kPoseValue,
                      static_cast<float>(player->GetCurrentPose()));
    m_values.SetFloat(engine::GpuAnimationPlayer::kPhaseValue, player->GetPhase());
  }
  if (engine::Renderer* figure = m_figure.Get()) figure->SetPropertyBlock(m_values, 0);
}

}  // namespace Kovrail::World
