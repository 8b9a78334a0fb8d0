#pragma once

#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/frontend/SystemLanguage.h"

// One column of the localization table: a language's names and its translations.
class Language : public engine::Asset {
  KOVRAIL_TYPE(Language)

  int Count() const { return static_cast<int>(Items.size()); }

  // Short name; the value remembered under the "Language" preference.
  std::string Name = "ENG";
  // Shown in the settings' language list.
  std::string FullName = "English";
  // Devices in this language start in it on the first run.
  Kovrail::SystemLanguage SystemLanguage = Kovrail::SystemLanguage::English;
  // Entry i translates key i of the table.
  std::vector<std::string> Items;
};
