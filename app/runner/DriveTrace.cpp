/*
 * Writes the state of the player's train to a CSV file as the drive goes on. Open must come before
 * Attach, because it begins with Close, which drops the physics step subscription. After that,
 * rows come either from that subscription or from the calls to Frame, and both end in WriteRow.
 */
#include "app/runner/DriveTrace.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"
#include "game/core/ITrainPneumatic.h"
#include "game/drive/GameManager.h"
#include "game/route/Route.h"
#include "game/rules/PenaltySystem.h"
#include "game/systems/ARS_Arcade.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"

namespace Kovrail {

DriveTrace::DriveTrace() = default;
DriveTrace::~DriveTrace() { Close(); }

bool DriveTrace::Open(const std::string& path) {
  Close();
  m_file = std::fopen(path.c_str(), "w");
  if (!m_file) return false;
  fmt::print(m_file, "{}\n", Header);
  return true;
}

void DriveTrace::Attach(engine::World& world, PlayerTrain& train, int everyFrames) {
  m_train = &train;
  m_everyFrames = everyFrames;
  m_frames = 0;
  // Physics steps drive the rows here, and Frame then returns at once, so no row is written twice.
  if (everyFrames <= 0)
    m_stepSubscription = world.PhysicsStepped().Subscribe([this] { WriteRow(); });
}

void DriveTrace::Frame() {
  if (m_everyFrames <= 0) return;
  // With everyFrames 3, rows fall on frames 3, 6 and 9.
  if (++m_frames >= m_everyFrames) {
    m_frames = 0;
    WriteRow();
  }
}

void DriveTrace::Close() {
  m_stepSubscription = {};
  // Close may run more than once, as the destructor calls it too; the null pointer keeps the file
  // from being closed twice.
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

void DriveTrace::WriteRow() {
  if (!m_file || !m_train) return;
  const PlayerTrain& train = *m_train;
  HeadWagon* head = train.ActiveHeadWagon.Get();
  GameManager* manager = GameManager::Instance;
  // Tried again on each row until the route and the head wagon exist and the measuring succeeds,
  // then not repeated.
  if (!m_measured && head && manager && manager->route)
    m_measured = m_track.BuildAhead(*manager->route, *head);
  float centre = 0.0f;
  float front = 0.0f;
  // When the train cannot be located, the row repeats the last known distance, which starts at 0.
  if (m_measured && head && m_track.Locate(*head, centre, front)) m_lastDistance = centre;

  const Systems::ITrainController* controller = train.TrainController.Get();
  const Systems::ITrainARS* ars = train.TrainARS.Get();
  // The limit column is known for this ARS type alone and is 0 with another one or none.
  const auto* supervision = dynamic_cast<const Systems::ARS_Arcade*>(ars);
  const ITrainPneumatic* pneumatic = train.TrainPneumatic.Get();
  fmt::print(m_file, "{:.3f},{:.3f},{},{},{},{:.3f},{},{},{},{:.2f}\n",
             engine::Time::InFixedStep() ? engine::Time::FixedElapsed() : engine::Time::Elapsed(),
             train.Speed, controller ? controller->Position() : 0,
             ars ? static_cast<int>(ars->CurrentCode()) : 0,
             supervision ? supervision->CurrentLimit() : 0,
             pneumatic ? pneumatic->BrakeCylinderPressure() : 0.0f, train.StationId(),
             ToString(train.DoorsState), PenaltySystem::Count(), m_lastDistance);
}

}  // namespace Kovrail
