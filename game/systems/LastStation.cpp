/*
 * Shows a terminal station's picture on a sign and lights it with the cab. Awake fetches the
 * material, SetDestination puts the picture on it and sets the light from the head wagon's present
 * state, and after Start the wagon's cab event keeps the light up to date. The head wagon is
 * looked up on first need and kept, since either Start or SetDestination may ask first.
 */
#include "game/systems/LastStation.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDrive.h"
#include "game/core/TrainSettings.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/TrainMapData.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems_717::LastStation, "Kovrail.Systems_717.LastStation", void)

namespace Kovrail::Systems_717 {

namespace {

constexpr const char* kLightFactor = "_LightFactor";

}  // namespace

void LastStation::Reflect(engine::TypeBuilder<LastStation>& type) {
  type.Field("DestinationObject", &LastStation::DestinationObject);
}

void LastStation::Awake() {
  // Fetched in Awake so that a destination given before Start already has a material to go to.
  if (engine::Renderer* renderer = DestinationObject.Get()) m_material = renderer->GetMaterial();
}

void LastStation::Start() {
  HeadWagon* head = FindHead();
  if (!head) {
    engine::Log::Error("Can't find head wagon in parent!");
    SetEnabled(false);
    return;
  }
  // The event tells only of changes; the light's first state comes from SetDestination.
  m_cabSubscription = head->CabineStateChanged.Subscribe([this](bool lit) { SetLight(lit); });
}

HeadWagon* LastStation::FindHead() {
  // The spawner may hand the sign its destination before the first frame.
  if (!m_head) m_head = GetGameObject().GetComponentInParent<HeadWagon>(true);
  return m_head.Get();
}

void LastStation::SetLight(bool isEnabled) {
  if (m_material) m_material->SetFloat(kLightFactor, isEnabled ? 1.0f : 0.0f);
}

void LastStation::SetDestination(std::uint16_t index) {
  // The pictures of the sign's own train type: a computer 81-717 keeps its plates while the
  // player drives an M110. Without a train, the type the player chose.
  const Wagon* wagon = GetGameObject().GetComponentInParent<Wagon>(true);
  const BaseTrain* train = wagon ? wagon->Train() : nullptr;
  const TrainType type = train ? train->TrainType : TrainSettings::Train;
  const IDrive* drive = GetGameObject().GetWorld().GetService<ActiveDrive>().Get();
  const TrainMapData* data = drive ? drive->GetTrainData(type) : nullptr;
  // Without picture data the sign keeps both its old picture and its old light.
  if (!data) {
    engine::Log::Error(engine::Format("Cant find train data for {0}!", type));
    return;
  }
  if (m_material) m_material->SetMainTexture(data->GetLastStationTexture(index));
  const HeadWagon* head = FindHead();
  // With no head wagon found, the sign goes dark.
  SetLight(head && head->IsEnabled());
}

}  // namespace Kovrail::Systems_717
