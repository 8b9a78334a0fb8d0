/*
 * Sends a message first to the stderr console, if enabled, then to the MessageLogged event. The
 * console path folds runs of equal level and text into a count guarded by one mutex, which is
 * released before the event is raised, so a handler can log without deadlocking. Stack traces
 * reach only the event's subscribers.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <mutex>

namespace engine {

namespace {

std::atomic<bool> g_consoleEnabled{true};

spdlog::logger& ConsoleLogger() {
  // spdlog registers the logger by name and throws on a duplicate, so it is created once, in a
  // static.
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
      break;
  }
  return spdlog::level::info;
}

// The run of identical console messages being counted. Made after the console logger, so it
// is destroyed (and writes an open count) before it.
class ConsoleRepeats {
 public:
  ~ConsoleRepeats() { Flush(); }

  void Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    if (m_written && level == m_level && text == m_text) {
      ++m_repeats;
      // Checked only when a repeat arrives; there is no timer. Written at 0 s and repeated at 4 s
      // and 11 s, a message is reported at 11 s as repeated 2 more times.
      if (now - m_since >= std::chrono::duration<double>(Log::kRepeatInterval)) WriteCount(now);
      return;
    }
    // Closes the old run while m_level and m_text still describe it.
    WriteCount(now);
    // Passed as an argument, so braces in the text are not parsed as a format.
    ConsoleLogger().log(ToSpdlog(level), "{}", text);
    m_written = true;
    m_level = level;
    m_text.assign(text);
    m_since = now;
  }

  void Flush() {
    std::lock_guard lock(m_mutex);
    WriteCount(std::chrono::steady_clock::now());
  }

 private:
  void WriteCount(std::chrono::steady_clock::time_point now) {
    if (m_repeats == 1)
      ConsoleLogger().log(ToSpdlog(m_level), "{}", m_text);
    else if (m_repeats > 1)
      ConsoleLogger().log(ToSpdlog(m_level), "{} (repeated {} more times)", m_text, m_repeats);
    // m_text stays, so further repeats continue the run with a fresh count.
    m_repeats = 0;
    m_since = now;
  }

  std::mutex m_mutex;
  // Without this flag, an empty first Info message would match the initial fields and be counted
  // as a repeat.
  bool m_written = false;
  LogLevel m_level = LogLevel::Info;
  std::string m_text;
  std::size_t m_repeats = 0;
  std::chrono::steady_clock::time_point m_since;
};

ConsoleRepeats& Repeats() {
  ConsoleLogger();
  static ConsoleRepeats repeats;
  return repeats;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text, std::string_view stackTrace) {
  if (g_consoleEnabled.load(std::memory_order_relaxed)) Repeats().Write(level, text);
  LogMessage message{std::string(text), std::string(stackTrace), level};
  MessageLogged().Raise(message);
}

ConcurrentEvent<const LogMessage&>& Log::MessageLogged() {
  static ConcurrentEvent<const LogMessage&> event;
  return event;
}

void Log::Flush() { Repeats().Flush(); }

void Log::SetConsoleEnabled(bool enabled) {
  // Otherwise a count still open could appear after the console was silenced.
  if (!enabled) Flush();
  g_consoleEnabled.store(enabled);
}

// m_subscription is declared after m_messages, so it is destroyed first and the handler leaves the
// event before the vector goes.
LogCapture::LogCapture()
    : m_subscription(Log::MessageLogged().Subscribe(
          [this](const LogMessage& message) { m_messages.push_back(message); })) {}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& message : m_messages)
    if (message.level == level && message.text == text) return true;
  return false;
}

// Matches whole texts, not substrings, at any level.
std::size_t LogCapture::Count(std::string_view text) const {
  std::size_t count = 0;
  for (const auto& message : m_messages)
    if (message.text == text) ++count;
  return count;
}

}  // namespace engine
