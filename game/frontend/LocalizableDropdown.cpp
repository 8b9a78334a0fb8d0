/*
 * Keeps a dropdown's options and caption translated by matching options to keys by index.
 * UpdateText does the writing; it runs from AddOptions, from OnEnable and on a language change
 * while the component is enabled.
 */
#include "game/frontend/LocalizableDropdown.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/frontend/LocalizationSystem.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Interface::LocalizableDropdown,
                      "Kovrail.Interface.LocalizableDropdown", void)

namespace Kovrail::Interface {

void LocalizableDropdown::Reflect(engine::TypeBuilder<LocalizableDropdown>& type) {
  type.Field("LocalizationKeys", &LocalizableDropdown::LocalizationKeys);
}

void LocalizableDropdown::Awake() { Dropdown(); }

// Looked up on demand, so callers may use the component before its Awake has run.
engine::Dropdown* LocalizableDropdown::Dropdown() {
  if (!dropdown) dropdown = GetComponent<engine::Dropdown>();
  return dropdown.Get();
}

// Appends to the widget but replaces the keys, so call ClearOptions first to keep option i matched
// with key i.
void LocalizableDropdown::AddOptions(const std::vector<std::string>& options) {
  engine::Dropdown* widget = Dropdown();
  LocalizationKeys = options;
  if (widget) widget->AddOptions(options);
  UpdateText();
}

void LocalizableDropdown::ClearOptions() {
  if (engine::Dropdown* widget = Dropdown()) widget->ClearOptions();
}

void LocalizableDropdown::UpdateText() {
  engine::Dropdown* widget = Dropdown();
  LocalizationSystem* localization = LocalizationSystem::Instance();
  if (!widget || !localization) return;
  auto& options = widget->Options();
  // With three options and two keys, the first two are translated and i = 2 returns before the
  // caption is reached.
  for (std::size_t i = 0; i < options.size(); ++i) {
    // Options beyond the keys keep their text, and so does the caption.
    if (i >= LocalizationKeys.size()) return;
    options[i].text = localization->GetString(LocalizationKeys[i]);
  }
  const int value = widget->GetValue();
  if (value >= 0 && value < static_cast<int>(LocalizationKeys.size()))
    if (engine::Text* caption = widget->GetCaptionText())
      caption->SetText(localization->GetString(LocalizationKeys[value]));
}

// Refreshing on enable picks up a language change made while the component was disabled.
void LocalizableDropdown::OnEnable() {
  m_languageChanged = LocalizationSystem::LanguageChanged.Subscribe([this] { UpdateText(); });
  UpdateText();
}

void LocalizableDropdown::OnDisable() { m_languageChanged.Remove(); }

void LocalizableDropdown::OnDestroy() { m_languageChanged.Remove(); }

}  // namespace Kovrail::Interface
