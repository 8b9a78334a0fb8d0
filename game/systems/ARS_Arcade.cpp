#include "game/systems/ARS_Arcade.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/systems/ArcadePneumatic.h"
#include "game/train/BaseTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems::ARS_Arcade, "Kovrail.Systems.ARS_Arcade",
                      Kovrail::Systems::BaseSystem)

namespace Kovrail::Systems {

namespace {

// Speed at or above which the holding brake no longer applies with open doors, km/h.
constexpr float HoldingBrakeSpeed = 1.0f;
// The speed must fall this far under the limit to count as back under it, km/h.
constexpr float LimitHysteresis = 1.0f;
// Below this the train counts as standing for the creep countdown, km/h.
constexpr float CreepMinSpeed = 0.1f;
constexpr int CodeBits = 6;

}  // namespace

void ARS_Arcade::Reflect(engine::TypeBuilder<ARS_Arcade>& type) {
  type.Field("Enabled", &ARS_Arcade::Enabled)
      .Field("BrakeValve1Time", &ARS_Arcade::BrakeValve1Time)
      .Field("AntiSlideTime", &ARS_Arcade::AntiSlideTime)
      .Field("AntiSlideMaxSpeed", &ARS_Arcade::AntiSlideMaxSpeed)
      .Field("ArsLimits", &ARS_Arcade::ArsLimits);
}

const std::vector<std::int32_t>& ARS_Arcade::DefaultArsLimits() {
  static const std::vector<std::int32_t> limits{20, 0, 40, 60, 70, 80};
  return limits;
}

std::int32_t ARS_Arcade::CurrentLimit() const {
  if (CurrentLimitIndex < 0) return 0;
  const auto index = static_cast<std::size_t>(CurrentLimitIndex);
  if (index < ArsLimits.size()) return ArsLimits[index];
  // An authored table shorter than the code bits: the stock limit of that code, rather than
  // reading past the table's end.
  const auto& defaults = DefaultArsLimits();
  return index < defaults.size() ? defaults[index] : 0;
}

void ARS_Arcade::SetCurrentCode(Signalling::ALSCode code) {
  m_CurrentCode = code;
  UpdateLimitIndex(code);
  m_alsCodeChanged.Raise(code);
}

void ARS_Arcade::UpdateLimitIndex(Signalling::ALSCode code) {
  // The highest code bit that is set decides; bits that name no code are ignored, and a
  // code without any leaves the limit as it was.
  const auto bits = static_cast<std::int32_t>(code);
  for (int k = CodeBits - 1; k >= 0; --k) {
    if (bits & (1 << k)) {
      CurrentLimitIndex = k;
      return;
    }
  }
}

void ARS_Arcade::Init(BaseTrain* train) {
  BaseSystem::Init(train);
  Controller = train ? train->GetGameObject().GetComponent<ITrainController>() : nullptr;
  Pneumatic = train ? train->GetGameObject().GetComponent<ArcadePneumatic>() : nullptr;
  AntiSlideTimer = AntiSlideTime;
}

void ARS_Arcade::Calculate() {
  if (!Enabled) return;
  BaseTrain* train = Train();
  ArcadePneumatic* pneumatic = Pneumatic.Get();
  ITrainController* controller = Controller.Get();
  // Every train carries both; without them there is nothing to brake with or to judge by.
  if (!train || !pneumatic || !controller) return;

  const float dt = engine::Time::DeltaTime();
  const float limit = static_cast<float>(CurrentLimit());
  const float v = train->Speed;

  if (train->DoorsState == DoorState::Open && v < HoldingBrakeSpeed) pneumatic->SetVZ1 = true;

  if (v > limit) {
    m_isOverspeeding = true;
    if (!pneumatic->SetVZ1) StartRoutine(BrakeValveRoutine());
  }

  // With traction applied the flag stays set even below the limit.
  if (controller->Position() <= 0 && train->Speed < limit - LimitHysteresis)
    m_isOverspeeding = false;

  if (train->Speed < AntiSlideMaxSpeed) {
    if (train->Speed > CreepMinSpeed && controller->Position() >= 0) {
      AntiSlideTimer -= dt;
      if (AntiSlideTimer < 0.0f) {
        pneumatic->SetVZ2 = true;
        AntiSlideTimer = AntiSlideTime;
      }
    }
    // Below the electric brake's range the driver's braking is completed by the air brake.
    if (controller->Position() < 0) pneumatic->SetVZ1 = true;
  }

  if (m_isOverspeeding) return;
  if (controller->Position() <= 0) return;

  // Taking traction at low speed with the doors closed releases the air brake.
  if (train->Speed < AntiSlideMaxSpeed && train->DoorsState == DoorState::Closed) {
    pneumatic->SetVZ1 = false;
    pneumatic->SetVZ2 = false;
  }
}

engine::Routine ARS_Arcade::BrakeValveRoutine() {
  float timer = 0.0f;
  if (ArcadePneumatic* pneumatic = Pneumatic.Get()) pneumatic->SetVZ1 = true;

  while (timer < BrakeValve1Time) {
    timer += engine::Time::DeltaTime();
    if (!Pneumatic || !Train()) co_return;
    if (Train()->Speed < static_cast<float>(CurrentLimit()) - LimitHysteresis) {
      Pneumatic->SetVZ1 = false;  // the first stage was enough
      co_return;
    }
    co_await engine::WaitForNextFrame{};
  }

  while (Train() && Train()->Speed > static_cast<float>(CurrentLimit())) {
    m_vz1Ineffective = true;
    co_await engine::WaitForNextFrame{};
  }

  while (Controller && Controller->Position() != 0) co_await engine::WaitForNextFrame{};

  if (Pneumatic) Pneumatic->SetVZ1 = false;
  m_vz1Ineffective = false;
}

}  // namespace Kovrail::Systems
