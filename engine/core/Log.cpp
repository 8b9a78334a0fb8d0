/*
 * Writes each message to a stderr logger and then raises it as an event on the calling thread. The
 * logger and the event are function-local statics, created on first use, so logging works even
 * during static initialisation. LogCapture is one more subscriber that stores copies.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>

namespace engine {

namespace {

std::atomic<bool> g_consoleEnabled{true};

spdlog::logger& ConsoleLogger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto created = spdlog::stderr_color_mt("kovrail");
    created->set_pattern("[%l] %v");
    return created;
  }();
  return *logger;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
    case LogLevel::Info:
      // Info shares the final return, which also takes values outside the enum.
      break;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text, std::string_view stackTrace) {
  // The text goes in as an argument to "{}", so braces inside a message are not read as format
  // fields.
  if (g_consoleEnabled.load(std::memory_order_relaxed))
    ConsoleLogger().log(ToSpdlog(level), "{}", text);
  LogMessage message{std::string(text), std::string(stackTrace), level};
  MessageLogged().Raise(message);
}

ConcurrentEvent<const LogMessage&>& Log::MessageLogged() {
  static ConcurrentEvent<const LogMessage&> event;
  return event;
}

void Log::SetConsoleEnabled(bool enabled) { g_consoleEnabled.store(enabled); }

// The handler holds this, so a capture must stay at its address. m_subscription is declared after
// m_messages and so is destroyed first, unsubscribing before the list goes.
LogCapture::LogCapture()
    : m_subscription(Log::MessageLogged().Subscribe(
          [this](const LogMessage& message) { m_messages.push_back(message); })) {}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& message : m_messages)
    if (message.level == level && message.text == text) return true;
  return false;
}

// Compares whole texts: "disk" does not count a message reading "disk full".
std::size_t LogCapture::Count(std::string_view text) const {
  std::size_t count = 0;
  for (const auto& message : m_messages)
    if (message.text == text) ++count;
  return count;
}

}  // namespace engine
