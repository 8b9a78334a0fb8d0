/*
 * Turns raw pointer positions into UI events, keeping one PointerEventData per pointer id between
 * calls. Each press or move raycasts, updates hover, then sends events to the hit object or a
 * parent with a suitable receiver. A press records who gets the later up, click and drag events;
 * moves drive the drag, and Release delivers the closing events and clears that record.
 * ProcessInput feeds this path from latched input, while Click and Drag drive it directly.
 */
#include "engine/ui/EventSystem.h"

#include <glm/geometric.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyNames.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Presses on the same object closer together than this count as one multi-click.
constexpr double kMultiClickSeconds = 0.3;

// Collects references rather than raw pointers, since one handler may destroy a later receiver.
// Components that aren't Behaviours have no enabled state and pass that test.
template <class Receiver>
std::vector<Ref<Receiver>> ReceiversOn(const GameObject& object) {
  std::vector<Ref<Receiver>> receivers;
  if (object.IsDestroyPending()) return receivers;
  for (const auto& component : object.GetComponentList()) {
    auto* receiver = dynamic_cast<Receiver*>(component.get());
    if (!receiver || component->IsDestroyPending()) continue;
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        behaviour && !behaviour->IsActiveAndEnabled())
      continue;
    receivers.emplace_back(receiver);
  }
  return receivers;
}

// Calls every receiver on this one object, without looking at parents. Accepts null, so callers
// can pass a reference whose object has gone.
template <class Receiver>
bool Execute(GameObject* object, PointerEventData& data,
             void (Receiver::*method)(PointerEventData&)) {
  if (!object) return false;
  auto receivers = ReceiversOn<Receiver>(*object);
  for (const Ref<Receiver>& receiver : receivers)
    if (Receiver* live = receiver.Get()) (live->*method)(data);
  return !receivers.empty();
}

// The object itself or its nearest parent with a receiver of this kind.
template <class Receiver>
GameObject* FindReceiver(GameObject* object) {
  for (Transform* t = object ? &object->GetTransform() : nullptr; t; t = t->GetParent())
    if (!ReceiversOn<Receiver>(t->GetGameObject()).empty()) return &t->GetGameObject();
  return nullptr;
}

// Returns the object that took the event, which PointerDown records as the pressed object, or null
// if none did.
template <class Receiver>
GameObject* ExecuteHierarchy(GameObject* object, PointerEventData& data,
                             void (Receiver::*method)(PointerEventData&)) {
  GameObject* receiver = FindReceiver<Receiver>(object);
  Execute(receiver, data, method);
  return receiver;
}

// The nearest object that is in both parent chains, counting a and b themselves. Both must be
// non-null; separate trees give null.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  for (Transform* t = &a->GetTransform(); t; t = t->GetParent())
    for (Transform* u = &b->GetTransform(); u; u = u->GetParent())
      if (t == u) return &t->GetGameObject();
  return nullptr;
}

}  // namespace

// m_inputSubscription is the last member, so it is destroyed first, before the state its callback
// uses.
EventSystem::EventSystem(World& world)
    : m_world(world),
      m_inputSubscription(
          world.GetService<InputSystem>().FrameLatched().Subscribe([this] { ProcessInput(); })) {}

// Creates the entry on first use. References into a std::map survive later insertions, so callers
// may hold one while handlers run.
PointerEventData& EventSystem::Pointer(int pointerId) {
  PointerEventData& data = m_pointers[pointerId];
  data.pointerId = pointerId;
  return data;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  auto it = m_pointers.find(pointerId);
  return it == m_pointers.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
  const PointerEventData* data = GetPointer(pointerId);
  return data && data->pointerEnter;
}

// Walks canvases and their graphics backwards, because what is drawn last lies on top.
std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 position) const {
  std::vector<RaycastResult> hits;
  std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder(m_world);
  std::vector<Graphic*> graphics;
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
    graphics.clear();
    (*canvas)->CollectGraphics(graphics);
    for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
      Graphic* graphic = graphics[i];
      if (!graphic->IsRaycastTarget() || !graphic->Raycast(position)) continue;
      // Only blocksRaycasts counts here, not the group's alpha or interactable flag.
      if (!CanvasGroup::Effective(graphic->GetGameObject()).blocksRaycasts) continue;
      RaycastResult hit;
      hit.gameObject = &graphic->GetGameObject();
      hit.graphic = graphic;
      hit.screenPosition = position;
      hit.sortingOrder = (*canvas)->GetSortingOrder();
      hit.depth = i;
      hits.push_back(std::move(hit));
    }
  }
  return hits;
}

GameObject* EventSystem::Raycast(glm::vec2 position) const {
  std::vector<RaycastResult> hits = RaycastAll(position);
  return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

// Sends exits and enters only for the part of the parent chain that changes. Moving between two
// siblings leaves their shared parents alone; moving from an object to its own child only enters
// the child.
void EventSystem::UpdateHover(PointerEventData& data, GameObject* target) {
  GameObject* current = data.pointerEnter.Get();
  if (target && current == target) return;
  GameObject* common = nullptr;
  if (current && target) {
    common = CommonRoot(current, target);
    for (Transform* t = &current->GetTransform(); t && &t->GetGameObject() != common;
         t = t->GetParent()) {
      GameObject* left = &t->GetGameObject();
      Execute(left, data, &IPointerExitHandler::OnPointerExit);
      std::erase_if(data.hovered, [&](const Ref<GameObject>& h) { return !h || h.Get() == left; });
    }
  } else {
    // Reached when the old or new target is null. The old one may have been destroyed, so its
    // parent chain can't be walked; the stored list still tells which surviving parents need an
    // exit.
    std::vector<Ref<GameObject>> hovered;
    hovered.swap(data.hovered);
    for (const Ref<GameObject>& left : hovered)
      Execute(left.Get(), data, &IPointerExitHandler::OnPointerExit);
  }
  if (!target) {
    data.pointerEnter.Reset();
    return;
  }
  data.pointerEnter = target;
  // With no common object the walk runs up to the root, entering the whole chain.
  for (Transform* t = &target->GetTransform(); t && &t->GetGameObject() != common;
       t = t->GetParent()) {
    Execute(&t->GetGameObject(), data, &IPointerEnterHandler::OnPointerEnter);
    data.hovered.emplace_back(&t->GetGameObject());
  }
}

void EventSystem::PointerDown(glm::vec2 position, int pointerId) {
  PointerEventData& data = Pointer(pointerId);
  if (data.pressed) Release(data);  // a second press without a release ends the first
  data.position = position;
  data.delta = glm::vec2(0.0f);
  data.pressPosition = position;
  data.pressed = true;
  data.eligibleForClick = true;
  data.dragging = false;
  data.useDragThreshold = true;

  // Hover is updated before the down event, so a finger's target gets its enter first.
  std::vector<RaycastResult> hits = RaycastAll(position);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  GameObject* target = data.pointerCurrentRaycast.gameObject.Get();
  UpdateHover(data, target);

  GameObject* pressed = ExecuteHierarchy(target, data, &IPointerDownHandler::OnPointerDown);
  GameObject* click = FindReceiver<IPointerClickHandler>(target);
  // An object that only handles clicks still counts as pressed, which multi-click counting relies
  // on.
  if (!pressed) pressed = click;
  double now = m_world.GetTime().unscaledTime;
  // Presses at 1.0 s and 1.2 s on the same object count 1, then 2; a third at 1.6 s starts again
  // at 1. Unscaled time keeps this independent of the game's time scale.
  if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < kMultiClickSeconds)
    ++data.clickCount;
  else
    data.clickCount = 1;
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = target;
  data.pointerClick = click;
  data.pointerDrag = FindReceiver<IDragHandler>(target);
  // Sent after useDragThreshold was set to true above, so the receiver can turn it off for this
  // press.
  Execute(data.pointerDrag.Get(), data,
          &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::PointerMove(glm::vec2 position, int pointerId) {
  PointerEventData& data = Pointer(pointerId);
  data.delta = position - data.position;
  data.position = position;
  if (!data.pressed && pointerId != kMousePointerId) return;  // a lifted finger hovers nothing
  std::vector<RaycastResult> hits = RaycastAll(position);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  UpdateHover(data, data.pointerCurrentRaycast.gameObject.Get());
  if (data.pressed) ProcessDrag(data);
}

// Begins the drag once the pointer is far enough from the press point, then sends OnDrag in the
// same call. With a threshold of 10, a move of (6, 8) is exactly 10 long and begins it.
void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.Get();
  if (!drag || !data.IsPointerMoving()) return;
  if (!data.dragging && (!data.useDragThreshold ||
                         glm::length(data.position - data.pressPosition) >= m_dragThreshold)) {
    Execute(drag, data, &IBeginDragHandler::OnBeginDrag);
    data.dragging = true;
  }
  if (!data.dragging) return;
  if (data.pointerPress.Get() != drag) {
    // Dragging something else (a parent) takes the press away from what was pressed.
    Execute(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
    // A press taken over by a drag can no longer end in a click; clearing pointerPress also keeps
    // Release from sending a second up event.
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
  }
  Execute(drag, data, &IDragHandler::OnDrag);
}

void EventSystem::PointerUp(glm::vec2 position, int pointerId) {
  PointerEventData& data = Pointer(pointerId);
  if (!data.pressed) {
    data.position = position;
    return;
  }
  // Runs hover and drag for the last stretch, so a drag receives the release position before it
  // ends.
  if (position != data.position) PointerMove(position, pointerId);
  Release(data);
}

// Sends up, then click, then end drag. It raycasts again because handlers may have changed the UI
// since the last move.
void EventSystem::Release(PointerEventData& data) {
  std::vector<RaycastResult> hits = RaycastAll(data.position);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  GameObject* target = data.pointerCurrentRaycast.gameObject.Get();

  Execute(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
  GameObject* click = data.pointerClick.Get();
  // Compares receivers, not hit graphics: pressing a button's label and releasing on its
  // background still clicks the button.
  if (click && data.eligibleForClick && click == FindReceiver<IPointerClickHandler>(target))
    Execute(click, data, &IPointerClickHandler::OnPointerClick);
  if (data.dragging) Execute(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);

  // Kept for the next press's multi-click test, and so saved before pointerPress is reset.
  if (data.pointerPress) data.lastPress = data.pointerPress;
  data.pressed = false;
  data.eligibleForClick = false;
  data.dragging = false;
  data.pointerPress.Reset();
  data.rawPointerPress.Reset();
  data.pointerClick.Reset();
  data.pointerDrag.Reset();
  // The mouse goes on hovering what lies under it; a lifted finger leaves everything.
  UpdateHover(data, data.pointerId == kMousePointerId ? target : nullptr);
}

void EventSystem::Click(glm::vec2 position, int pointerId) {
  PointerDown(position, pointerId);
  PointerUp(position, pointerId);
}

// From x = 0 to 100 in 10 steps, each move is 10 pixels. The drag threshold applies as it does for
// real input.
void EventSystem::Drag(glm::vec2 from, glm::vec2 to, int steps, int pointerId) {
  steps = std::max(steps, 1);
  PointerDown(from, pointerId);
  for (int i = 1; i <= steps; ++i)
    PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)),
                pointerId);
  PointerUp(to, pointerId);
}

void EventSystem::ProcessInput() {
  InputState& state = m_world.GetService<InputSystem>().State();
  glm::vec2 mouse = state.MousePosition();
  // Moves before handling the button, so a press lands on an up-to-date hover. A mouse that stays
  // at the initial (0, 0) sends no move.
  if (mouse != m_lastMousePosition) {
    m_lastMousePosition = mouse;
    PointerMove(mouse, kMousePointerId);
  }
  const std::string leftButton = KeyNames::MouseButton(0);
  if (state.GetKeyDown(leftButton)) PointerDown(mouse, kMousePointerId);
  if (state.GetKeyUp(leftButton)) PointerUp(mouse, kMousePointerId);

  std::vector<Touch> touches = state.Touches();
  for (const Touch& touch : touches) {
    switch (touch.phase) {
      case TouchPhase::Began:
        PointerDown(touch.position, touch.fingerId);
        break;
      case TouchPhase::Moved:
        PointerMove(touch.position, touch.fingerId);
        break;
      // A cancelled touch is released like an ended one, so it can still produce a click.
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        PointerUp(touch.position, touch.fingerId);
        break;
      case TouchPhase::Stationary:
        break;
    }
  }
}

}  // namespace engine
