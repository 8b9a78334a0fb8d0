#include "game/systems/ArcadePneumatic.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtils.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems::ArcadePneumatic, "Kovrail.Systems.ArcadePneumatic",
                      Kovrail::Systems::BaseSystem)

namespace Kovrail::Systems {

namespace {

// Fill and release rates of the cylinder, gauge units per second.
constexpr float VZ1FillRate = 0.5f;
constexpr float VZ2FillRate = 1.0f;
constexpr float ReleaseRate = 1.0f;
// Train line pressure used per unit of pressure put into the cylinder.
constexpr float AirUsePerCylinderUnit = 0.1f;
// Rate at which the train line gives up that air; never the limit, since a fill step is at
// most 1 per second.
constexpr float AirUseRate = 1.0f;

}  // namespace

void ArcadePneumatic::Reflect(engine::TypeBuilder<ArcadePneumatic>& type) {
  type.Field("VZ1Pressure", &ArcadePneumatic::VZ1Pressure)
      .Field("VZ2Pressure", &ArcadePneumatic::VZ2Pressure)
      .Field("StartTrainLinePressure", &ArcadePneumatic::StartTrainLinePressure)
      .Field("RandomTrainLinePressure", &ArcadePneumatic::RandomTrainLinePressure)
      .Field("CompressorStartPressure", &ArcadePneumatic::CompressorStartPressure)
      .Field("CompressorStopPressure", &ArcadePneumatic::CompressorStopPressure)
      .Field("CompressorPerformance", &ArcadePneumatic::CompressorPerformance);
}

void ArcadePneumatic::Init(BaseTrain* train) {
  BaseSystem::Init(train);
  m_trainLinePressure = RandomTrainLinePressure
                            ? engine::Random::Range(CompressorStartPressure, CompressorStopPressure)
                            : StartTrainLinePressure;
}

void ArcadePneumatic::Calculate() {
  const float dt = engine::Time::DeltaTime();

  m_brakeLinePressure = std::min(m_trainLinePressure, MaxBrakeLinePressure);
  if (m_trainLinePressure < CompressorStartPressure) m_compressorRunning = true;

  const float before = m_brakeCylinderPressure;
  if (SetVZ2)
    m_brakeCylinderPressure =
        engine::MathUtils::MoveTowards(m_brakeCylinderPressure, VZ2Pressure, VZ2FillRate * dt);
  else if (SetVZ1)
    m_brakeCylinderPressure =
        engine::MathUtils::MoveTowards(m_brakeCylinderPressure, VZ1Pressure, VZ1FillRate * dt);
  else
    m_brakeCylinderPressure =
        engine::MathUtils::MoveTowards(m_brakeCylinderPressure, 0.0f, ReleaseRate * dt);

  const float delta = m_brakeCylinderPressure - before;
  _BrakeCylinderDelta = delta;
  m_brakeRelease = delta < 0.0f;
  m_brakeCharge = delta > 0.0f;

  // Filling the cylinder takes air from the train line; releasing it returns nothing.
  const float airUsed = delta > 0.0f ? AirUsePerCylinderUnit * delta : 0.0f;
  m_trainLinePressure = engine::MathUtils::MoveTowards(
      m_trainLinePressure, m_trainLinePressure - airUsed, AirUseRate * dt);

  if (m_compressorRunning) {
    if (m_trainLinePressure < CompressorStopPressure)
      m_trainLinePressure += CompressorPerformance * dt;
    else
      m_compressorRunning = false;
  }
}

}  // namespace Kovrail::Systems
