/*
 * Writes the translation of a key into the text component found on the same object at Awake.
 * Enabling subscribes to language changes and refreshes at once; disabling or destroying drops the
 * subscription, so a disabled object keeps the last text it was given.
 */
#include "game/frontend/RichTextLocalizer.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/frontend/LocalizationSystem.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Interface::RichTextLocalizer, "Kovrail.Interface.RichTextLocalizer",
                      void)

namespace Kovrail::Interface {

void RichTextLocalizer::Reflect(engine::TypeBuilder<RichTextLocalizer>& type) {
  type.Field("LocalizationKey", &RichTextLocalizer::LocalizationKey);
}

void RichTextLocalizer::Awake() {
  _textComponent = GetComponent<engine::Text>();
  if (!_textComponent)
    engine::Log::Warning("Can't find text for localization key " + LocalizationKey + " on " +
                         GetGameObject().GetName());
}

void RichTextLocalizer::UpdateText() {
  LocalizationSystem* localization = LocalizationSystem::Instance();
  engine::Text* text = _textComponent.Get();
  if (text && localization && localization->HasKey(LocalizationKey))
    text->SetText(localization->GetString(LocalizationKey));
}

void RichTextLocalizer::OnEnable() {
  m_languageChanged = LocalizationSystem::LanguageChanged.Subscribe([this] { UpdateText(); });
  // Language changes raised while this was disabled went unheard, so the text is brought up to
  // date here instead of waiting for the next one.
  UpdateText();
}

void RichTextLocalizer::OnDisable() { m_languageChanged.Remove(); }

void RichTextLocalizer::OnDestroy() { m_languageChanged.Remove(); }

}  // namespace Kovrail::Interface
