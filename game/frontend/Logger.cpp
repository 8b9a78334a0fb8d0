/*
 * Collects the messages logged while the first instance lives into one growing text. Awake
 * subscribes to the engine's log, OnMessage appends under the mutex and Log copies the text out.
 */
#include "game/frontend/Logger.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Logger, "Kovrail.Logger", void)

namespace Kovrail {

namespace {
std::string_view LevelName(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Warning:
      return "Warning";
    case engine::LogLevel::Error:
      return "Error";
    case engine::LogLevel::Info:
      break;
  }
  return "Log";
}
}  // namespace

void Logger::Reflect(engine::TypeBuilder<Logger>&) {}

void Logger::Awake() {
  if (Instance) {
    GetGameObject().GetWorld().Destroy(&GetGameObject());
    return;
  }
  Instance = this;
  _subscription =
      engine::Log::MessageLogged().Subscribe([this](const engine::LogMessage& m) { OnMessage(m); });
}

void Logger::OnDestroy() {
  // A copy that removed itself in Awake never subscribed, and it must not clear the pointer to the
  // logger that stays.
  if (Instance != this) return;
  _subscription = {};
  Instance = nullptr;
}

void Logger::OnMessage(const engine::LogMessage& message) {
  // Formatted before the lock is taken, so the mutex covers only the appends. A warning reads
  // "[time] [Warning] text", with its stack trace starting on the next line.
  const std::string line = engine::Format("[{0:G}] [{1}] {2}", engine::DateTime::UtcNow(),
                                          LevelName(message.level), message.text);
  std::lock_guard lock(_mutex);
  _log += line;
  _log += '\n';
  _log += message.stackTrace;
  _log += '\n';
}

std::string Logger::Log() const {
  std::lock_guard lock(_mutex);
  return _log;
}

}  // namespace Kovrail
