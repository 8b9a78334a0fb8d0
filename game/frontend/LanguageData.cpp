/*
 * Looks up localized text by position: a key's place in Keys is the index of its translation in
 * the Items of the current language. SetLanguage moves CurrentIndex, and Translate reads it on
 * each call, so a switch shows at the next lookup. Lookups that fail log a warning and hand back
 * the key.
 */
#include "game/frontend/LanguageData.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"

KOVRAIL_REGISTER_TYPE(::LanguageData, "LanguageData", engine::Asset)

void LanguageData::Reflect(engine::TypeBuilder<LanguageData>& type) {
  type.Field("Keys", &LanguageData::Keys);
  type.Field("Languages", &LanguageData::Languages);
  type.Field("CurrentIndex", &LanguageData::CurrentIndex);
}

std::vector<std::string> LanguageData::LanguageNames() const {
  std::vector<std::string> names;
  names.reserve(Languages.size());
  // An empty slot still gets an entry, so positions match the indices that SetLanguage takes.
  for (const auto& language : Languages) names.push_back(language ? language->FullName : "");
  return names;
}

std::vector<Kovrail::SystemLanguage> LanguageData::EnumLanguages() const {
  std::vector<Kovrail::SystemLanguage> languages;
  languages.reserve(Languages.size());
  for (const auto& language : Languages)
    languages.push_back(language ? language->SystemLanguage : Kovrail::SystemLanguage::Unknown);
  return languages;
}

bool LanguageData::SetLanguage(std::string_view shortName) {
  for (int i = 0; i < Count(); ++i) {
    if (Languages[i] && Languages[i]->Name == shortName) {
      CurrentIndex = i;
      return true;
    }
  }
  engine::Log::Warning("Can't find language with name " + std::string(shortName) + "!");
  return false;
}

bool LanguageData::SetLanguage(int index) {
  if (index < 0 || index >= Count()) {
    engine::Log::Warning("Can't find language by index " + std::to_string(index) + "!");
    return false;
  }
  // Only the range is checked, so an empty slot can be selected; Translate then falls back to the
  // key.
  CurrentIndex = index;
  return true;
}

std::string LanguageData::operator[](std::string_view key) const { return Translate(key); }

std::string LanguageData::Translate(std::string_view key) const {
  // A linear search over the keys; with duplicate keys the first one wins.
  auto found = std::find(Keys.begin(), Keys.end(), key);
  if (found == Keys.end()) {
    engine::Log::Warning("Key " + std::string(key) + " isn't defined!");
    return std::string(key);
  }
  const auto position = static_cast<int>(found - Keys.begin());
  const Language* current = (*this)[CurrentIndex];
  // A language may have fewer items than there are keys: with 2 items, the key at position 2 is
  // untranslated and is returned as is.
  if (current && position < current->Count()) return current->Items[position];
  // Without a current language (an index the data does not cover) there is no name to give.
  const std::string languageName = current ? current->FullName : std::string();
  engine::Log::Warning("Can't find key " + std::string(key) + " in language " + languageName);
  return std::string(key);
}

Language* LanguageData::operator[](int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Languages[index].Get();
}

void LanguageData::Set(int index, engine::AssetRef<Language> language) {
  if (index < 0) {
    engine::Log::Warning("Can't store a language at index " + std::to_string(index) + "!");
    return;
  }
  // An index past the end leaves no gap: index 5 with two languages stores the new one at 2.
  if (index < Count())
    Languages[index] = std::move(language);
  else
    Languages.push_back(std::move(language));
}
