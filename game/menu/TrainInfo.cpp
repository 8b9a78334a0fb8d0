#include "game/menu/TrainInfo.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "engine/render/Camera.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/train/TrainSpawner.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainInfo, "Kovrail.TrainInfo", void)

namespace Kovrail {

namespace {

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
      .Field("_CurrentCameraIndex", &TrainInfo::_CurrentCameraIndex);
}

void TrainInfo::Awake() { ReadSpecification(); }

void TrainInfo::Start() { CollectCameras(); }

void TrainInfo::ReadSpecification() {
  const TrainSpawner* spawner = Spawner.Get();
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

std::string TrainInfo::TrainName() const {
  LocalizationSystem* localization = LocalizationSystem::Instance();
  return localization && localization->HasKey(_TrainName) ? localization->GetString(_TrainName)
                                                          : _TrainName;
}

std::string TrainInfo::MaxSpeed() const {
  return engine::Format("{0} {1}", _MaxSpeed, Translate("#Common.kmh"));
}

std::string TrainInfo::EnginesPower() const { return _EnginesPower + " " + Translate("#Common.kW"); }

std::string TrainInfo::PassengersCapacity() const { return std::to_string(_PassengersCapacity); }

std::string TrainInfo::Weight() const { return std::to_string(_Weight) + Translate("#Common.T"); }

bool TrainInfo::ChangeCamera() {
  const auto count = static_cast<std::int32_t>(TrainCameras.size());
  if (count == 0) return false;
  if (_CurrentCameraIndex >= count) {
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
