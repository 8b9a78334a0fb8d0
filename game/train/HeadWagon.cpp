/*
 * Runs the cab end of a train around one flag, _IsEnabled, which decides whether route points
 * reach the receivers and act on the train. Enabling or disabling the cab also switches its
 * camera, sign and head lights, and reversing the wagon flips it. The console light is a global
 * shader value, so all cabs share it, whereas the cab light and head lights are objects of this
 * wagon.
 */
#include "game/train/HeadWagon.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Shader.h"
#include "engine/tween/TweenManager.h"
#include "game/core/IAnnouncer.h"
#include "game/core/IDestinationLight.h"
#include "game/core/IRouteNumberDisplay.h"
#include "game/core/ITrainCameraManager.h"
#include "game/route/RoutePoint.h"
#include "game/train/BaseTrain.h"
#include "game/train/IHeadLight.h"
#include "game/train/IPointReceiver.h"
#include "game/train/TransformRefField.h"

KOVRAIL_REGISTER_TYPE(Kovrail::HeadWagon, "Kovrail.HeadWagon", Kovrail::Wagon)

namespace Kovrail {

namespace {

constexpr const char* kPultLight = "_PultLight";
constexpr float kPultLightFadeSeconds = 0.2f;

}  // namespace

void HeadWagon::Reflect(engine::TypeBuilder<HeadWagon>& type) {
  type.Field("CabineLight", &HeadWagon::CabineLight)
      .Field("DestinationRenderer", &HeadWagon::DestinationRenderer)
      .Field("_RouteNumber", &HeadWagon::_RouteNumber);
  TransformRefField::Add(type, "PlayerSpawn", &HeadWagon::PlayerSpawn);
}

HeadWagon::HeadWagon() = default;
HeadWagon::~HeadWagon() = default;

void HeadWagon::SetIsEnabled(bool value) {
  _IsEnabled = value;
  CabineStateChanged.Raise(value);
}

void HeadWagon::Initialize(BaseTrain* train, RoutePoint* spawnPoint) {
  Wagon::Initialize(train, spawnPoint);
  engine::Shader::SetGlobalFloat(kPultLight, 0.0f);
  if (auto* announcer = GetGameObject().GetComponent<IAnnouncer>()) announcer->Init(train);
  if (IRouteNumberDisplay* display = _RouteNumber.Get())
    display->SetRouteNumber(train ? train->RouteNumber : 0);

  // Emptied first, so that initialising again does not list a receiver twice and hand it each
  // point twice.
  _pointReceivers.clear();
  for (IPointReceiver* receiver : GetGameObject().GetComponentsInChildren<IPointReceiver>(true))
    _pointReceivers.push_back({receiver, dynamic_cast<engine::Component*>(receiver)});
}

void HeadWagon::ProcessRoutePoint(RoutePoint& point) {
  Wagon::ProcessRoutePoint(point);
  if (!_IsEnabled) return;
  for (const PointReceiver& entry : _pointReceivers) {
    IPointReceiver* receiver = entry.receiver.Get();
    // Activity is tested at every point rather than when the list is built, so a listed receiver
    // can be switched on or off during play.
    if (receiver && entry.component && entry.component->GetGameObject().IsActiveInHierarchy())
      receiver->OnPassedPoint(point);
  }
  point.Action(Train());
}

// Each head wagon flips its own flag without looking at the other, so the two swap roles only if
// exactly one was enabled before. The train must then call FindActiveHead to pick up the change.
void HeadWagon::ReverseWagon() {
  Wagon::ReverseWagon();
  if (_IsEnabled)
    DisableCabine();
  else
    EnableCabine();
}

void HeadWagon::SpawnCustomization(Customization::ICustomizationItem& info) {
  SpawnCustomizationItem(info, true);
}

void HeadWagon::SetArsCode(Signalling::ALSCode) {}

bool HeadWagon::EnableCabineLight() {
  engine::GameObject* light = CabineLight.Get();
  // Toggles from the object's actual state, not from CabineLightEnabled, so it stays right if
  // something else has switched the light.
  if (light) light->SetActive(!light->IsActiveSelf());
  // A cab without a light stays dark.
  CabineLightEnabled = light && light->IsActiveSelf();
  return CabineLightEnabled;
}

bool HeadWagon::ChangePultLightState(bool newState) {
  // The getter supplies the current brightness, so switching again in mid-fade need not jump to
  // full or dark. PultLightEnabled takes the new state at once, while the visible light follows
  // over 0.2 s.
  GetWorld()
      .GetService<engine::TweenManager>()
      .To<float>([] { return engine::Shader::GetGlobalFloat(kPultLight); },
                 [](float value) { engine::Shader::SetGlobalFloat(kPultLight, value); },
                 newState ? 1.0f : 0.0f, kPultLightFadeSeconds)
      .SetLink(AliveToken());
  PultLightEnabled = newState;
  return newState;
}

bool HeadWagon::ChangeHeadLightsState(bool newState) {
  // The reference is kept for EnableCabine and DisableCabine, which use it without searching
  // themselves.
  if (!_headLight) _headLight = GetGameObject().GetComponentInChildren<IHeadLight>(true);
  IHeadLight* headLight = _headLight.Get();
  if (!headLight) return false;
  HeadLightEnabled = newState;
  headLight->ChangeState(newState);
  return newState;
}

void HeadWagon::EnableCabine() {
  IHeadLight* headLight = _headLight.Get();
  if (headLight && HeadLightEnabled) headLight->ChangeState(true);
  if (IDestinationLight* sign = DestinationRenderer.Get()) sign->SetLight(true);
  if (auto* cameras = GetGameObject().GetComponent<ITrainCameraManager>()) cameras->EnableCamera(0);
  // Raised last, as in DisableCabine, so that handlers of CabineStateChanged find the lights, sign
  // and camera already switched.
  SetIsEnabled(true);
}

void HeadWagon::DisableCabine() {
  if (auto* cameras = GetGameObject().GetComponent<ITrainCameraManager>())
    cameras->EnableCamera(-1);
  // The switch keeps its state, so enabling the cab again restores the lights.
  if (IHeadLight* headLight = _headLight.Get()) headLight->ChangeState(false);
  if (IDestinationLight* sign = DestinationRenderer.Get()) sign->SetLight(false);
  SetIsEnabled(false);
}

}  // namespace Kovrail
