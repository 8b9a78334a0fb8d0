#pragma once

#include <string>
#include <vector>

#include "app/runner/DriveScript.h"
#include "game/core/ControlJournal.h"

namespace engine {
class World;
}

namespace Kovrail {

class Autopilot;
class PlayerTrain;

// Who drives the player's train in a program's drive besides the player: the autopilot
// (--autopilot) and a drive script (--script), put on the train once its line has loaded.
class PlayerDriver {
 public:
  // Reads a drive script file; false with the reason (missing, a folder, or the step the
  // parser refused).
  static bool ReadScript(const std::string& path, DriveScript& script, std::string& error);
  // The autopilot when asked for (null otherwise), and a script player for a script with
  // steps, or in its place the player of a record's control actions.
  static Autopilot* Attach(engine::World& world, PlayerTrain& train, bool autopilot,
                           const DriveScript& script,
                           const std::vector<ControlEvent>* replay = nullptr);
};

}  // namespace Kovrail
