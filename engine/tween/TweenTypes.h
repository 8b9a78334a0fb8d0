#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// A callback built once and handed to many tweens (Tween::OnComplete): passing it on copies a
// pointer, while a std::function whose captures do not fit its own buffer allocates each time.
using TweenCallback = std::shared_ptr<const std::function<void()>>;

// How a tween with several loops starts each loop after the first.
enum class LoopType {
  Restart,  // jumps back to the start value
  Yoyo,     // plays backwards on every second loop (tweens only; sequences restart)
};

// What a tween is known by, to kill or query it with others of its kind: a number, a name,
// or the address of the object it animates. An unset id matches nothing.
class TweenId {
 public:
  TweenId() = default;
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) TweenId(Integer number)
      : m_value(static_cast<std::int64_t>(number)) {}
  TweenId(std::string name) : m_value(std::move(name)) {}
  TweenId(std::string_view name) : m_value(std::string(name)) {}
  TweenId(const char* name) : m_value(std::string(name)) {}
  TweenId(const void* target) : m_value(target) {}

  bool IsSet() const { return !std::holds_alternative<std::monostate>(m_value); }
  bool Matches(const TweenId& other) const { return IsSet() && m_value == other.m_value; }
  bool operator==(const TweenId& other) const = default;

 private:
  std::variant<std::monostate, std::int64_t, std::string, const void*> m_value;
};

}  // namespace engine
