/*
 * Serves translated text from LanguageData and carries out language changes. Awake claims the
 * single instance, then picks the stored language or the device's through ChangeLanguage, which
 * selects it in LanguageData, raises LanguageChanged and stores the name, in that order. The store
 * and the device-language source are file-level state and must be set before Awake runs to affect
 * that first choice.
 */
#include "game/frontend/LocalizationSystem.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

KOVRAIL_REGISTER_TYPE(Kovrail::LocalizationSystem, "Kovrail.LocalizationSystem", void)

namespace Kovrail {

namespace {

engine::IPreferenceStore* g_languageStore = nullptr;
// Not left empty: SetSystemLanguageSource puts the default back when given an empty function, so
// PickFirstLanguage calls it unchecked.
std::function<SystemLanguage()> g_systemLanguage = DeviceSystemLanguage;

}  // namespace

engine::ConcurrentEvent<> LocalizationSystem::LanguageChanged;
engine::Ref<LocalizationSystem> LocalizationSystem::s_instance;

void LocalizationSystem::Reflect(engine::TypeBuilder<LocalizationSystem>& type) {
  type.Field("LanguageData", &LocalizationSystem::LanguageData);
}

void LocalizationSystem::SetPreferenceStore(engine::IPreferenceStore* store) {
  g_languageStore = store;
}

void LocalizationSystem::SetSystemLanguageSource(std::function<SystemLanguage()> source) {
  g_systemLanguage = source ? std::move(source) : DeviceSystemLanguage;
}

void LocalizationSystem::Awake() {
  if (s_instance && s_instance.Get() != this) {
    GetGameObject().GetWorld().Destroy(&GetGameObject());
    return;
  }
  // Registered before a language is picked, because the text widgets' handlers look the service up
  // through Instance() and do nothing on null.
  s_instance.Reset(this);
  GetGameObject().GetWorld().DontDestroyOnLoad(GetGameObject());
  if (!Initialized) {
    // Initialized before the first language is picked: the texts that refresh on that
    // change must read the language, not the not-initialized notice.
    Initialized = true;
    PickFirstLanguage();
  }
}

void LocalizationSystem::PickFirstLanguage() {
  if (g_languageStore && g_languageStore->HasKey(LanguageKey)) {
    if (auto stored = g_languageStore->TryGetString(LanguageKey)) {
      ChangeLanguage(*stored);
      return;
    }
    engine::Log::Warning("Stored preference \"Language\" is not text; choosing by the device");
  }
  if (!LanguageData) return;
  const SystemLanguage device = g_systemLanguage();
  const std::vector<SystemLanguage> languages = LanguageData->EnumLanguages();
  // Index 0 stands when the device language is not in the list; a match at the third entry gives
  // 2.
  int index = 0;
  for (int i = 0; i < static_cast<int>(languages.size()); ++i) {
    if (languages[i] == device) {
      index = i;
      break;
    }
  }
  // Going through ChangeLanguage also remembers the device's choice, so a later run finds it in
  // the store.
  ChangeLanguage(index);
}

std::string LocalizationSystem::GetString(std::string_view key) const {
  if (!Initialized) return "Localization isn't initialized!";
  if (!LanguageData) return std::string(key);
  return (*LanguageData)[key];
}

bool LocalizationSystem::HasKey(std::string_view key) const {
  if (!LanguageData) return false;
  for (const std::string& candidate : LanguageData->Keys)
    if (candidate == key) return true;
  return false;
}

void LocalizationSystem::ChangeLanguage(int index) {
  if (!LanguageData) {
    engine::Log::Error("Localization has no language data to change the language in!");
    return;
  }
  if (!LanguageData->SetLanguage(index)) return;
  // Read the name before raising: a handler may change the language again.
  const Language* language = (*LanguageData)[index];
  const std::string name = language ? language->Name : std::string();
  // Raised after SetLanguage, so that handlers calling GetString read the new language.
  LanguageChanged.Raise();
  if (language) Remember(name);
}

void LocalizationSystem::ChangeLanguage(std::string_view name) {
  if (!LanguageData) {
    engine::Log::Error("Localization has no language data to change the language in!");
    return;
  }
  // When SetLanguage refuses the name, nothing is raised and the stored preference stays.
  if (!LanguageData->SetLanguage(name)) return;
  const std::string chosen(name);  // `name` may view text that a handler replaces
  LanguageChanged.Raise();
  Remember(chosen);
}

void LocalizationSystem::Remember(std::string_view name) {
  if (!g_languageStore) {
    engine::Log::Warning("Localization has no preference store; the language is not remembered");
    return;
  }
  g_languageStore->SetString(LanguageKey, name);
  g_languageStore->Save();
}

std::vector<std::string> LocalizationSystem::GetLanguageNames() const {
  return LanguageData ? LanguageData->LanguageNames() : std::vector<std::string>{};
}

// Without language data this is 0 as well, so 0 alone does not prove that a language is selected.
int LocalizationSystem::GetLanguageIndex() const {
  return LanguageData ? LanguageData->CurrentIndex : 0;
}

}  // namespace Kovrail
