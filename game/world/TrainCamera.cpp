/*
 * Turns and sways a cab view that follows an eye point. Each Update adds the look input to CameraX
 * and CameraY, derives the sway from the train's speed, starts a return to centre if asked, and
 * then writes the transform from these values. Place stays last so that the frame shows the newest
 * angles and sway.
 */
#include "game/world/TrainCamera.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtils.h"
#include "engine/tween/TweenManager.h"
#include "game/train/BaseTrain.h"
#include "game/train/Wagon.h"
#include "game/world/CameraAngles.h"
#include "game/world/LookInput.h"

KOVRAIL_REGISTER_TYPE(Kovrail::TrainCamera, "Kovrail.TrainCamera", void)

namespace Kovrail {

void TrainCamera::Reflect(engine::TypeBuilder<TrainCamera>& type) {
  type.Field("ReturnTime", &TrainCamera::ReturnTime)
      .Field("RotationSpeed", &TrainCamera::RotationSpeed)
      .Field("DelayReturnSpeed", &TrainCamera::DelayReturnSpeed)
      .Field("MinY", &TrainCamera::MinY)
      .Field("MaxY", &TrainCamera::MaxY)
      .Field("MinX", &TrainCamera::MinX)
      .Field("MaxX", &TrainCamera::MaxX)
      .Field("MaxTransitionDelay", &TrainCamera::MaxTransitionDelay)
      .Field("CameraTarget", &TrainCamera::CameraTarget);
}

BaseTrain* TrainCamera::FindTrain() {
  // A train once found is kept; until then each call from Sway searches again, and callers must
  // accept null.
  if (!Train) {
    // The wagon learns its train when the train is initialised, which may come after Start.
    if (auto* wagon = GetGameObject().GetComponentInParent<Wagon>(true))
      Train = engine::Ref<BaseTrain>(wagon->Train());
    if (!Train)
      Train = engine::Ref<BaseTrain>(GetGameObject().GetComponentInParent<BaseTrain>(true));
  }
  return Train.Get();
}

void TrainCamera::Start() {
  FindTrain();
  if (engine::Transform* target = CameraTarget.Get())
    GetTransform().SetPositionAndRotation(target->GetPosition(),
                                          engine::MathUtils::LookRotation(target->Forward()));
}

void TrainCamera::Update() {
  const float deltaTime = engine::Time::DeltaTime();
  Look(deltaTime);
  Sway(deltaTime);
  if (engine::Input::GetButtonDown("ReturnCamera")) ReturnToCentre();
  Place();
}

void TrainCamera::Look(float deltaTime) {
  const glm::vec2 turn = LookInput::PointerTurn() +
                         LookInput::AxisTurn("Mouse X", "Mouse Y", RotationSpeed, deltaTime);
  CameraX += turn.x;
  CameraY += turn.y;
  // Overshoot is dropped here, not stored, so turning back from a limit takes effect at once.
  CameraX = std::clamp(WrapAngleOnce(CameraX), MinX, MaxX);
  CameraY = std::clamp(WrapAngleOnce(CameraY), MinY, MaxY);
}

void TrainCamera::Sway(float deltaTime) {
  BaseTrain* train = FindTrain();
  const float speed = train ? train->Speed : 0.0f;
  // The train's speed changes on the game's clock: dividing by the real frame time would make
  // the sway depend on how fast frames are made (a capture that skips drawing swung far back).
  const float acceleration = deltaTime > 0.0f ? (speed - _lastSpeed) / deltaTime : 0.0f;
  // Closes a deltaTime share of the gap: at 0.02 s steps, a steady acceleration of 1 gives 0.02,
  // then 0.0396.
  _smoothDelta += (acceleration - _smoothDelta) * deltaTime;
  // With the default 0.3, a smoothed acceleration of 1 settles at 0.3 m of sway. The clamp keeps a
  // long frame from overshooting that goal.
  _DelayFactor += (_smoothDelta * MaxTransitionDelay - _DelayFactor) *
                  std::clamp(deltaTime * DelayReturnSpeed, 0.0f, 1.0f);
  _lastSpeed = speed;
}

void TrainCamera::ReturnToCentre() {
  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  // Yaw and pitch run side by side to zero. The accessors capture this, so each tween is linked to
  // the camera's lifetime.
  tweens.To<float>([this] { return CameraX; }, [this](float x) { CameraX = x; }, 0.0f, ReturnTime)
      .SetLink(AliveToken());
  tweens.To<float>([this] { return CameraY; }, [this](float y) { CameraY = y; }, 0.0f, ReturnTime)
      .SetLink(AliveToken());
}

void TrainCamera::Place() {
  engine::Transform* target = CameraTarget.Get();
  if (!target) return;
  const glm::vec3 forward = target->Forward();
  const glm::quat look = engine::MathUtils::LookRotation(forward);
  // A positive sway puts the camera behind the eye point, a negative one ahead of it. The look
  // angles are multiplied on the right, so they apply in the eye point's frame and turn with the
  // cab.
  GetTransform().SetPositionAndRotation(target->GetPosition() - forward * _DelayFactor,
                                        look * engine::MathUtils::Euler(-CameraY, CameraX, 0.0f));
}

}  // namespace Kovrail
