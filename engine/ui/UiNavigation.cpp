#include "engine/ui/UiNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/NavigationLinks.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

// The outline: amber, which stands out on the dark panels and on light ones alike.
constexpr Color kHighlightColor{1.0f, 0.74f, 0.12f, 1.0f};
constexpr float kHighlightWidth = 3.0f;  // canvas units, drawn just outside the control

RectTransform* RectOf(const Selectable& selectable) {
  return selectable.GetGameObject().GetComponent<RectTransform>();
}

glm::vec2 CentreOf(const Selectable& selectable) {
  const RectTransform* rect = RectOf(selectable);
  return rect ? rect->GetScreenRect().Center() : glm::vec2(0.0f);
}

glm::vec2 Unit(UiNavigation::Direction direction) {
  switch (direction) {
    case UiNavigation::Direction::Up:
      return {0.0f, 1.0f};  // screen y grows upward
    case UiNavigation::Direction::Down:
      return {0.0f, -1.0f};
    case UiNavigation::Direction::Left:
      return {-1.0f, 0.0f};
    case UiNavigation::Direction::Right:
      break;
  }
  return {1.0f, 0.0f};
}

Selectable* LinkOf(const Selectable& from, UiNavigation::Direction direction) {
  const auto* links = from.GetGameObject().GetComponent<NavigationLinks>();
  if (!links) return nullptr;
  switch (direction) {
    case UiNavigation::Direction::Up:
      return links->selectOnUp.Get();
    case UiNavigation::Direction::Down:
      return links->selectOnDown.Get();
    case UiNavigation::Direction::Left:
      return links->selectOnLeft.Get();
    case UiNavigation::Direction::Right:
      break;
  }
  return links->selectOnRight.Get();
}

// One edge of the outline, anchored along a side of its parent.
void AddEdge(World& world, Transform& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
             glm::vec2 pivot, glm::vec2 size) {
  GameObject* edge = world.CreateGameObject("Edge", parent.GetGameObject().GetScene());
  edge->GetTransform().SetParent(&parent, false);
  auto* rect = edge->AddComponent<RectTransform>();
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  auto* image = edge->AddComponent<Image>();
  image->SetColor(kHighlightColor);
  image->SetRaycastTarget(false);
}

}  // namespace

UiNavigation::UiNavigation(World& world)
    : m_world(world),
      m_inputSubscription(
          world.GetService<InputSystem>().FrameLatched().Subscribe([this] { ProcessInput(); })) {}

void UiNavigation::AddScope(FocusScope& scope) {
  if (std::none_of(m_scopes.begin(), m_scopes.end(),
                   [&](const Ref<FocusScope>& s) { return s.Get() == &scope; }))
    m_scopes.emplace_back(&scope);
}

void UiNavigation::RemoveScope(FocusScope& scope) {
  std::erase_if(m_scopes, [&](const Ref<FocusScope>& s) { return !s || s.Get() == &scope; });
}

bool UiNavigation::IsActive() const {
  return std::any_of(m_scopes.begin(), m_scopes.end(),
                     [](const Ref<FocusScope>& s) { return s && s->IsOpen(); });
}

void UiNavigation::ProcessInput() {
  // Nothing to reach or to let go of: all a world without open windows pays.
  if (m_scopes.empty() && !m_holdingFocus && !m_highlight) return;
  Revalidate();
  if (!IsActive()) return;
  InputSystem& input = m_world.GetService<InputSystem>();
  const auto pressed = [&](std::string_view name) {
    // A name the bindings lack reads as not pressed, quietly (tests, tools).
    const auto& buttons = input.GetBindings().buttons;
    const bool bound = std::any_of(buttons.begin(), buttons.end(),
                                   [&](const auto& button) { return button.name == name; });
    return bound && input.GetButtonDown(name);
  };
  if (!input.AnyButtonDown()) return;
  const std::pair<std::string_view, Direction> moves[] = {{kUp, Direction::Up},
                                                          {kDown, Direction::Down},
                                                          {kLeft, Direction::Left},
                                                          {kRight, Direction::Right}};
  for (const auto& [name, direction] : moves)
    if (pressed(name)) Move(direction);
  if (pressed(kSubmit)) Submit();
  if (pressed(kCancel)) Cancel();
}

bool UiNavigation::CanFocus(const Selectable& selectable) const {
  if (!selectable.IsActiveAndEnabled() || !selectable.IsInteractable()) return false;
  if (CanvasGroup::Effective(selectable.GetGameObject()).alpha <= 0.0f) return false;
  const RectTransform* rect = RectOf(selectable);
  if (!rect) return false;
  const Transform& at = selectable.GetGameObject().GetTransform();
  return std::any_of(m_scopes.begin(), m_scopes.end(), [&](const Ref<FocusScope>& scope) {
    return scope && scope->IsOpen() &&
           (&scope->GetGameObject().GetTransform() == &at ||
            at.IsChildOf(scope->GetGameObject().GetTransform()));
  });
}

std::vector<Selectable*> UiNavigation::Focusable() const {
  std::vector<Selectable*> found;
  for (const Ref<FocusScope>& scope : m_scopes) {
    if (!scope || !scope->IsOpen()) continue;
    for (Selectable* selectable : scope->GetGameObject().GetComponentsInChildren<Selectable>())
      if (CanFocus(*selectable) && std::find(found.begin(), found.end(), selectable) == found.end())
        found.push_back(selectable);
  }
  return found;
}

bool UiNavigation::SetFocus(Selectable* selectable) {
  if (!selectable || !CanFocus(*selectable)) return false;
  m_focused = selectable;
  m_holdingFocus = true;
  m_lastFocusCentre = CentreOf(*selectable);
  ShowHighlight();
  return true;
}

void UiNavigation::ClearFocus() {
  m_focused.Reset();
  m_holdingFocus = false;
  if (GameObject* highlight = m_highlight.Get()) m_world.Destroy(highlight);
  m_highlight.Reset();
}

Selectable* UiNavigation::Initial() const {
  for (const Ref<FocusScope>& scope : m_scopes)
    if (scope && scope->IsOpen())
      if (Selectable* first = scope->GetFirstSelected(); first && CanFocus(*first)) return first;
  // The top left: highest first, then leftmost.
  Selectable* best = nullptr;
  glm::vec2 bestCentre(0.0f);
  for (Selectable* candidate : Focusable()) {
    const glm::vec2 centre = CentreOf(*candidate);
    if (!best || centre.y > bestCentre.y + 0.5f ||
        (std::abs(centre.y - bestCentre.y) <= 0.5f && centre.x < bestCentre.x)) {
      best = candidate;
      bestCentre = centre;
    }
  }
  return best;
}

// The nearest control whose centre lies ahead within about 63 degrees of the direction;
// sideways offset counts double, so a control straight ahead wins over a closer one aside.
Selectable* UiNavigation::Neighbour(const Selectable& from, Direction direction) const {
  if (Selectable* link = LinkOf(from, direction); link && CanFocus(*link)) return link;
  const glm::vec2 origin = CentreOf(from), ahead = Unit(direction);
  const glm::vec2 aside(-ahead.y, ahead.x);
  Selectable* best = nullptr;
  float bestCost = std::numeric_limits<float>::max();
  for (Selectable* candidate : Focusable()) {
    if (candidate == &from) continue;
    const glm::vec2 offset = CentreOf(*candidate) - origin;
    const float along = offset.x * ahead.x + offset.y * ahead.y;
    const float across = std::abs(offset.x * aside.x + offset.y * aside.y);
    if (along <= 0.5f || across > 2.0f * along) continue;
    const float cost = along + 2.0f * across;
    if (cost < bestCost) {
      bestCost = cost;
      best = candidate;
    }
  }
  return best;
}

Selectable* UiNavigation::NearestTo(glm::vec2 point) const {
  Selectable* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Selectable* candidate : Focusable()) {
    const glm::vec2 offset = CentreOf(*candidate) - point;
    const float distance = offset.x * offset.x + offset.y * offset.y;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  }
  return best;
}

bool UiNavigation::Move(Direction direction) {
  if (!IsActive()) return false;
  Selectable* focused = m_focused.Get();
  if (!focused || !CanFocus(*focused)) return SetFocus(Initial());
  if (auto* slider = dynamic_cast<Slider*>(focused); slider && StepSlider(*slider, direction))
    return true;
  if (auto* dropdown = dynamic_cast<Dropdown*>(focused); dropdown && dropdown->IsExpanded())
    return StepOpenList(*dropdown, direction);
  return SetFocus(Neighbour(*focused, direction));
}

// An open list keeps the focus: up and down choose the option above or below, shown at once.
bool UiNavigation::StepOpenList(Dropdown& dropdown, Direction direction) {
  const int step = direction == Direction::Up ? -1 : direction == Direction::Down ? 1 : 0;
  const int last = static_cast<int>(dropdown.Options().size()) - 1;
  const int value = std::clamp(dropdown.GetValue() + step, 0, std::max(last, 0));
  if (step == 0 || value == dropdown.GetValue()) return false;
  dropdown.SetValue(value);
  dropdown.Hide();  // drawn again with the new choice marked
  dropdown.Show();
  return true;
}

// Left and right move a horizontal slider's value by a tenth of its range (one for whole
// numbers), as dragging it would; up and down leave it.
bool UiNavigation::StepSlider(Slider& slider, Direction direction) {
  const bool horizontal = slider.GetDirection() == Slider::Direction::LeftToRight ||
                          slider.GetDirection() == Slider::Direction::RightToLeft;
  if (!horizontal || direction == Direction::Up || direction == Direction::Down) return false;
  float step =
      slider.GetWholeNumbers() ? 1.0f : (slider.GetMaxValue() - slider.GetMinValue()) / 10.0f;
  if ((direction == Direction::Left) != (slider.GetDirection() == Slider::Direction::RightToLeft))
    step = -step;
  slider.SetValue(std::clamp(slider.GetValue() + step, slider.GetMinValue(), slider.GetMaxValue()));
  return true;
}

bool UiNavigation::Submit() {
  if (!IsActive()) return false;
  Selectable* focused = m_focused.Get();
  if (!focused || !CanFocus(*focused)) return SetFocus(Initial());
  if (dynamic_cast<Slider*>(focused)) return false;  // a click would jump it to its middle
  if (auto* dropdown = dynamic_cast<Dropdown*>(focused); dropdown && dropdown->IsExpanded()) {
    dropdown->Hide();  // the option chosen with the arrows stays
    return true;
  }
  // The click goes where a finger on the control's centre would go; when something else
  // lies over the control there, that would be clicked instead, so nothing is.
  const glm::vec2 centre = CentreOf(*focused);
  EventSystem& events = m_world.GetService<EventSystem>();
  GameObject* hit = events.Raycast(centre);
  const Transform& control = focused->GetGameObject().GetTransform();
  if (!hit || !(&hit->GetTransform() == &control || hit->GetTransform().IsChildOf(control)))
    return false;
  events.Click(centre, kPointerId);
  return true;
}

bool UiNavigation::Cancel() {
  if (!IsActive()) return false;
  // An open list closes first; the screen steps back on the next cancel.
  if (auto* dropdown = dynamic_cast<Dropdown*>(m_focused.Get());
      dropdown && dropdown->IsExpanded()) {
    dropdown->Hide();
    return true;
  }
  m_cancel.Raise();
  return true;
}

void UiNavigation::Revalidate() {
  std::erase_if(m_scopes, [](const Ref<FocusScope>& s) { return !s; });
  if (!IsActive()) {
    if (m_holdingFocus || m_highlight) ClearFocus();
    return;
  }
  Selectable* focused = m_focused.Get();
  if (focused && CanFocus(*focused)) {
    m_lastFocusCentre = CentreOf(*focused);
    if (!m_highlight) ShowHighlight();  // a control that rebuilt its children took it along
    return;
  }
  if (!m_holdingFocus) return;  // nothing was focused: wait for a key
  if (!SetFocus(NearestTo(m_lastFocusCentre))) ClearFocus();
}

void UiNavigation::ShowHighlight() {
  Selectable* focused = m_focused.Get();
  if (!focused) return;
  Transform& control = focused->GetGameObject().GetTransform();
  GameObject* highlight = m_highlight.Get();
  // The outline lives in the control's scene, so it goes with it (a control kept across
  // scene loads keeps its outline, one in a replaced scene takes it along).
  if (highlight && highlight->GetScene() != focused->GetGameObject().GetScene()) {
    m_world.Destroy(highlight);
    highlight = nullptr;
  }
  if (!highlight) {
    highlight = m_world.CreateGameObject("FocusHighlight", focused->GetGameObject().GetScene());
    auto* frame = highlight->AddComponent<RectTransform>();
    frame->Stretch();
    frame->SetSizeDelta(glm::vec2(2.0f * kHighlightWidth));
    Transform& parent = highlight->GetTransform();
    const float w = kHighlightWidth;
    AddEdge(m_world, parent, {0, 1}, {1, 1}, {0.5f, 1}, {0, w});
    AddEdge(m_world, parent, {0, 0}, {1, 0}, {0.5f, 0}, {0, w});
    AddEdge(m_world, parent, {0, 0}, {0, 1}, {0, 0.5f}, {w, 0});
    AddEdge(m_world, parent, {1, 0}, {1, 1}, {1, 0.5f}, {w, 0});
    m_highlight = highlight;
  }
  // Last child of the control: drawn over it and its label.
  highlight->GetTransform().SetParent(nullptr, false);
  highlight->GetTransform().SetParent(&control, false);
}

}  // namespace engine
