#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "game/frontend/Language.h"

// The game's localization table: the keys and one language asset per column, in the order
// of the settings' language list, with the current language's position.
class LanguageData : public engine::Asset {
  KOVRAIL_TYPE(LanguageData)

  int LanguageIndex() const { return CurrentIndex; }
  int Count() const { return static_cast<int>(Languages.size()); }
  // Every language's full name, in order.
  std::vector<std::string> LanguageNames() const;
  // Every language's device language, in order.
  std::vector<Kovrail::SystemLanguage> EnumLanguages() const;

  // Selects the first language with this short name; false (logged) when there is none.
  bool SetLanguage(std::string_view shortName);
  // False (logged) for an index outside the list.
  bool SetLanguage(int index);

  // The current language's text for a key; the key itself (logged) when the key is not
  // defined or the current language does not translate it. Never empty for a key.
  std::string operator[](std::string_view key) const;
  // The language at `index`, or null outside the list.
  Language* operator[](int index) const;
  // Replaces the language at `index`, or appends it when `index` is past the end.
  void Set(int index, engine::AssetRef<Language> language);

  std::vector<std::string> Keys;
  std::vector<engine::AssetRef<Language>> Languages;
  int CurrentIndex = 0;

 private:
  std::string Translate(std::string_view key) const;
};
