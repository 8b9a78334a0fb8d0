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
//
// The console writes a run of identical messages once: the repeats are counted, and the
// message is written again with "(repeated N more times)" when another message comes, every
// kRepeatInterval while the run lasts, at Flush and at exit. MessageLogged sees every one.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text, std::string_view stackTrace = {});

  static ConcurrentEvent<const LogMessage&>& MessageLogged();

  // Writes the count of a run of repeats still open (before the program reports its result).
  static void Flush();
  static constexpr double kRepeatInterval = 10.0;  // wall-clock seconds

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
