#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class GameObject;
class Text;

struct DropdownOption : Reflected {
  KOVRAIL_TYPE(DropdownOption)
  DropdownOption() = default;
  explicit DropdownOption(std::string optionText) : text(std::move(optionText)) {}
  std::string text;
};

// A choice among options. The caption text shows the chosen option. Setting the value
// clamps it to the options and raises OnValueChanged when it changes; with no options the
// value stays as it is. A click opens the list above everything else: a click on an item
// chooses it, a click anywhere else closes the list.
class Dropdown : public Selectable, public IPointerClickHandler {
  KOVRAIL_TYPE(Dropdown)
  Dropdown() = default;

  // Editing option texts directly is allowed; call RefreshShownValue after.
  std::vector<DropdownOption>& Options() { return m_options; }
  const std::vector<DropdownOption>& Options() const { return m_options; }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<DropdownOption>& options);
  // Removes every option and resets the value to 0 without notifying.
  void ClearOptions();

  int GetValue() const { return m_value; }
  void SetValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  // Writes the chosen option's text (or nothing) into the caption.
  void RefreshShownValue();

  Text* GetCaptionText() const { return m_captionText.Get(); }
  void SetCaptionText(Text* caption);
  float GetItemHeight() const { return m_itemHeight; }
  void SetItemHeight(float height) { m_itemHeight = height; }

  Event<int>& OnValueChanged() { return m_onValueChanged; }

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(m_list); }
  // The open list's root object (its own canvas), for tests and drawing.
  GameObject* GetList() const { return m_list.Get(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  friend class DropdownItem;
  void Set(int value, bool notify);
  void Choose(int index);

  std::vector<DropdownOption> m_options;
  int m_value = 0;
  Ref<Text> m_captionText;
  float m_itemHeight = 30.0f;  // canvas units per item of the open list
  Ref<GameObject> m_list;
  Event<int> m_onValueChanged;
};

}  // namespace engine
