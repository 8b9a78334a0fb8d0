/*
 * Keeps the latest log messages in a bounded queue and works out the layout of the overlay panel
 * that shows them. The component listens while enabled; OnMessage writes the queue under the
 * mutex, and GetLayout reads it through the copy that Messages makes under the same lock. Messages
 * are collected whether the panel is open or folded.
 */
#include "game/frontend/Debugger.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(Debugger, "Debugger", void)

void Debugger::Reflect(engine::TypeBuilder<Debugger>& type) {
  type.Field("MaxMessagesOnGUI", &Debugger::MaxMessagesOnGUI)
      .Field("DebuggerWindowEnabled", &Debugger::DebuggerWindowEnabled);
}

void Debugger::Awake() { GetGameObject().GetWorld().DontDestroyOnLoad(GetGameObject()); }

void Debugger::OnEnable() {
  _subscription = engine::Log::MessageLogged().Subscribe(
      [this](const engine::LogMessage& message) { OnMessage(message); });
}

void Debugger::OnDisable() { _subscription = {}; }

void Debugger::OnMessage(const engine::LogMessage& message) {
  std::lock_guard lock(_mutex);
  _messages.push_back({message.text, message.stackTrace, message.level, engine::DateTime::Now()});
  // Drops from the oldest end until the limit holds; a limit of zero or less keeps nothing, and a
  // limit lowered at run time takes effect at the next message.
  while (_messages.size() > static_cast<std::size_t>(std::max(MaxMessagesOnGUI, 0)))
    _messages.pop_front();
}

std::vector<Debugger::DebugMessage> Debugger::Messages() const {
  std::lock_guard lock(_mutex);
  return {_messages.begin(), _messages.end()};
}

Debugger::Layout Debugger::GetLayout(int screenWidth, int screenHeight) const {
  Layout layout;
  layout.width = 0.45f * static_cast<float>(screenWidth);
  layout.height = 0.5f * static_cast<float>(screenHeight);
  // NOLINTNEXTLINE(bugprone-integer-division): the centre on a whole pixel
  layout.x = static_cast<float>(screenWidth / 2) - layout.width / 2.0f;
  // On a 1920 by 1080 screen the panel is 864 wide at x 528; folded, its top is at 1026, so the 54
  // pixel button height just reaches the bottom edge, and open it is at 810.
  const float drop = DebuggerWindowEnabled ? 0.25f : 0.05f;
  // Top edge, from the top of the screen as the overlay draws.
  layout.y = static_cast<float>(screenHeight) - drop * static_cast<float>(screenHeight);
  layout.buttonHeight = static_cast<float>(screenHeight) / 20.0f;
  if (!DebuggerWindowEnabled) return layout;
  const std::vector<DebugMessage> messages = Messages();
  // Newest down to the second-oldest: the oldest held message is not listed.
  for (std::size_t i = messages.size(); i-- > 1;) {
    const DebugMessage& message = messages[i];
    const bool plain = message.LogType == engine::LogLevel::Info;
    layout.labels.push_back({engine::Format("[{0:T}] {1}", message.DateRecived, message.LogString),
                             plain ? engine::Color(1.0f) : engine::Color(1.0f, 0.0f, 0.0f, 1.0f)});
  }
  return layout;
}
