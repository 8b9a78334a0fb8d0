#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class Dropdown;
class FocusScope;
class GameObject;
class Selectable;
class Slider;
class World;

// Keyboard and gamepad focus for the UI of one world (a per-world service, made by the first
// FocusScope that is enabled).
//
// The rule: navigation acts only while at least one FocusScope is open. Then the named
// buttons NavigateUp/Down/Left/Right (arrows, D-pad) move the focus among the interactable
// controls inside the open scopes, Submit (Enter, gamepad A) clicks the focused control
// through the EventSystem, exactly as a finger would, and Cancel (Esc, gamepad B or Back)
// raises OnCancel. Left and right on a focused horizontal slider move its value instead; a
// focused dropdown opens with Submit, then up and down choose, Submit or Cancel close it.
// While no scope is open it reads nothing, shows no focus and leaves every
// key to the game. The first navigation key after a scope opens only shows where focus is.
//
// Focus never rests on a control that is inactive, disabled, not interactable, fully
// transparent or outside every open scope: once one becomes so, focus moves to the nearest
// control that can take it, or is dropped. The focused control wears an outline drawn over
// it (a child object "FocusHighlight"), so it reads on any background.
class UiNavigation {
 public:
  enum class Direction { Up, Down, Left, Right };

  // The pointer id of the clicks that Submit makes.
  static constexpr int kPointerId = -2;
  static constexpr std::string_view kUp = "NavigateUp";
  static constexpr std::string_view kDown = "NavigateDown";
  static constexpr std::string_view kLeft = "NavigateLeft";
  static constexpr std::string_view kRight = "NavigateRight";
  static constexpr std::string_view kSubmit = "Submit";
  static constexpr std::string_view kCancel = "Cancel";

  explicit UiNavigation(World& world);
  UiNavigation(const UiNavigation&) = delete;
  UiNavigation& operator=(const UiNavigation&) = delete;

  // Reads the navigation buttons of the InputSystem's latched frame.
  void ProcessInput();

  bool IsActive() const;
  // Every control that can take focus now, in hierarchy order of the open scopes.
  std::vector<Selectable*> Focusable() const;
  Selectable* GetFocused() const { return m_focused.Get(); }
  // False (and focus unchanged) for a control that cannot take focus.
  bool SetFocus(Selectable* selectable);
  void ClearFocus();

  // Each returns whether it did something; all do nothing while no scope is open.
  bool Move(Direction direction);
  bool Submit();
  bool Cancel();
  // Raised by Cancel: a screen steps back one screen.
  Event<>& OnCancel() { return m_cancel; }

  void AddScope(FocusScope& scope);
  void RemoveScope(FocusScope& scope);

 private:
  bool CanFocus(const Selectable& selectable) const;
  // Focus where a scope starts when nothing is focused.
  Selectable* Initial() const;
  Selectable* Neighbour(const Selectable& from, Direction direction) const;
  Selectable* NearestTo(glm::vec2 point) const;
  bool StepSlider(Slider& slider, Direction direction);
  bool StepOpenList(Dropdown& dropdown, Direction direction);
  // Drops or moves a focus that can no longer be held.
  void Revalidate();
  void ShowHighlight();

  World& m_world;
  std::vector<Ref<FocusScope>> m_scopes;
  Ref<Selectable> m_focused;
  bool m_holdingFocus = false;  // stays set when the focused control is destroyed
  Ref<GameObject> m_highlight;
  glm::vec2 m_lastFocusCentre{0.0f};
  Event<> m_cancel;
  Subscription m_inputSubscription;
};

}  // namespace engine
