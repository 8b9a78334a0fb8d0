/*
 * Reads a drive script into a DriveScript, which Attach then copies into a player component on a
 * game object of its own. The autopilot sits on the train's object instead and is added
 * independently of script and replay.
 */
#include "app/runner/PlayerDriver.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/DriveReplayer.h"
#include "app/runner/DriveScriptPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/drive/Autopilot.h"
#include "game/train/PlayerTrain.h"

namespace Kovrail {

bool PlayerDriver::ReadScript(const std::string& path, DriveScript& script, std::string& error) {
  std::error_code failure;
  // Checked before opening because on some platforms a folder opens as a stream and fails only
  // when read, which would hand the parser empty text. The error_code overload keeps a failed
  // lookup from throwing.
  if (std::filesystem::is_directory(path, failure)) {
    error = "the script " + path + " is a folder, not a JSON file";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    error = std::filesystem::exists(path, failure) ? "cannot read script " + path
                                                   : "the script " + path + " does not exist";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string reason;
  if (!DriveScript::Parse(text.str(), script, reason)) {
    error = path + ": " + reason;
    return false;
  }
  return true;
}

Autopilot* PlayerDriver::Attach(engine::World& world, PlayerTrain& train, bool autopilot,
                                const DriveScript& script,
                                const std::vector<ControlEvent>* replay) {
  Autopilot* pilot = autopilot ? train.GetGameObject().AddComponent<Autopilot>() : nullptr;
  // The pointer decides, not the contents: an empty event list still keeps the script from being
  // attached.
  if (replay) {
    auto* player = world.CreateGameObject("Drive replay")->AddComponent<DriveReplayer>();
    player->Events = *replay;
    player->Train = &train;
  } else if (!script.Steps.empty()) {
    auto* player = world.CreateGameObject("Drive script")->AddComponent<DriveScriptPlayer>();
    player->Script = script;
    player->Train = &train;
  }
  return pilot;
}

}  // namespace Kovrail
