#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class World;

// Routes pointers to the UI of one world (a per-world service; a canvas creates it when it
// is enabled). A pointer hits the topmost raycast-target graphic under it (higher canvas
// sorting order first, then later in the canvas's draw order), skipping graphics under a
// canvas group that blocks no raycasts. The hit object, or its nearest parent with a
// receiver, gets down, up, click (down and up over the same receiver), enter and exit, and
// the drag events (a drag begins once the pointer has moved `DragThreshold` pixels, at
// once for receivers that turn the threshold off).
//
// Pointers have ids: fingers 0, 1, ... (a finger enters at its press and exits after its
// release) and the mouse, kMousePointerId, which hovers and uses its left button. Pointers
// are independent, so several fingers can hold several widgets at once.
//
// Input arrives from the world's InputSystem each time it latches a frame (mouse and touch
// state), or directly through the calls below (tests and headless runs).
class EventSystem {
 public:
  static constexpr int kMousePointerId = -1;

  explicit EventSystem(World& world);
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  void PointerDown(glm::vec2 position, int pointerId = 0);
  void PointerMove(glm::vec2 position, int pointerId = 0);
  // Moves to `position` first when the pointer is elsewhere.
  void PointerUp(glm::vec2 position, int pointerId = 0);
  void Click(glm::vec2 position, int pointerId = 0);
  // Presses at `from`, moves to `to` in `steps` equal moves, releases at `to`.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 10, int pointerId = 0);

  // Feeds the mouse and the touches of the InputSystem's latched frame.
  void ProcessInput();

  // Every graphic hit at a point, topmost first.
  std::vector<RaycastResult> RaycastAll(glm::vec2 position) const;
  GameObject* Raycast(glm::vec2 position) const;
  bool IsPointerOverUi(int pointerId) const;
  const PointerEventData* GetPointer(int pointerId) const;

  float GetDragThreshold() const { return m_dragThreshold; }
  void SetDragThreshold(float pixels) { m_dragThreshold = pixels; }

 private:
  PointerEventData& Pointer(int pointerId);
  void UpdateHover(PointerEventData& data, GameObject* target);
  void ProcessDrag(PointerEventData& data);
  void Release(PointerEventData& data);

  World& m_world;
  std::map<int, PointerEventData> m_pointers;
  float m_dragThreshold = 10.0f;
  glm::vec2 m_lastMousePosition{0.0f};
  Subscription m_inputSubscription;
};

}  // namespace engine
