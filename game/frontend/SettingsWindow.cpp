/*
 * Connects the widgets of the settings screen to the preferences, the engine's quality settings
 * and the language. Awake trims the quality row to the engine's levels, then Start fills the
 * widgets, subscribes to them and refreshes everything. A change takes effect at once through the
 * matching setter, while the apply button writes the preferences to the store. Refreshing uses
 * calls that raise no change events, so showing a value does not set it again. Subscriptions
 * collect in one group that OnDestroy clears, as their callbacks hold a pointer to the window.
 */
#include "game/frontend/SettingsWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameTypes.h"
#include "game/frontend/AnimatedButton.h"
#include "game/frontend/LocalizableText.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/Settings.h"

KOVRAIL_REGISTER_TYPE(SettingsWindow, "SettingsWindow", void)
KOVRAIL_REGISTER_TYPE(SettingsWindow::ButtonsSelection, "SettingsWindow.ButtonsSelection", void)

using engine::QualitySettings;
using Kovrail::Settings;

namespace {

// The texture row runs from one eighth (index 0) to full size (index 3); the engine's
// mipmap limit counts halvings from full size.
constexpr std::int32_t kFullSizeTextureIndex = 3;

// Limit 0 is index 3, limit 1 is index 2 and limit 3 is index 0; SetTextureQuality applies the
// same subtraction in reverse.
std::int32_t TextureIndex() {
  return kFullSizeTextureIndex - QualitySettings::GetMasterTextureLimit();
}

// The row's index whose power of two is the sample count: off and 1 are index 0.
std::int32_t AntiAliasingIndex() {
  std::int32_t index = 0;
  // Counts the halvings down to 1: 8 goes to 4, 2, 1 and gives index 3.
  for (int samples = QualitySettings::GetAntiAliasing(); samples > 1; samples /= 2) ++index;
  return index;
}

}  // namespace

void SettingsWindow::ButtonsSelection::Reflect(engine::TypeBuilder<ButtonsSelection>& type) {
  type.Field("Buttons", &ButtonsSelection::Buttons);
}

void SettingsWindow::ButtonsSelection::Initialize() {
  // Dropping earlier subscriptions first lets Initialize run again without one click choosing
  // twice.
  m_clicks.Clear();
  // Each callback keeps its button's index, so Buttons must not be reordered or shortened
  // afterwards; KeepFirst therefore belongs before Initialize.
  for (std::int32_t i = 0; i < ButtonsCount(); ++i) {
    Kovrail::UI::AnimatedButton* button = Buttons[static_cast<std::size_t>(i)].Get();
    if (!button) continue;
    // A pointer click reaches both; only one of them may choose.
    if (auto* selectable = button->GetGameObject().GetComponent<engine::Button>())
      m_clicks += selectable->OnClick().Subscribe([this, i] { SetValue(i); });
    else
      m_clicks += button->OnClick.Subscribe([this, i] { SetValue(i); });
  }
}

void SettingsWindow::ButtonsSelection::KeepFirst(std::int32_t count) {
  count = std::clamp(count, 0, ButtonsCount());
  for (std::int32_t i = 0; i < ButtonsCount(); ++i) {
    Kovrail::UI::AnimatedButton* button = Buttons[static_cast<std::size_t>(i)].Get();
    if (!button) continue;
    engine::GameObject& object = button->GetGameObject();
    object.SetActive(i < count);
    // Surplus buttons are hidden and need no layout. With a count of 0 each button leaves here, so
    // the divisions below are not reached.
    if (i >= count) continue;
    // The remaining buttons share the width equally and keep their vertical anchors: of 4, the one
    // at index 1 spans 0.25 to 0.5.
    if (auto* rect = object.GetComponent<engine::RectTransform>())
      rect->SetAnchors({static_cast<float>(i) / count, rect->GetAnchorMin().y},
                       {static_cast<float>(i + 1) / count, rect->GetAnchorMax().y});
  }
  // Shortening the list makes ButtonsCount match the kept buttons, which the index checks rely on.
  // The hidden objects stay in the scene.
  Buttons.resize(static_cast<std::size_t>(count));
}

// Raises the event even when the index is already selected; SetValues is the silent counterpart.
void SettingsWindow::ButtonsSelection::SetValue(std::int32_t index) {
  SetValues(index);
  OptionChanged.Raise(index);
}

// Updates the look of the row alone. The others are deselected before the chosen one is selected,
// and an index outside the row, such as -1, leaves none selected.
void SettingsWindow::ButtonsSelection::SetValues(std::int32_t selectedIndex) {
  for (std::int32_t i = 0; i < ButtonsCount(); ++i) {
    Kovrail::UI::AnimatedButton* button = Buttons[static_cast<std::size_t>(i)].Get();
    if (button && i != selectedIndex) button->Deselect();
  }
  if (selectedIndex < 0 || selectedIndex >= ButtonsCount()) return;
  if (auto* button = Buttons[static_cast<std::size_t>(selectedIndex)].Get()) button->Select();
}

void SettingsWindow::Reflect(engine::TypeBuilder<SettingsWindow>& type) {
  type.Field("GlobalQualitySelection", &SettingsWindow::GlobalQualitySelection)
      .Field("TextureQualitySelection", &SettingsWindow::TextureQualitySelection)
      .Field("AntialiasingSelection", &SettingsWindow::AntialiasingSelection)
      .Field("PassengerScaleSlider", &SettingsWindow::PassengerScaleSlider)
      .Field("ControllerTypeDropdown", &SettingsWindow::ControllerTypeDropdown)
      .Field("LanguageDropdown", &SettingsWindow::LanguageDropdown)
      .Field("MirrorsToggle", &SettingsWindow::MirrorsToggle)
      .Field("InvertLookToggle", &SettingsWindow::InvertLookToggle)
      .Field("ApplyButton", &SettingsWindow::ApplyButton)
      .Field("PassengerScaleText", &SettingsWindow::PassengerScaleText);
}

void SettingsWindow::Awake() {
  FitQualityRow();
  if (engine::Button* apply = ApplyButton.Get())
    m_subscriptions += apply->OnClick().Subscribe([this] { ApplySettings(); });
}

void SettingsWindow::FitQualityRow() {
  const auto& levels = QualitySettings::GetLevels();
  // A scene authored with fewer buttons than levels keeps them all; the row then clamps.
  if (GlobalQualitySelection.ButtonsCount() < static_cast<std::int32_t>(levels.size())) return;
  GlobalQualitySelection.KeepFirst(static_cast<std::int32_t>(levels.size()));
  for (std::size_t i = 0; i < levels.size(); ++i) {
    auto* label = GlobalQualitySelection.Buttons[i]
                      ->GetGameObject()
                      .GetComponentInChildren<Kovrail::Interface::LocalizableText>();
    if (!label) continue;
    // A level's name is its localization key, or a plain name keyed under "#Quality.".
    const std::string& name = levels[i].name;
    // A name starting with '#' is used whole. Otherwise the spaces are dropped, so "Very High"
    // becomes "#Quality.VeryHigh".
    std::string key = name.rfind('#', 0) == 0 ? name : "#Quality.";
    if (key != name)
      for (char c : name)
        if (c != ' ') key += c;
    label->m_LocalizationKey = key;
    // The plain name goes in before UpdateText; in the reverse order it would overwrite whatever
    // UpdateText had written.
    if (auto* text = label->GetGameObject().GetComponent<engine::Text>())
      text->SetText(levels[i].name);
    label->UpdateText();
  }
}

void SettingsWindow::ShowPassengerScale() {
  // Rounds to the nearest whole percent: 99.6 shows as "100%". The slider's value itself is kept
  // unrounded.
  if (engine::Text* text = PassengerScaleText.Get())
    text->SetText(std::to_string(std::lround(Settings::PassengersScale())) + "%");
}

void SettingsWindow::Start() {
  // Wiring comes before the refresh, which also fills the percentage text that InitializeSettings
  // leaves alone.
  InitializeSettings();
  RefreshSettings();
}

void SettingsWindow::OnDestroy() { m_subscriptions.Clear(); }

// Runs once from Start; a second run would add the language names and the subscriptions again.
// Each widget gets its value before its callback is attached, and an unassigned widget is skipped.
void SettingsWindow::InitializeSettings() {
  if (engine::Dropdown* dropdown = LanguageDropdown.Get()) {
    if (auto* localization = Kovrail::LocalizationSystem::Instance()) {
      // The names must be in the list before the index that selects among them.
      dropdown->AddOptions(localization->GetLanguageNames());
      dropdown->SetValueWithoutNotify(localization->GetLanguageIndex());
    }
    m_subscriptions += dropdown->OnValueChanged().Subscribe([this](int v) { SetLanguage(v); });
  }
  if (engine::Slider* slider = PassengerScaleSlider.Get()) {
    slider->SetValueWithoutNotify(Settings::PassengersScale());
    m_subscriptions +=
        slider->OnValueChanged().Subscribe([this](float v) { SetPassengerScale(v); });
  }
  if (engine::Dropdown* dropdown = ControllerTypeDropdown.Get()) {
    dropdown->SetValueWithoutNotify(static_cast<int>(Settings::SelectedControllerType()));
    m_subscriptions +=
        dropdown->OnValueChanged().Subscribe([this](int v) { SetControllerType(v); });
  }
  if (engine::Toggle* toggle = MirrorsToggle.Get()) {
    toggle->SetIsOnWithoutNotify(Settings::MirrorsEnabled());
    m_subscriptions += toggle->OnValueChanged().Subscribe([this](bool on) { SetMirrorsState(on); });
  }
  if (engine::Toggle* toggle = InvertLookToggle.Get()) {
    toggle->SetIsOnWithoutNotify(Settings::InvertLook());
    m_subscriptions += toggle->OnValueChanged().Subscribe([this](bool on) { SetInvertLook(on); });
  }

  // Each row shows the engine's value before it listens, so showing it changes nothing.
  GlobalQualitySelection.Initialize();
  // The inner max keeps the clamp's upper bound at 0 for an empty row, since std::clamp needs its
  // low bound not above its high one. With 3 buttons, level 5 shows as index 2.
  GlobalQualitySelection.SetValue(
      std::clamp(QualitySettings::GetQualityLevel(), 0,
                 std::max(GlobalQualitySelection.ButtonsCount() - 1, 0)));
  m_subscriptions += GlobalQualitySelection.OptionChanged.Subscribe(
      [this](std::int32_t v) { SetQualityLevel(v); });

  TextureQualitySelection.Initialize();
  TextureQualitySelection.SetValue(TextureIndex());
  m_subscriptions += TextureQualitySelection.OptionChanged.Subscribe(
      [this](std::int32_t v) { SetTextureQuality(v); });

  AntialiasingSelection.Initialize();
  AntialiasingSelection.SetValue(AntiAliasingIndex());
  m_subscriptions +=
      AntialiasingSelection.OptionChanged.Subscribe([this](std::int32_t v) { SetAntiAliasing(v); });

  // The open screen follows a language chosen anywhere.
  m_subscriptions +=
      Kovrail::LocalizationSystem::LanguageChanged.Subscribe([this] { RefreshLanguageDropdown(); });
}

// Uses SetValues on the rows, not SetValue: the latter would raise OptionChanged, and
// SetQualityLevel calls back into this method, so the two would recurse without end.
void SettingsWindow::RefreshSettings() {
  RefreshPreferenceWidgets();
  RefreshLanguageDropdown();
  GlobalQualitySelection.SetValues(QualitySettings::GetQualityLevel());
  TextureQualitySelection.SetValues(TextureIndex());
  AntialiasingSelection.SetValues(AntiAliasingIndex());
}

void SettingsWindow::RefreshPreferenceWidgets() {
  if (engine::Slider* slider = PassengerScaleSlider.Get())
    slider->SetValueWithoutNotify(Settings::PassengersScale());
  if (engine::Dropdown* dropdown = ControllerTypeDropdown.Get())
    dropdown->SetValueWithoutNotify(static_cast<int>(Settings::SelectedControllerType()));
  if (engine::Toggle* toggle = MirrorsToggle.Get())
    toggle->SetIsOnWithoutNotify(Settings::MirrorsEnabled());
  if (engine::Toggle* toggle = InvertLookToggle.Get())
    toggle->SetIsOnWithoutNotify(Settings::InvertLook());
  ShowPassengerScale();
}

// Runs on each language change, including one made through this dropdown. Setting the index
// silently keeps it from calling SetLanguage again.
void SettingsWindow::RefreshLanguageDropdown() {
  engine::Dropdown* dropdown = LanguageDropdown.Get();
  auto* localization = Kovrail::LocalizationSystem::Instance();
  if (dropdown && localization) dropdown->SetValueWithoutNotify(localization->GetLanguageIndex());
}

// The widgets have already changed the live values; this makes the preferences last. The quality,
// texture and anti-aliasing choices live in QualitySettings and are not among the values Settings
// stores.
void SettingsWindow::ApplySettings() { Settings::Save(); }

void SettingsWindow::SetQualityLevel(std::int32_t value) {
  QualitySettings::SetQualityLevel(value, true);
  // A level carries its own texture and anti-aliasing values: the other rows follow.
  RefreshSettings();
}

void SettingsWindow::SetTextureQuality(std::int32_t value) {
  QualitySettings::SetMasterTextureLimit(kFullSizeTextureIndex - value);
}

void SettingsWindow::SetAntiAliasing(std::int32_t value) {
  // The inverse of AntiAliasingIndex: indices 0 to 3 give 1, 2, 4 and 8 samples. The clamp keeps
  // the shift within that range.
  QualitySettings::SetAntiAliasing(1 << std::clamp(value, 0, 3));
}

void SettingsWindow::SetPassengerScale(float value) {
  Settings::SetPassengersScale(value);
  // The label reads the value back from Settings, so it must follow the setter.
  ShowPassengerScale();
}

void SettingsWindow::SetMirrorsState(bool value) { Settings::SetMirrorsEnabled(value); }

void SettingsWindow::SetInvertLook(bool value) { Settings::SetInvertLook(value); }

void SettingsWindow::SetControllerType(std::int32_t value) {
  const auto last = static_cast<std::int32_t>(Kovrail::Interface::ControllerType::Buttons);
  // Clamping to the last enumerator keeps the cast within ControllerType, the same range that
  // Settings accepts when loading.
  Settings::SetSelectedControllerType(
      static_cast<Kovrail::Interface::ControllerType>(std::clamp(value, 0, last)));
}

void SettingsWindow::SetLanguage(std::int32_t value) {
  // The dropdown is not touched here; it follows through the LanguageChanged subscription.
  if (auto* localization = Kovrail::LocalizationSystem::Instance())
    localization->ChangeLanguage(value);
}

void SettingsWindow::SetVsync(bool value) { QualitySettings::SetVSyncCount(value ? 1 : 0); }
