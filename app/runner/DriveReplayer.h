#pragma once

#include <cstddef>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/core/ControlJournal.h"

namespace Kovrail {

class PlayerTrain;

// Plays a drive record's control actions back on the player's train, each in the frame of
// the drive it was taken in, where a drive script would have acted. The autopilot's own
// actions are left out: a replay runs the autopilot again, which decides the same way.
// Each action done is noted in the control journal again, so that a replay can be checked
// against its record.
class DriveReplayer : public engine::Behaviour {
  KOVRAIL_TYPE(DriveReplayer)

  std::vector<ControlEvent> Events;
  engine::Ref<PlayerTrain> Train;

  bool Finished() const { return m_next >= Events.size(); }
  void Update() override;

 private:
  std::size_t m_next = 0;
};

}  // namespace Kovrail
