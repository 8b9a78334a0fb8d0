/*
 * Shows the state of a train on the lamps and speed readout of a cab block. Start walks from the
 * wagon to the train and caches the train's ARS, controller and pneumatics. FixedUpdate then polls
 * those references, while the speed-code lamps are driven by an event instead. Each reference is
 * tested before use, so a missing system leaves its own lamps as they were and the rest keep
 * working.
 */
#include "game/systems/ARS_VisualBlock.h"

#include <cstdlib>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"
#include "game/core/ITrainPneumatic.h"
#include "game/systems/ArcadeController.h"
#include "game/train/BaseTrain.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::ARS_VisualBlock, "Kovrail.ARS_VisualBlock", void)
KOVRAIL_REGISTER_TYPE(Kovrail::ARS_VisualBlock::ArsLamp, "Kovrail.ARS_VisualBlock.ArsLamp", void)

namespace Kovrail {

namespace {

// Gauge units in the brake cylinder above which the brakes count as applied.
constexpr float kBrakeAppliedPressure = 0.5f;

}  // namespace

void ARS_VisualBlock::ArsLamp::Reflect(engine::TypeBuilder<ArsLamp>& type) {
  type.Field("AlsCode", &ArsLamp::AlsCode).Field("AlsObject", &ArsLamp::AlsObject);
}

void ARS_VisualBlock::Reflect(engine::TypeBuilder<ARS_VisualBlock>& type) {
  type.Field("LampLSD", &ARS_VisualBlock::LampLSD)
      .Field("LampRP", &ARS_VisualBlock::LampRP)
      .Field("LampLSN", &ARS_VisualBlock::LampLSN)
      .Field("LampRK", &ARS_VisualBlock::LampRK)
      .Field("LampLVD", &ARS_VisualBlock::LampLVD)
      .Field("LampLKT", &ARS_VisualBlock::LampLKT)
      .Field("Speedometer", &ARS_VisualBlock::Speedometer)
      .Field("ArsLamps", &ARS_VisualBlock::ArsLamps);
}

void ARS_VisualBlock::Start() {
  const Wagon* wagon = GetGameObject().GetComponentInParent<Wagon>(true);
  if (!wagon) {
    // Without a wagon above it the block has no train to show; returning here leaves all
    // references empty and subscribes to nothing.
    GetGameObject().GetWorld().Destroy(this);
    return;
  }
  _Train = wagon->Train();
  if (BaseTrain* train = _Train.Get()) {
    engine::GameObject& root = train->GetGameObject();
    _trainArs = root.GetComponent<Systems::ITrainARS>();
    _controller = root.GetComponent<Systems::ITrainController>();
    m_arcadeController = dynamic_cast<Systems::ArcadeController*>(_controller.Get());
    _pneumatic = root.GetComponent<ITrainPneumatic>();
  }
  if (Systems::ITrainARS* ars = _trainArs.Get()) {
    m_codeSubscription =
        ars->AlsCodeChanged().Subscribe([this](Signalling::ALSCode code) { UpdateArsCodes(code); });
    // Shows the code already in force, so the lamps need not wait for the next change. The call is
    // virtual, so a derived block fills its own display here.
    UpdateArsCodes(ars->CurrentCode());
  }
}

void ARS_VisualBlock::FixedUpdate() {
  ShowSpeed();
  UpdateIndication();
}

void ARS_VisualBlock::ShowSpeed() {
  engine::Text* text = Speedometer.Get();
  const BaseTrain* train = _Train.Get();
  if (text && train) text->SetText(m_speedText.For(train->Speed));
}

void ARS_VisualBlock::UpdateIndication() {
  if (const BaseTrain* train = _Train.Get())
    SetLamp(LampLSD.Get(), train->DoorsState == DoorState::Closed);
  if (const Systems::ITrainController* controller = _controller.Get()) {
    const int position = controller->Position();
    // The sign is ignored, so traction and braking light the lamps alike: position 1 or -1 lights
    // only LampLVD, 2 or -2 lights both, and 0 neither.
    SetLamp(LampRK.Get(), std::abs(position) > 1);
    SetLamp(LampLVD.Get(), position != 0);
    if (const Systems::ArcadeController* arcade = m_arcadeController.Get()) {
      // Both lamps are lit only while the assembly countdown runs with the controller off 0. With
      // another kind of controller they are not touched.
      SetLamp(LampRP.Get(), !arcade->SchemeAssemblied());
      SetLamp(LampLSN.Get(), !arcade->SchemeAssemblied());
    }
  }
  if (const ITrainPneumatic* pneumatic = _pneumatic.Get())
    SetLamp(LampLKT.Get(), pneumatic->BrakeCylinderPressure() > kBrakeAppliedPressure);
}

void ARS_VisualBlock::UpdateArsCodes(Signalling::ALSCode newCode) {
  // Each lamp is tested by itself, so a code that carries several flags lights several lamps, and
  // those not in it are switched off.
  for (const ArsLamp& lamp : ArsLamps)
    SetLamp(lamp.AlsObject.Get(), Signalling::HasFlag(newCode, lamp.AlsCode));
}

}  // namespace Kovrail
