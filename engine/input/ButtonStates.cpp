/*
 * Keeps the held level of named buttons and collects their down and up edges until ClearEdges; a
 * fresh press and release between two clears leave the name in both edge sets.
 */
#include "engine/input/ButtonStates.h"

namespace engine {

void ButtonStates::ClearEdges() {
  m_down.clear();
  m_up.clear();
}

void ButtonStates::Apply(const std::string& name, bool down, bool fresh) {
  bool wasHeld = Held(name);
  if (down == wasHeld) return;  // key repeat or a duplicate release makes no edge
  if (down)
    m_held.insert(name);
  else
    m_held.erase(name);
  if (!fresh) return;
  if (down)
    m_down.insert(name);
  else
    m_up.insert(name);
}

// Forgets a held name without making an up edge.
void ButtonStates::Remove(std::string_view name) {
  if (auto it = m_held.find(name); it != m_held.end()) m_held.erase(it);
  if (auto it = m_down.find(name); it != m_down.end()) m_down.erase(it);
  if (auto it = m_up.find(name); it != m_up.end()) m_up.erase(it);
}

void ButtonStates::Clear() {
  m_held.clear();
  ClearEdges();
}

}  // namespace engine
