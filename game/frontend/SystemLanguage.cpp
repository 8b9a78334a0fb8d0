/*
 * Finds the device language from the locale variables of the environment: the first non-empty one
 * is cut down to a lower-case language code, which is looked up in a fixed table.
 */
#include "game/frontend/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace Kovrail {

SystemLanguage SystemLanguageOfLocale(std::string_view locale) {
  // The language code is everything before the territory, the codeset and the modifier.
  std::string code;
  for (char c : locale) {
    // "ru_RU.UTF-8" stops at the underscore and leaves "ru"; "C" has no separator, becomes "c" and
    // matches no entry.
    if (c == '_' || c == '.' || c == '@' || c == '-') break;
    // The cast matters because tolower is undefined for negative values other than EOF.
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  constexpr struct {
    std::string_view code;
    SystemLanguage language;
  } codes[] = {
      {"en", SystemLanguage::English},   {"ru", SystemLanguage::Russian},
      {"uk", SystemLanguage::Ukrainian}, {"be", SystemLanguage::Belarusian},
      {"kk", SystemLanguage::Kazakh},    {"de", SystemLanguage::German},
      {"fr", SystemLanguage::French},    {"es", SystemLanguage::Spanish},
      {"it", SystemLanguage::Italian},   {"pt", SystemLanguage::Portuguese},
      {"pl", SystemLanguage::Polish},    {"cs", SystemLanguage::Czech},
      {"tr", SystemLanguage::Turkish},   {"zh", SystemLanguage::Chinese},
      {"ja", SystemLanguage::Japanese},  {"ko", SystemLanguage::Korean},
  };
  for (const auto& entry : codes)
    if (entry.code == code) return entry.language;
  return SystemLanguage::Unknown;
}

SystemLanguage DeviceSystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An unlisted locale still ends the search: LC_ALL=C gives Unknown even if LANG is "ru_RU".
    if (value && *value) return SystemLanguageOfLocale(value);
  }
  return SystemLanguage::Unknown;
}

}  // namespace Kovrail
