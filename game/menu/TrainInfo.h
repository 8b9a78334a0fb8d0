#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/core/GameTypes.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace Kovrail {

class TrainSpawner;
namespace Customization {
class CustomizationData;
class ItemInfo;
}  // namespace Customization

// A train model standing in the showroom: the figures its panel shows, the
// place the menu camera looks at it from and the train's own cameras the player can step
// through.
class TrainInfo : public engine::Behaviour {
  KOVRAIL_TYPE(TrainInfo)

  // Where the menu camera stands to show a customization place.
  struct CustomizationViewTarget : engine::Reflected {
    KOVRAIL_TYPE(CustomizationViewTarget)
    Customization::CustomizationPlace TargetPlace = Customization::CustomizationPlace::Interior;
    engine::Ref<engine::GameObject> PositionTransform;
  };
  // The point of the train the editor pins a slot's button to.
  struct CustomizationButtonPlace : engine::Reflected {
    KOVRAIL_TYPE(CustomizationButtonPlace)
    Customization::ReplacementType Type = Customization::ReplacementType::BodySkin;
    engine::Ref<engine::GameObject> PositionTransform;
  };

  // A localization key or a plain name.
  std::string _TrainName;
  std::string _EnginesPower;             // kW, shown as authored
  std::int32_t _MaxSpeed = 0;            // km/h
  std::int32_t _PassengersCapacity = 0;  // persons
  std::int32_t _Weight = 0;              // tonnes
  Kovrail::TrainType TrainType = Kovrail::TrainType::Type_81_71;
  // The model's train data; when given, the figures above are read from it at wake.
  engine::AssetRef<Kovrail::TrainSpawner> Spawner;
  engine::Ref<engine::GameObject> CameraTarget;
  // Replaced before the first frame by every camera under the train, inactive ones included.
  std::vector<engine::Ref<engine::Camera>> TrainCameras;
  std::vector<engine::Ref<engine::GameObject>> HeadWagons;
  std::vector<engine::Ref<engine::GameObject>> InterimWagons;
  // The model's catalogue; without one the model cannot be customized.
  engine::AssetRef<Customization::CustomizationData> CustomizationData;
  std::vector<CustomizationViewTarget> CameraTargets;
  std::vector<CustomizationButtonPlace> Buttons;
  std::int32_t _CurrentCameraIndex = 0;
  // What each slot's item placed on the showroom train.
  std::map<Customization::ReplacementType, std::vector<engine::GameObject*>> SpawnedItems;

  std::string TrainName() const;
  std::string MaxSpeed() const;            // "90 km/h"
  std::string EnginesPower() const;        // "2200 kW"
  std::string PassengersCapacity() const;  // "334"
  std::string Weight() const;              // "170t": no separator before the unit
  bool CanBeCustomized() const { return static_cast<bool>(CustomizationData); }
  // Null without a catalogue or when the model offers nothing of the slot.
  const std::vector<engine::AssetRef<Customization::ItemInfo>>* GetCustomItemsOfType(
      Customization::ReplacementType type) const;
  Customization::CustomizationData* GetCustomizationData() const { return CustomizationData.Get(); }

  // Shows the item on the showroom train in place of the slot's earlier one.
  void SpawnCustomizationItem(Customization::ItemInfo& item);
  // Removes what the slot's item placed (a repaint stays until another item repaints).
  void DestroyOldCustomization(Customization::ReplacementType ofType);
  // Shows the installed item of every offered slot; a slot without one gets the model's
  // first item, installed and stored (the first visit of the menu).
  void CreateCustomization();

  // Steps to the next of the train's own cameras; after the last one, false and the view
  // falls back to the menu camera. False when the train has no cameras.
  bool ChangeCamera();
  // Back to the first camera, every train camera off.
  void ResetCameras();

  void Awake() override;
  void Start() override;

 private:
  void ReadFigures();
  void CollectCameras();
};

}  // namespace Kovrail
