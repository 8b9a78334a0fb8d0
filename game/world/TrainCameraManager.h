#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/ITrainCameraManager.h"

// The camera positions of a head wagon's cab; the camera button steps through them.
class TrainCameraManager : public engine::Behaviour, public Kovrail::ITrainCameraManager {
  KOVRAIL_TYPE(TrainCameraManager)

  std::vector<engine::Ref<engine::GameObject>> _cameras;

  void ChangeCamera();
  void EnableCamera(int index) override;
  void ResetCameras() { EnableCamera(0); }
  void DisableCameras() { EnableCamera(-1); }
  std::uint8_t CurrentCameraIndex() const { return _currentCameraIndex; }

 private:
  std::uint8_t _currentCameraIndex = 0;
};
