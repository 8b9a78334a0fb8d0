#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogMessage {
  std::string text;
  std::string stackTrace;  // may be empty
  LogLevel level = LogLevel::Info;
};

// The engine's log: every message goes to the console sink (spdlog) and to
// MessageLogged, which the game's log overlay and tests listen to.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text, std::string_view stackTrace = {});

  static ConcurrentEvent<const LogMessage&>& MessageLogged();

  // Silences the console sink (headless runs with --quiet, benchmarks). Events still fire.
  static void SetConsoleEnabled(bool enabled);
};

// Records every message logged while it lives (tests).
class LogCapture {
 public:
  LogCapture();
  const std::vector<LogMessage>& Messages() const { return m_messages; }
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  std::size_t Count(std::string_view text) const;
  void Clear() { m_messages.clear(); }

 private:
  std::vector<LogMessage> m_messages;
  Subscription m_subscription;
};

}  // namespace engine
