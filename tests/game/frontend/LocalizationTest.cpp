/*
 * Checks the language table, the reading of the device's locale, the localization service and the
 * table that ships with the game. The table maps a key to the text at the same position in the
 * current language. The service wakes with a table, picks the stored language or else the
 * device's, raises LanguageChanged and writes the choice to the preference store. The service
 * tests replace the device language and the store, both static settings, and put them back
 * afterwards. The last group loads the authored content and compares its keys with those that the
 * code and content use.
 */
#include "game/frontend/LocalizationSystem.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameTypes.h"
#include "tests/game/rules/PreferenceStoreFixture.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

// Items are matched to the table's keys by position, so a shorter list means that the last keys
// have no translation.
engine::AssetRef<Language> MakeLanguage(std::string name, std::string fullName,
                                        SystemLanguage device, std::vector<std::string> items) {
  auto language = std::make_shared<Language>();
  language->Name = std::move(name);
  language->FullName = std::move(fullName);
  language->SystemLanguage = device;
  language->Items = std::move(items);
  // The path uses language->Name because the name parameter has already been moved from.
  return engine::AssetRef<Language>(language, "localization/" + language->Name + ".json");
}

// Three keys; the German column lacks the third translation.
std::shared_ptr<LanguageData> MakeTable() {
  auto table = std::make_shared<LanguageData>();
  table->Keys = {"#Common.Loading", "#Menu.Play", "#Menu.Quit"};
  table->Set(0,
             MakeLanguage("ENG", "English", SystemLanguage::English, {"Loading", "Play", "Quit"}));
  table->Set(
      1, MakeLanguage("RUS", "Русский", SystemLanguage::Russian, {"Загрузка", "Играть", "Выход"}));
  // Two items for three keys: "#Menu.Quit" at position 2 has no German text.
  table->Set(2, MakeLanguage("DEU", "Deutsch", SystemLanguage::German, {"Laden", "Spielen"}));
  return table;
}

TEST(LanguageData, LooksUpKeysInTheCurrentLanguageAndShowsMissingOnesAsThemselves) {
  auto table = MakeTable();
  struct Case {
    int language;
    const char* key;
    const char* shown;
    const char* logged;  // nullptr: nothing
  };
  // The last two rows both show the key itself but log different messages: one key is missing from
  // the table, the other only from the German column.
  const Case cases[] = {
      {0, "#Menu.Play", "Play", nullptr},
      {1, "#Common.Loading", "Загрузка", nullptr},
      {2, "#Menu.Play", "Spielen", nullptr},
      {0, "#Menu.Nothing", "#Menu.Nothing", "Key #Menu.Nothing isn't defined!"},
      {2, "#Menu.Quit", "#Menu.Quit", "Can't find key #Menu.Quit in language Deutsch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(table->SetLanguage(c.language));
    // The capture starts after SetLanguage, so only messages of the lookup are counted.
    engine::LogCapture capture;
    // A string_view selects the lookup of a text; the same operator with an int returns the
    // language at that index.
    EXPECT_EQ((*table)[std::string_view(c.key)], c.shown);
    if (c.logged)
      EXPECT_TRUE(capture.Contains(c.logged));
    else
      EXPECT_TRUE(capture.Messages().empty());
  }
}

TEST(LanguageData, SelectsLanguagesByNameOrIndexAndRefusesUnknownOnes) {
  auto table = MakeTable();
  EXPECT_EQ(table->LanguageNames(), (std::vector<std::string>{"English", "Русский", "Deutsch"}));
  EXPECT_EQ(table->EnumLanguages(),
            (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::Russian,
                                         SystemLanguage::German}));
  // Selection goes by the short Name, while LanguageNames lists the FullName.
  EXPECT_TRUE(table->SetLanguage("RUS"));
  EXPECT_EQ(table->LanguageIndex(), 1);

  engine::LogCapture capture;
  EXPECT_FALSE(table->SetLanguage(-1));
  // Count() is 3, the first index past the end.
  EXPECT_FALSE(table->SetLanguage(table->Count()));
  EXPECT_FALSE(table->SetLanguage("FRA"));
  // Three refused calls leave the earlier choice, index 1, in place.
  EXPECT_EQ(table->LanguageIndex(), 1);
  EXPECT_TRUE(capture.Contains("Can't find language by index -1!"));
  EXPECT_TRUE(capture.Contains("Can't find language by index 3!"));
  EXPECT_TRUE(capture.Contains("Can't find language with name FRA!"));
}

TEST(LanguageData, LanguagesByIndexAreReplacedOrAppended) {
  auto table = MakeTable();
  EXPECT_EQ((*table)[-1], nullptr);
  EXPECT_EQ((*table)[3], nullptr);
  EXPECT_EQ((*table)[1]->Name, "RUS");
  table->Set(1, MakeLanguage("UKR", "Українська", SystemLanguage::Ukrainian, {}));
  // Index 7 is past the end of three languages, so the new one is appended at index 3 and leaves
  // no gap: the count becomes 4.
  table->Set(7, MakeLanguage("POL", "Polski", SystemLanguage::Polish, {}));
  ASSERT_EQ(table->Count(), 4);
  EXPECT_EQ((*table)[1]->Name, "UKR");
  EXPECT_EQ((*table)[3]->Name, "POL");
}

TEST(SystemLanguage, ReadsTheLanguageOfALocaleName) {
  EXPECT_EQ(SystemLanguageOfLocale("ru_RU.UTF-8"), SystemLanguage::Russian);
  EXPECT_EQ(SystemLanguageOfLocale("en_GB@euro"), SystemLanguage::English);
  // Upper case is accepted, and so is a bare code without a country or an encoding.
  EXPECT_EQ(SystemLanguageOfLocale("DE"), SystemLanguage::German);
  EXPECT_EQ(SystemLanguageOfLocale("uk"), SystemLanguage::Ukrainian);
  EXPECT_EQ(SystemLanguageOfLocale("C.UTF-8"), SystemLanguage::Unknown);
  EXPECT_EQ(SystemLanguageOfLocale("POSIX"), SystemLanguage::Unknown);
  EXPECT_EQ(SystemLanguageOfLocale(""), SystemLanguage::Unknown);
  // A three-letter code is not shortened to its first two letters, which would have given English.
  EXPECT_EQ(SystemLanguageOfLocale("eng"), SystemLanguage::Unknown);
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  void Set(const char* name, const char* value) {
    // Only the first Set of a name saves the old value. A second one would save the test's own
    // value and the destructor would restore that.
    if (!m_saved.count(name)) {
      const char* old = getenv(name);
      // The text is copied because the pointer from getenv may not survive a later setenv. An
      // empty optional records that the variable was not set, which differs from set but empty.
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    // A null value removes the variable.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(SystemLanguage, TheDeviceLanguageFollowsTheLocaleVariablesInPrecedence) {
  ScopedEnvironment environment;
  // Both stronger variables are cleared first, or a setting of the machine would win over LANG.
  environment.Set("LC_ALL", nullptr);
  environment.Set("LC_MESSAGES", nullptr);
  environment.Set("LANG", "de_DE.UTF-8");
  EXPECT_EQ(DeviceSystemLanguage(), SystemLanguage::German);
  // The weaker variables stay set from here on, so each result shows that the stronger one wins:
  // LC_ALL over LC_MESSAGES over LANG.
  environment.Set("LC_MESSAGES", "ru_RU.UTF-8");
  EXPECT_EQ(DeviceSystemLanguage(), SystemLanguage::Russian);
  environment.Set("LC_ALL", "fr_FR.UTF-8");
  EXPECT_EQ(DeviceSystemLanguage(), SystemLanguage::French);
  environment.Set("LC_ALL", "");  // set but empty counts as not set
  EXPECT_EQ(DeviceSystemLanguage(), SystemLanguage::Russian);
}

class LocalizationSystemTest : public testing::PreferenceStoreFixture {
 protected:
  void SetUp() override {
    PreferenceStoreFixture::SetUp();
    // Subscribers left on the static event are dropped before the test's own counter is added.
    LocalizationSystem::LanguageChanged.Clear();
    // The function reads m_device when it is called, so a test can change the device's language up
    // to the moment the service starts.
    LocalizationSystem::SetSystemLanguageSource([this] { return m_device; });
    m_changes = LocalizationSystem::LanguageChanged.Subscribe([this] { ++m_raised; });
  }
  // The counter and the language source both capture this fixture, so they must be detached before
  // it is destroyed.
  void TearDown() override {
    m_changes.Remove();
    LocalizationSystem::LanguageChanged.Clear();
    LocalizationSystem::SetSystemLanguageSource(nullptr);
    PreferenceStoreFixture::TearDown();
  }
  // The argument only tells whether a store is open; the service is given Plain(), or null when
  // there is none.
  void Attach(engine::IPreferenceStore* store) override {
    LocalizationSystem::SetPreferenceStore(store ? &Plain() : nullptr);
  }

  // The service object as a scene holds it: its table is set before it wakes.
  LocalizationSystem* StartService(testing_support::TestWorld& t,
                                   std::shared_ptr<LanguageData> table) {
    auto* object = t.Create("Localization");
    object->SetActive(false);
    auto* service = object->AddComponent<LocalizationSystem>();
    // Without a table the service still wakes, with its LanguageData left unset.
    if (table) service->LanguageData = engine::AssetRef<LanguageData>(table, "localization/t.json");
    object->SetActive(true);
    return service;
  }

  SystemLanguage m_device = SystemLanguage::English;
  int m_raised = 0;
  engine::Subscription m_changes;
};

TEST_F(LocalizationSystemTest, FirstRunPicksTheDeviceLanguageAndRemembersIt) {
  struct Case {
    SystemLanguage device;
    int index;
    const char* stored;
  };
  // Japanese has no column in the table, so that device falls back to index 0, English.
  for (const Case& c :
       {Case{SystemLanguage::German, 2, "DEU"}, Case{SystemLanguage::Japanese, 0, "ENG"},
        Case{SystemLanguage::Russian, 1, "RUS"}}) {
    SCOPED_TRACE(c.stored);
    // An empty store makes every pass a first run; otherwise the language stored by the previous
    // pass would be restored.
    Plain().DeleteAll();
    m_device = c.device;
    m_raised = 0;
    testing_support::TestWorld t;
    auto table = MakeTable();
    LocalizationSystem* service = StartService(t, table);
    EXPECT_TRUE(service->Initialized);
    EXPECT_EQ(service->GetLanguageIndex(), c.index);
    // The event is raised even when the pick is index 0.
    EXPECT_EQ(m_raised, 1);
    EXPECT_EQ(Plain().GetString("Language"), c.stored);
  }
}

TEST_F(LocalizationSystemTest, TextsRefreshingOnTheFirstPickReadThatLanguage) {
  // Texts woken before the service (earlier in the scene) refresh when it picks a language.
  m_device = SystemLanguage::German;
  std::string seen;
  // The handler calls back into the service during the event. Instance, the table and the new
  // language must therefore all be in place before the event is raised.
  auto refresh = LocalizationSystem::LanguageChanged.Subscribe(
      [&seen] { seen = LocalizationSystem::Instance()->GetString("#Menu.Play"); });
  testing_support::TestWorld t;
  StartService(t, MakeTable());
  // The event is static and the handler holds a reference to a local variable, so it is removed
  // before the test ends.
  refresh.Remove();
  EXPECT_EQ(seen, "Spielen");
}

TEST_F(LocalizationSystemTest, ALaterRunRestoresTheStoredLanguageWhateverTheDevice) {
  {
    // The inner scope destroys the first world before the store is reopened, as at the end of a
    // run.
    testing_support::TestWorld t;
    StartService(t, MakeTable())->ChangeLanguage(2);
  }
  Reopen();  // the next run of the game
  m_device = SystemLanguage::Russian;
  testing_support::TestWorld t;
  LocalizationSystem* service = StartService(t, MakeTable());
  // The device alone would give index 1; the stored "DEU" gives 2.
  EXPECT_EQ(service->GetLanguageIndex(), 2);
  EXPECT_EQ(service->GetString("#Menu.Play"), "Spielen");
}

TEST_F(LocalizationSystemTest, AStoredNameThatMatchesNoLanguageChangesNothing) {
  Plain().SetString("Language", "KLI");
  auto table = MakeTable();
  // Starting from index 1 tells an untouched table apart from a fallback to index 0.
  table->CurrentIndex = 1;
  testing_support::TestWorld t;
  engine::LogCapture capture;
  LocalizationSystem* service = StartService(t, table);
  EXPECT_TRUE(service->Initialized);
  EXPECT_EQ(service->GetLanguageIndex(), 1);
  EXPECT_EQ(m_raised, 0);
  // The unknown name stays in the store and is not overwritten by the language in use.
  EXPECT_EQ(Plain().GetString("Language"), "KLI");
  EXPECT_TRUE(capture.Contains("Can't find language with name KLI!"));
}

TEST_F(LocalizationSystemTest, ChangingTheLanguageRaisesOnceAndStoresOnlyOnSuccess) {
  testing_support::TestWorld t;
  LocalizationSystem* service = StartService(t, MakeTable());
  // Waking has already raised the event once, so the count starts again here.
  m_raised = 0;

  service->ChangeLanguage(1);
  EXPECT_EQ(m_raised, 1);
  EXPECT_EQ(Plain().GetString("Language"), "RUS");
  EXPECT_EQ(service->GetString("#Menu.Quit"), "Выход");

  service->ChangeLanguage("DEU");
  EXPECT_EQ(m_raised, 2);
  EXPECT_EQ(Plain().GetString("Language"), "DEU");

  // Indexes 5 and -1 are out of range and "XX" matches no name. None of the three may raise the
  // event, change the index or reach the store.
  service->ChangeLanguage(5);
  service->ChangeLanguage(-1);
  service->ChangeLanguage("XX");
  EXPECT_EQ(m_raised, 2);
  EXPECT_EQ(service->GetLanguageIndex(), 2);
  EXPECT_EQ(Plain().GetString("Language"), "DEU");

  // Written through to the file, not only kept in memory.
  Reopen();
  EXPECT_EQ(Plain().GetString("Language"), "DEU");
}

TEST_F(LocalizationSystemTest, TextsBeforeTheStartAndWithoutATable) {
  testing_support::TestWorld t;
  auto* object = t.Create("Localization");
  // This object is never activated, so its service has a table but does not wake.
  object->SetActive(false);
  auto* service = object->AddComponent<LocalizationSystem>();
  service->LanguageData = engine::AssetRef<LanguageData>(MakeTable(), "localization/t.json");
  engine::LogCapture capture;
  // Before the start the answer is a fixed text, not the key, and nothing is logged.
  EXPECT_EQ(service->GetString("#Menu.Play"), "Localization isn't initialized!");
  EXPECT_TRUE(capture.Messages().empty());

  LocalizationSystem* bare = StartService(t, nullptr);
  // The first service never woke and so never became the instance.
  ASSERT_EQ(LocalizationSystem::Instance(), bare);
  EXPECT_TRUE(bare->Initialized);
  // Without a table a text is shown as its key, HasKey is false and the list of languages is
  // empty.
  EXPECT_EQ(bare->GetString("#Menu.Play"), "#Menu.Play");
  EXPECT_FALSE(bare->HasKey("#Menu.Play"));
  EXPECT_TRUE(bare->GetLanguageNames().empty());
}

TEST_F(LocalizationSystemTest, OneInstanceSurvivesSceneChangesAndLaterCopiesRemoveThemselves) {
  testing_support::TestWorld t;
  LocalizationSystem* first = StartService(t, MakeTable());
  EXPECT_EQ(LocalizationSystem::Instance(), first);
  EXPECT_EQ(first->GetGameObject().GetScene(), &t.world.GetDontDestroyOnLoadScene());
  EXPECT_TRUE(first->HasKey("#Menu.Quit"));
  EXPECT_FALSE(first->HasKey("#Menu.Other"));

  m_raised = 0;
  // The copy has a table of its own and wakes fully set up, yet it must neither replace the
  // instance nor raise the event before it is destroyed.
  engine::Ref<engine::GameObject> copy(&StartService(t, MakeTable())->GetGameObject());
  t.Frame();
  EXPECT_FALSE(copy);
  EXPECT_EQ(LocalizationSystem::Instance(), first);
  EXPECT_EQ(m_raised, 0);
}

// The authored table the game ships with.
class AuthoredLocalization : public ::testing::Test {
 protected:
  // Reads the content folder of the source tree. The tests assert the table first, so a failed
  // load stops them before they use it.
  void SetUp() override {
    auto& assets = t.world.GetService<engine::AssetDatabase>();
    assets.SetContentRoot(std::string(KOVRAIL_SOURCE_DIR) + "/content");
    table = assets.Load<LanguageData>("localization/LanguageData.json");
  }
  testing_support::TestWorld t;
  std::shared_ptr<LanguageData> table;
};

TEST_F(AuthoredLocalization, EveryLanguageTranslatesEveryKey) {
  engine::LogCapture capture;
  ASSERT_TRUE(table);
  ASSERT_GE(table->Count(), 2);
  // A set drops repeated keys, so a smaller size than the list reveals a duplicate.
  std::set<std::string> keys(table->Keys.begin(), table->Keys.end());
  EXPECT_EQ(keys.size(), table->Keys.size()) << "a key is listed twice";
  for (const std::string& key : table->Keys) {
    EXPECT_GE(key.size(), 2u);
    EXPECT_EQ(key.front(), '#') << key;
  }
  std::set<std::string> names;
  for (int i = 0; i < table->Count(); ++i) {
    const Language* language = (*table)[i];
    ASSERT_NE(language, nullptr) << "language " << i;
    SCOPED_TRACE(language->FullName);
    // Names must differ because a language is stored and selected by its Name.
    names.insert(language->Name);
    // This has to stop the test on a mismatch: the loop below uses one index for both Items and
    // Keys.
    ASSERT_EQ(language->Count(), static_cast<int>(table->Keys.size()));
    for (int k = 0; k < language->Count(); ++k)
      EXPECT_FALSE(language->Items[k].empty()) << table->Keys[k];
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(table->Count()));
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(AuthoredLocalization, EnglishAndRussianAreChosenByTheirDevices) {
  ASSERT_TRUE(table);
  auto devices = table->EnumLanguages();
  ASSERT_GE(devices.size(), 2u);
  // Index 0 is also what a device without a column of its own gets.
  EXPECT_EQ(devices[0], SystemLanguage::English);
  EXPECT_EQ(devices[1], SystemLanguage::Russian);
  // These short names are the values written to the preference store. If one were renamed, a
  // stored choice would no longer match any language.
  EXPECT_EQ((*table)[0]->Name, "ENG");
  EXPECT_EQ((*table)[1]->Name, "RUS");
}

TEST_F(AuthoredLocalization, TheKeysThatCodeFormsAreAllDefined) {
  ASSERT_TRUE(table);
  std::vector<std::string> formed{"#Common.Loading", "#Common.kmh", "#Common.kW", "#Common.T",
                                  "#Station.1"};
  // The loop ends at OVERSPEEDING, and the next one at Handrail. An enumerator added after either
  // is not checked until the bound is moved.
  for (int value = 0; value <= static_cast<int>(PenaltyType::OVERSPEEDING); ++value)
    formed.push_back("#Penalty." + ToString(static_cast<PenaltyType>(value)));
  for (int value = 0; value <= static_cast<int>(Customization::ReplacementType::Handrail); ++value)
    formed.push_back("#ReplacementType." +
                     Customization::ToString(static_cast<Customization::ReplacementType>(value)));
  const std::set<std::string> keys(table->Keys.begin(), table->Keys.end());
  for (const std::string& key : formed) EXPECT_TRUE(keys.count(key)) << key;
}

// Every key written in the content (widgets, train and item names) or in the code's string
// literals has a row in the table; keys that code builds from placeholders are checked above.
TEST_F(AuthoredLocalization, EveryKeyThatContentOrCodeNamesIsDefined) {
  ASSERT_TRUE(table);
  const std::set<std::string> keys(table->Keys.begin(), table->Keys.end());
  // Matches a whole quoted key with at least one dot, and group 1 holds it without the quotes.
  // "#Menu.Play" matches; a literal without a dot does not, nor does a prefix that ends in one,
  // such as "#Penalty.", because characters must follow the last dot.
  const std::regex quotedKey(R"re("(#[A-Za-z][A-Za-z0-9_]*(?:\.[A-Za-z0-9_]+)+)")re");
  const std::filesystem::path source(KOVRAIL_SOURCE_DIR);
  int filesRead = 0;
  // The tests folder is not scanned, since it names keys that are undefined on purpose, such as
  // "#Menu.Nothing".
  for (const char* folder : {"content", "game", "app", "engine"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() ||
          (extension != ".json" && extension != ".cpp" && extension != ".h"))
        continue;
      std::ifstream in(entry.path());
      // The extra parentheses around the first argument keep this from being parsed as a function
      // declaration.
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      ++filesRead;
      // The default-constructed end marks the end of the matches. The matches point into text,
      // which must therefore live as long as the loop.
      for (std::sregex_iterator it(text.begin(), text.end(), quotedKey), end; it != end; ++it)
        EXPECT_TRUE(keys.count((*it)[1].str()))
            << (*it)[1].str() << " in " << std::filesystem::relative(entry.path(), source);
    }
  }
  // A scan that found hardly any files would report no missing key, so the number of files read is
  // checked too.
  EXPECT_GT(filesRead, 100);
}

}  // namespace
}  // namespace Kovrail
