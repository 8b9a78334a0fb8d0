#pragma once

#include <cstdint>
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

// A train model standing in the showroom: the figures its specification panel shows, the
// place the menu camera looks at it from and the train's own cameras the player can step
// through.
class TrainInfo : public engine::Behaviour {
  KOVRAIL_TYPE(TrainInfo)

  // A localization key or a plain name.
  std::string _TrainName;
  std::string _EnginesPower;  // kW, shown as authored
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
  std::int32_t _CurrentCameraIndex = 0;

  std::string TrainName() const;
  std::string MaxSpeed() const;            // "90 km/h"
  std::string EnginesPower() const;        // "2200 kW"
  std::string PassengersCapacity() const;  // "334"
  std::string Weight() const;              // "170t": no separator before the unit
  // The catalogue of customization items comes with the customization editor; until then
  // no showroom train can be customized.
  bool CanBeCustomized() const { return false; }

  // Steps to the next of the train's own cameras; after the last one, false and the view
  // falls back to the menu camera. False when the train has no cameras.
  bool ChangeCamera();
  // Back to the first camera, every train camera off.
  void ResetCameras();

  void Awake() override;
  void Start() override;

 private:
  void ReadSpecification();
  void CollectCameras();
};

}  // namespace Kovrail
