#include "game/systems/LightTrigger.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "game/systems/TrainLighting.h"

KOVRAIL_REGISTER_TYPE(Kovrail::World::LightTrigger, "Kovrail.World.LightTrigger", void)

namespace Kovrail::World {

namespace {

glm::vec3 AxisVector(VectorAxis axis) {
  switch (axis) {
    case VectorAxis::Y:
      return {0, 1, 0};
    case VectorAxis::Z:
      return {0, 0, 1};
    case VectorAxis::X:
    default:
      return {1, 0, 0};
  }
}

}  // namespace

void LightTrigger::Reflect(engine::TypeBuilder<LightTrigger>& type) {
  type.Field("trainMask", &LightTrigger::trainMask)
      .Field("lightCurve", &LightTrigger::lightCurve)
      .Field("alongAxis", &LightTrigger::alongAxis)
      .Field("lightArea", &LightTrigger::lightArea);
}

void LightTrigger::Awake() {
  // The brightness only reaches the wagons' materials: while nothing is drawn the zone rests,
  // and the wagons keep the value they had, as they do on leaving a zone. Its box leaves the
  // physics then (one authored off stays off); its size and place still give GetLightValue.
  RestWhileUnwatched();
  if (!lightArea) lightArea = GetGameObject().GetComponent<engine::BoxCollider>();
  if (lightArea && lightArea->IsEnabled()) lightArea->SetOnlyWhileWatched(true);
}

void LightTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!trainMask.Contains(other.GetGameObject().GetLayer())) return;
  const auto known = std::find_if(cachedLightings.begin(), cachedLightings.end(),
                                  [&](const auto& pair) { return pair.first.Get() == &other; });
  if (known != cachedLightings.end()) return;
  if (TrainLighting* lighting = other.GetGameObject().GetComponentInParent<TrainLighting>(true))
    cachedLightings.emplace_back(&other, lighting);
}

void LightTrigger::OnTriggerExit(engine::Collider& other) {
  if (!trainMask.Contains(other.GetGameObject().GetLayer())) return;
  // The wagon keeps the brightness it last received.
  std::erase_if(cachedLightings, [&](const auto& pair) { return pair.first.Get() == &other; });
}

void LightTrigger::FixedUpdate() {
  std::erase_if(cachedLightings, [](const auto& pair) { return !pair.first || !pair.second; });
  for (const auto& [collider, lighting] : cachedLightings)
    lighting->UpdateLights(GetLightValue(lighting->GetTransform().GetPosition()));
}

float LightTrigger::GetLightValue(const glm::vec3& position) const {
  const engine::BoxCollider* box = lightArea.Get();
  if (!box) return lightCurve.Evaluate(0.0f);
  const glm::vec3 axis = AxisVector(alongAxis);
  const glm::vec3 centre = box->GetCenter();
  const glm::vec3 half = box->GetSize() * 0.5f;
  const engine::Transform& zone = box->GetTransform();
  const glm::vec3 start = zone.TransformPoint(axis * (centre - half));
  const glm::vec3 end = zone.TransformPoint(axis * (centre + half));
  const glm::vec3 span = end - start;
  const float lengthSquared = glm::dot(span, span);
  const float t = lengthSquared > 0.0f ? glm::dot(position - start, span) / lengthSquared : 0.0f;
  return lightCurve.Evaluate(t);
}

}  // namespace Kovrail::World
