/*
 * Shows one cab camera at a time by switching whole camera objects; a byte counter, reduced by the
 * list size, picks the next one.
 */
#include "game/world/TrainCameraManager.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(TrainCameraManager, "TrainCameraManager", void)

void TrainCameraManager::Reflect(engine::TypeBuilder<TrainCameraManager>& type) {
  type.Field("_cameras", &TrainCameraManager::_cameras);
}

void TrainCameraManager::ChangeCamera() {
  ++_currentCameraIndex;  // wraps at 256 like the byte it is
  if (_cameras.empty()) return;
  EnableCamera(static_cast<int>(_currentCameraIndex % _cameras.size()));
}

// An index outside the list, such as -1, matches no entry and switches them all off.
void TrainCameraManager::EnableCamera(int index) {
  for (std::size_t i = 0; i < _cameras.size(); ++i)
    if (engine::GameObject* camera = _cameras[i].Get())
      camera->SetActive(index >= 0 && static_cast<std::size_t>(index) == i);
}
