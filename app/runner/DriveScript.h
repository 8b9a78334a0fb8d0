#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameTypes.h"

namespace Kovrail {

// A scripted drive: a list of steps, each waiting for a condition and then doing what a
// player could do in the cab. Read from JSON:
//   [{"wait": {"seconds": 5}}, {"do": {"controller": 3}},
//    {"wait": {"speedAbove": 30}, "do": {"controller": 0}}, {"wait": {"station": 2}, "do":
//    "announcer"}]
// Waits: {"seconds":S} (the drive's scaled time, which stands still while the game is paused),
// {"unscaledSeconds":S} (the clock's unscaled time, which runs on through a pause: the end
// window, the pause window and its settings), {"speedAbove":V}, {"speedBelow":V} (km/h),
// {"station":ID} (the train's station number becomes ID), {"leftStation":true} (it becomes 0),
// {"doors":"Open"|"Closed"}. Actions: {"controller":N}, "doors", "announcer", {"horn":true|false},
// "cabLight", "headLight", "pultLight", "camera", "exitCab", "enterCab", {"autopilot":true|false},
// {"press":"NAME"} (clicks the shown button of that name: menus and windows). A step that
// needs the train waits until a drive has one (a script may start in the main menu).
class DriveScript {
 public:
  enum class WaitKind {
    None,
    Seconds,
    UnscaledSeconds,
    SpeedAbove,
    SpeedBelow,
    Station,
    LeftStation,
    Doors,
    Shown,
  };
  enum class ActionKind {
    None,
    Controller,
    Doors,
    Announcer,
    Horn,
    CabLight,
    HeadLight,
    PultLight,
    Camera,
    ExitCab,
    EnterCab,
    Autopilot,
    Press,
  };

  struct Step {
    WaitKind wait = WaitKind::None;
    float value = 0.0f;  // seconds or km/h
    std::uint16_t station = 0;
    DoorState doors = DoorState::Closed;
    ActionKind action = ActionKind::None;
    int controller = 0;
    bool flag = false;   // horn and autopilot on or off
    std::string target;  // the button a press clicks
    std::string shown;   // the button a "shown" wait waits for
  };

  std::vector<Step> Steps;

  // Reads a script. A bad one is refused with "step N: reason" (steps counted from 1), or a
  // reason about the whole text, in `error`.
  static bool Parse(std::string_view text, DriveScript& script, std::string& error);
};

}  // namespace Kovrail
