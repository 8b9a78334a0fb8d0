#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// What a raycast hit: the graphic and its object, and where it sits in the draw order.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  glm::vec2 screenPosition{0.0f};
  int sortingOrder = 0;  // of the root canvas
  int depth = 0;         // draw index inside the canvas

  bool IsValid() const { return static_cast<bool>(gameObject); }
};

// The state of one pointer (the mouse or a finger), handed to every handler of its events.
// It lives as long as the pointer: a finger's data is dropped after it lifts.
struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
  glm::vec2 delta{0.0f};          // since the previous move
  glm::vec2 pressPosition{0.0f};  // where the press began
  PointerButton button = PointerButton::Left;
  int clickCount = 0;      // presses on the same object in quick succession
  double clickTime = 0.0;  // unscaled seconds of the last press
  bool pressed = false;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;  // handlers of InitializePotentialDrag may turn it off

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;     // the object the pointer is over
  Ref<GameObject> pointerPress;     // the object that took the press
  Ref<GameObject> rawPointerPress;  // the object hit at the press
  Ref<GameObject> pointerClick;     // the object that will get the click
  Ref<GameObject> pointerDrag;      // the object being dragged
  Ref<GameObject> lastPress;        // the object that took the previous press
  std::vector<Ref<GameObject>> hovered;

  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace engine
