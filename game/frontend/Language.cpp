/*
 * Registers the Language asset type and lists its reflected fields: its two names, device language
 * and translations.
 */
#include "game/frontend/Language.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(::Language, "Language", engine::Asset)

void Language::Reflect(engine::TypeBuilder<Language>& type) {
  type.Field("Name", &Language::Name);
  type.Field("FullName", &Language::FullName);
  type.Field("SystemLanguage", &Language::SystemLanguage);
  type.Field("Items", &Language::Items);
}
