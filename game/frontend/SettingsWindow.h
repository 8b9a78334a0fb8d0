#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Dropdown;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace Kovrail::UI {
class AnimatedButton;
}

// The menu's settings screen: graphics quality, texture quality and anti-aliasing go
// straight to the engine's quality settings; passenger amount, mirrors and the controls
// layout and the mouse look to the player's preferences, which only Apply (or closing the screen)
// saves; the language to the localization, which remembers it itself.
class SettingsWindow : public engine::Behaviour {
  KOVRAIL_TYPE(SettingsWindow)

  // A row of mutually exclusive buttons: exactly one shows selected.
  struct ButtonsSelection : engine::Reflected {
    KOVRAIL_TYPE(ButtonsSelection)

    std::vector<engine::Ref<Kovrail::UI::AnimatedButton>> Buttons;  // in option order
    engine::Event<std::int32_t> OptionChanged;

    std::int32_t ButtonsCount() const { return static_cast<std::int32_t>(Buttons.size()); }
    // A click on button i chooses option i (through the button's Button when it has one, so
    // that the keyboard and scripts reach it too).
    void Initialize();
    // Keeps the first `count` buttons, laid side by side over the row; hides the rest.
    void KeepFirst(std::int32_t count);
    // Shows the option and raises OptionChanged.
    void SetValue(std::int32_t index);
    // Shows the option only; an index outside the row leaves every button deselected.
    void SetValues(std::int32_t selectedIndex);

    ButtonsSelection() = default;
    ButtonsSelection(const ButtonsSelection& other) : Buttons(other.Buttons) {}
    ButtonsSelection& operator=(const ButtonsSelection& other) {
      Buttons = other.Buttons;
      return *this;
    }

   private:
    engine::SubscriptionGroup m_clicks;
  };

  ButtonsSelection GlobalQualitySelection;
  ButtonsSelection TextureQualitySelection;  // four buttons: one eighth .. full size
  ButtonsSelection AntialiasingSelection;    // 1, 2, 4 and 8 samples
  engine::Ref<engine::Slider> PassengerScaleSlider;
  engine::Ref<engine::Dropdown> ControllerTypeDropdown;  // options in ControllerType order
  engine::Ref<engine::Dropdown> LanguageDropdown;
  engine::Ref<engine::Toggle> MirrorsToggle;
  engine::Ref<engine::Toggle> InvertLookToggle;  // optional
  engine::Ref<engine::Button> ApplyButton;
  engine::Ref<engine::Text> PassengerScaleText;  // the slider's value, "100%"

  void InitializeSettings();
  // Puts every widget back to the current state without raising the rows' events.
  void RefreshSettings();
  // Saves the player's preferences.
  void ApplySettings();

  void SetQualityLevel(std::int32_t value);
  void SetTextureQuality(std::int32_t value);
  void SetAntiAliasing(std::int32_t value);
  void SetPassengerScale(float value);
  void SetMirrorsState(bool value);
  void SetInvertLook(bool value);
  void SetControllerType(std::int32_t value);
  void SetLanguage(std::int32_t value);
  void SetVsync(bool value);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void RefreshPreferenceWidgets();
  void RefreshLanguageDropdown();
  // One quality button per engine level, labelled with the level's name.
  void FitQualityRow();
  void ShowPassengerScale();

  engine::SubscriptionGroup m_subscriptions;
};
