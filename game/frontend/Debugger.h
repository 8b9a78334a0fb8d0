#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/math/MathTypes.h"

// The development overlay: the last log messages in a panel that a "Debug Trace" button folds
// open and shut. It survives scene loads.
class Debugger : public engine::Behaviour {
  KOVRAIL_TYPE(Debugger)

  struct DebugMessage {
    std::string LogString;
    std::string StackTrace;
    engine::LogLevel LogType = engine::LogLevel::Info;
    engine::DateTime DateRecived;
  };

  // What the overlay draws in one pass, in screen pixels from the top left.
  struct Layout {
    float x = 0, y = 0, width = 0, height = 0;
    struct Label {
      std::string text;
      engine::Color color;
    };
    std::vector<Label> labels;  // newest first
    float buttonHeight = 0;
  };

  std::int32_t MaxMessagesOnGUI = 10;
  bool DebuggerWindowEnabled = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The held messages, oldest first.
  std::vector<DebugMessage> Messages() const;
  // The panel for a screen of the given size.
  Layout GetLayout(int screenWidth, int screenHeight) const;
  // The panel's button was pressed.
  void ToggleWindow() { DebuggerWindowEnabled = !DebuggerWindowEnabled; }

 private:
  void OnMessage(const engine::LogMessage& message);

  mutable std::mutex _mutex;  // messages may be logged from worker threads
  std::deque<DebugMessage> _messages;
  engine::Subscription _subscription;
};
