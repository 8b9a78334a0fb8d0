/*
 * Fills a showroom train's panel figures, dresses its wagons with customization items and steps
 * through its own cameras. Awake copies the figures from the spawner; Start then places an item
 * for the offered slots and gathers the cameras. The text getters format the figures anew on each
 * call. SpawnedItems links the spawning and removing methods, as it holds what each slot placed,
 * while _CurrentCameraIndex carries the camera walk from one ChangeCamera call to the next.
 */
#include "game/menu/TrainInfo.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/customization/CustomizationData.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/Settings.h"
#include "game/train/TrainSpawner.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainInfo, "Kovrail.TrainInfo", void)
KOVRAIL_REGISTER_TYPE(Kovrail::TrainInfo::CustomizationViewTarget,
                      "Kovrail.TrainInfo.CustomizationViewTarget", void)
KOVRAIL_REGISTER_TYPE(Kovrail::TrainInfo::CustomizationButtonPlace,
                      "Kovrail.TrainInfo.CustomizationButtonPlace", void)

namespace Kovrail {

namespace {

// Without a localization system the key itself is returned, so a speed would read "90
// #Common.kmh".
std::string Translate(const std::string& key) {
  LocalizationSystem* localization = LocalizationSystem::Instance();
  return localization ? localization->GetString(key) : key;
}

}  // namespace

void TrainInfo::Reflect(engine::TypeBuilder<TrainInfo>& type) {
  type.Field("_TrainName", &TrainInfo::_TrainName)
      .Field("_EnginesPower", &TrainInfo::_EnginesPower)
      .Field("_MaxSpeed", &TrainInfo::_MaxSpeed)
      .Field("_PassengersCapacity", &TrainInfo::_PassengersCapacity)
      .Field("_Weight", &TrainInfo::_Weight)
      .Field("TrainType", &TrainInfo::TrainType)
      .Field("Spawner", &TrainInfo::Spawner)
      .Field("CameraTarget", &TrainInfo::CameraTarget)
      .Field("TrainCameras", &TrainInfo::TrainCameras)
      .Field("HeadWagons", &TrainInfo::HeadWagons)
      .Field("InterimWagons", &TrainInfo::InterimWagons)
      .Field("CustomizationData", &TrainInfo::CustomizationData)
      .Field("CameraTargets", &TrainInfo::CameraTargets)
      .Field("Buttons", &TrainInfo::Buttons)
      .Field("_CurrentCameraIndex", &TrainInfo::_CurrentCameraIndex);
}

void TrainInfo::CustomizationViewTarget::Reflect(
    engine::TypeBuilder<CustomizationViewTarget>& type) {
  type.Field("TargetPlace", &CustomizationViewTarget::TargetPlace)
      .Field("PositionTransform", &CustomizationViewTarget::PositionTransform);
}

void TrainInfo::CustomizationButtonPlace::Reflect(
    engine::TypeBuilder<CustomizationButtonPlace>& type) {
  type.Field("Type", &CustomizationButtonPlace::Type)
      .Field("PositionTransform", &CustomizationButtonPlace::PositionTransform);
}

void TrainInfo::Awake() { ReadFigures(); }

void TrainInfo::Start() {
  // The items go first, so the camera search runs over the train as already dressed.
  CreateCustomization();
  CollectCameras();
}

const std::vector<engine::AssetRef<Customization::ItemInfo>>* TrainInfo::GetCustomItemsOfType(
    Customization::ReplacementType type) const {
  const Customization::CustomizationData* data = CustomizationData.Get();
  return data ? data->GetItemsOfType(type) : nullptr;
}

void TrainInfo::SpawnCustomizationItem(Customization::ItemInfo& item) {
  // This has to come before the list is overwritten below: SpawnedItems holds the only pointers
  // kept here to the earlier objects, and losing them would leave those objects in the world.
  DestroyOldCustomization(item.Type);
  std::vector<engine::GameObject*> created;
  auto place = [&](const std::vector<engine::Ref<engine::GameObject>>& wagons, bool head) {
    // A wagon with an empty reference, or one for which SpawnItem returns null, adds nothing to
    // the list.
    for (const auto& wagon : wagons)
      if (engine::GameObject* object = wagon.Get())
        if (engine::GameObject* made = item.SpawnItem(*object, head)) created.push_back(made);
  };
  place(HeadWagons, true);
  place(InterimWagons, false);
  SpawnedItems[item.Type] = std::move(created);
}

void TrainInfo::DestroyOldCustomization(Customization::ReplacementType ofType) {
  auto found = SpawnedItems.find(ofType);
  if (found == SpawnedItems.end()) return;
  for (engine::GameObject* object : found->second) GetGameObject().GetWorld().Destroy(object);
  // Dropping the entry keeps a second call from destroying the same objects again.
  SpawnedItems.erase(found);
}

void TrainInfo::CreateCustomization() {
  // Covers the slot values 0 to 8 inclusive; a slot numbered 9 would need a higher bound.
  for (std::int32_t value = 0; value <= 8; ++value) {
    const auto type = static_cast<Customization::ReplacementType>(value);
    const auto* items = GetCustomItemsOfType(type);
    if (!items || items->empty()) continue;
    // Read again for each slot, so no pointer is kept across the AddNewCustomizationItem call
    // below, which may change the stored state.
    const Customization::SavedState* installed = Settings::GetTrainSavedState(TrainType);
    if (installed && installed->HasItemOfType(type)) {
      // A record whose item the catalogue no longer has shows nothing for the slot.
      for (const auto& item : *items)
        if (item && installed->HasItem(item->Id())) {
          SpawnCustomizationItem(*item);
          // The first match in catalogue order wins, since a slot shows one item.
          break;
        }
      continue;
    }
    Customization::ItemInfo* first = (*items)[0].Get();
    // Only entry 0 can be the default; when its reference is empty the slot stays bare and nothing
    // is stored.
    if (!first) continue;
    SpawnCustomizationItem(*first);
    // Storing the default makes a later visit take the installed branch above.
    Settings::AddNewCustomizationItem(TrainType,
                                      Customization::SavedItem(first->Type, first->Id()));
  }
}

void TrainInfo::ReadFigures() {
  const TrainSpawner* spawner = Spawner.Get();
  // Without a spawner the authored figures stay as they are.
  if (!spawner) return;
  _MaxSpeed = spawner->MaxSpeed;
  _EnginesPower = std::to_string(spawner->EnginesPower);
  _PassengersCapacity = spawner->PassengersCapacity;
  _Weight = spawner->Weight;
}

void TrainInfo::CollectCameras() {
  std::vector<engine::Camera*> cameras;
  GetGameObject().GetComponentsInChildren(cameras, true);
  TrainCameras.assign(cameras.begin(), cameras.end());
}

// The key is checked before the lookup, so a plain name comes back as authored.
std::string TrainInfo::TrainName() const {
  LocalizationSystem* localization = LocalizationSystem::Instance();
  return localization && localization->HasKey(_TrainName) ? localization->GetString(_TrainName)
                                                          : _TrainName;
}

std::string TrainInfo::MaxSpeed() const {
  return engine::Format("{0} {1}", _MaxSpeed, Translate("#Common.kmh"));
}

std::string TrainInfo::EnginesPower() const {
  return _EnginesPower + " " + Translate("#Common.kW");
}

std::string TrainInfo::PassengersCapacity() const { return std::to_string(_PassengersCapacity); }

std::string TrainInfo::Weight() const { return std::to_string(_Weight) + Translate("#Common.T"); }

// The index names the camera to show next, not the one showing. With two cameras, the first call
// shows camera 0 and leaves 1, the second shows camera 1 and leaves 2, and the third finds 2 >= 2,
// switches camera 1 off, returns to 0 and gives false.
bool TrainInfo::ChangeCamera() {
  const auto count = static_cast<std::int32_t>(TrainCameras.size());
  if (count == 0) return false;
  if (_CurrentCameraIndex >= count) {
    // After a full walk the loop below has left only the last camera on, so switching off that one
    // is enough.
    if (engine::Camera* last = TrainCameras.back().Get()) last->GetGameObject().SetActive(false);
    _CurrentCameraIndex = 0;
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i)
    if (engine::Camera* camera = TrainCameras[i].Get())
      camera->GetGameObject().SetActive(i == _CurrentCameraIndex);
  ++_CurrentCameraIndex;
  return true;
}

void TrainInfo::ResetCameras() {
  _CurrentCameraIndex = 0;
  for (const auto& camera : TrainCameras)
    if (camera) camera->GetGameObject().SetActive(false);
}

}  // namespace Kovrail
