#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// Held flags of named buttons plus the edges of the current frame. A change is "fresh" when
// it was fed for the frame being latched (it makes an edge) and stale when that frame was
// never latched (its level still applies, its edge is gone).
class ButtonStates {
 public:
  void ClearEdges();
  void Apply(const std::string& name, bool down, bool fresh);
  void Remove(std::string_view name);
  void Clear();

  bool Held(std::string_view name) const { return m_held.count(name) != 0; }
  bool AnyHeld() const { return !m_held.empty(); }
  bool WentDown(std::string_view name) const { return m_down.count(name) != 0; }
  bool WentUp(std::string_view name) const { return m_up.count(name) != 0; }
  bool AnyWentDown() const { return !m_down.empty(); }
  bool AnyWentUp() const { return !m_up.empty(); }

 private:
  std::set<std::string, std::less<>> m_held;
  std::set<std::string, std::less<>> m_down;
  std::set<std::string, std::less<>> m_up;
};

}  // namespace engine
