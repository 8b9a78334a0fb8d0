/*
 * Lights and darkens the lenses of a signal by tweening the range of each lens's light. SetLights
 * only adds lit lenses, so a caller that wants a different picture calls DisableAllLights first,
 * as Awake does.
 */
#include "game/systems/LightSignal.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/tween/TweenManager.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Signalling::LightSignal, "Kovrail.Signalling.LightSignal", void)
KOVRAIL_REGISTER_TYPE(Kovrail::Signalling::LightSignal::LightLense,
                      "Kovrail.Signalling.LightSignal.LightLense", void)

namespace Kovrail::Signalling {

namespace {

void FadeRange(engine::Light& light, float to) {
  auto& tweens = light.GetWorld().GetService<engine::TweenManager>();
  // The light's address serves as the tween id, so one light has one fade at a time. In Awake the
  // blue lens's fade to dark is killed this way when Enable follows.
  const engine::TweenId id(static_cast<const void*>(&light));
  tweens.Kill(id);
  tweens
      .To<float>([&light] { return light.GetRange(); },
                 [&light](float range) { light.SetRange(range); }, to,
                 LightSignal::LightLense::kFadeSeconds)
      .SetId(id)
      .SetLink(light.AliveToken())
      .OnComplete([&light, to] { light.SetRange(to); });
}

}  // namespace

void LightSignal::LightLense::Reflect(engine::TypeBuilder<LightLense>& type) {
  type.Field("Name", &LightLense::Name).Field("Lense", &LightLense::Lense);
}

void LightSignal::Reflect(engine::TypeBuilder<LightSignal>& type) {
  type.Field("Lenses", &LightSignal::Lenses);
}

void LightSignal::LightLense::Enable() {
  engine::Light* light = Lense.Get();
  if (!light) return;
  // Lighting starts from dark each time, even if the lens was already lit.
  light->SetRange(0.0f);
  FadeRange(*light, kLitRange);
}

void LightSignal::LightLense::Disable() {
  if (engine::Light* light = Lense.Get()) FadeRange(*light, 0.0f);
}

void LightSignal::Awake() {
  DisableAllLights();
  SetLights(LenseName::Blue);
}

void LightSignal::SetLights(LenseName lenses) {
  const auto bits = static_cast<std::int32_t>(lenses);
  for (LightLense& lens : Lenses) {
    const auto name = static_cast<std::int32_t>(lens.Name);
    // For Red | Green, bits is 9: Red (9 & 1 = 1) and Green (9 & 8 = 8) light, Yellow (9 & 2 = 0)
    // doesn't.
    if ((bits & name) == name) lens.Enable();
  }
}

void LightSignal::DisableAllLights() {
  for (LightLense& lens : Lenses) lens.Disable();
}

}  // namespace Kovrail::Signalling
