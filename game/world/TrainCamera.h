#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Kovrail {

class BaseTrain;

// A cab camera: the driver looks around within the authored limits (the pointer with the look
// button held, on-screen or gamepad sticks through "Mouse X"/"Mouse Y"), and the view sways
// back as the train accelerates and forward as it brakes.
class TrainCamera : public engine::Behaviour {
  KOVRAIL_TYPE(TrainCamera)

  float ReturnTime = 0.5f;
  float RotationSpeed = 90.0f;  // degrees per second per unit of stick deflection
  float DelayReturnSpeed = 1.0f;
  float MinY = -30.0f;  // pitch
  float MaxY = 30.0f;
  float MinX = -90.0f;  // yaw
  float MaxX = 90.0f;
  float MaxTransitionDelay = 0.3f;              // sway metres per unit of smoothed acceleration
  engine::Ref<engine::Transform> CameraTarget;  // the eye point

  float CameraX = 0.0f;
  float CameraY = 0.0f;
  engine::Ref<BaseTrain> Train;

  void Start() override;
  void Update() override;
  // Current sway, metres along the eye point's backward axis.
  float DelayFactor() const { return _DelayFactor; }

 private:
  BaseTrain* FindTrain();
  void Look(float deltaTime);
  void Sway(float deltaTime);
  void ReturnToCentre();
  void Place();

  float _DelayFactor = 0.0f;
  float _smoothDelta = 0.0f;
  float _lastSpeed = 0.0f;
};

}  // namespace Kovrail
