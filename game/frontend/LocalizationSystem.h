#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/prefs/IPreferenceStore.h"
#include "game/frontend/LanguageData.h"
#include "game/frontend/SystemLanguage.h"

namespace Kovrail {

// Turns text keys ("#Common.Loading") into the current language's text and tells the text
// widgets when the language changes. One instance lives through every scene change; copies
// in scenes entered later remove themselves. The chosen language is remembered under the
// "Language" preference of the plain store; the first run picks it by the device language.
class LocalizationSystem : public engine::Behaviour {
  KOVRAIL_TYPE(LocalizationSystem)

  static constexpr const char* LanguageKey = "Language";

  // The one service, or null before it has started (and after its world ends).
  static LocalizationSystem* Instance() { return s_instance.Get(); }
  // Raised once per language change.
  static engine::ConcurrentEvent<> LanguageChanged;

  // The plain (not encrypted) store the language is remembered in; the caller keeps it alive
  // and sets it before the first scene wakes the service. Null: nothing is remembered.
  static void SetPreferenceStore(engine::IPreferenceStore* store);
  // Where the device language comes from (default: the environment's locale).
  static void SetSystemLanguageSource(std::function<SystemLanguage()> source);

  std::string GetString(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  // Selects a language and, when it exists, raises LanguageChanged and remembers it.
  void ChangeLanguage(int index);
  void ChangeLanguage(std::string_view name);
  std::vector<std::string> GetLanguageNames() const;
  int GetLanguageIndex() const;

  void Awake() override;

  engine::AssetRef<::LanguageData> LanguageData;
  bool Initialized = false;

 private:
  void PickFirstLanguage();
  void Remember(std::string_view name);

  static engine::Ref<LocalizationSystem> s_instance;
};

}  // namespace Kovrail
