/*
 * Writes the translation of the label's key into the label when it is enabled and when the
 * language changes.
 */
#include "game/frontend/LocalizableText.h"

#include "engine/assets/TypeBuilder.h"
#include "game/frontend/LocalizationSystem.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Interface::LocalizableText, "Kovrail.Interface.LocalizableText",
                      engine::Text)

namespace Kovrail::Interface {

void LocalizableText::Reflect(engine::TypeBuilder<LocalizableText>& type) {
  type.Field("m_LocalizationKey", &LocalizableText::m_LocalizationKey);
}

// HasKey is asked first because GetString returns the key itself when there is no language data,
// which would replace the authored text.
void LocalizableText::UpdateText() {
  LocalizationSystem* localization = LocalizationSystem::Instance();
  if (localization && localization->HasKey(m_LocalizationKey))
    SetText(localization->GetString(m_LocalizationKey));
}

void LocalizableText::OnEnable() {
  m_languageChanged = LocalizationSystem::LanguageChanged.Subscribe([this] { UpdateText(); });
  UpdateText();
  engine::Text::OnEnable();
}

void LocalizableText::OnDisable() {
  m_languageChanged.Remove();
  engine::Text::OnDisable();
}

// The handler captures this, so it must not stay subscribed past the label's life.
void LocalizableText::OnDestroy() {
  m_languageChanged.Remove();
  engine::Text::OnDestroy();
}

}  // namespace Kovrail::Interface
