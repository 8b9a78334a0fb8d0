/*
 * Checks that labels, rich text captions and dropdowns show the translations of their keys and
 * refresh when the language changes. The base fixture wakes a localization service over a table of
 * three keys, with English at index 0 and Russian at index 1. Widgets are created after the
 * service, so they find it running; the tests then change the language through the service and
 * read the text back from the widgets. The dropdown fixture extends the base one and adds a
 * dropdown with a separate caption text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/frontend/LocalizableDropdown.h"
#include "game/frontend/LocalizableText.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/RichTextLocalizer.h"
#include "tests/support/TestWorld.h"

namespace Kovrail::Interface {
namespace {

class LocalizationAdaptersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto table = std::make_shared<LanguageData>();
    table->Keys = {"#Menu.Play", "#Menu.Quit", "#Station.1"};
    table->Set(0, Column("ENG", {"Play", "Quit", "Amber Fields"}));
    table->Set(1, Column("RUS", {"Играть", "Выход", "Янтарные поля"}));
    // Pins the device language, so the starting language does not depend on the locale of the
    // machine that runs the tests.
    LocalizationSystem::SetSystemLanguageSource([] { return SystemLanguage::English; });
    auto* object = t.Create("Localization");
    // The object stays inactive until the table is assigned, because the service picks its
    // language as it wakes.
    object->SetActive(false);
    service = object->AddComponent<LocalizationSystem>();
    service->LanguageData = engine::AssetRef<LanguageData>(table, "localization/LanguageData.json");
    object->SetActive(true);
  }
  // The source is static and outlives the fixture, so it is reset for the tests that follow.
  void TearDown() override { LocalizationSystem::SetSystemLanguageSource(nullptr); }

  // Items pair with Keys by position: item 2, "Amber Fields", is the text of "#Station.1". The
  // short name doubles as the full one.
  static engine::AssetRef<Language> Column(std::string name, std::vector<std::string> items) {
    auto language = std::make_shared<Language>();
    language->Name = std::move(name);
    language->FullName = language->Name;
    language->Items = std::move(items);
    return engine::AssetRef<Language>(language, "localization/" + language->Name + ".json");
  }

  // Key and authored text are both set before the label wakes, so waking it is what puts the
  // translation in place.
  LocalizableText* MakeText(const char* key, const char* authored) {
    auto* object = t.Create("Label");
    object->SetActive(false);
    auto* text = object->AddComponent<LocalizableText>();
    text->SetText(authored);
    text->m_LocalizationKey = key;
    object->SetActive(true);
    return text;
  }

  testing_support::TestWorld t;
  LocalizationSystem* service = nullptr;
};

TEST_F(LocalizationAdaptersTest, TextShowsTheTranslationAndFollowsLanguageChanges) {
  LocalizableText* play = MakeText("#Menu.Play", "authored");
  LocalizableText* undefined = MakeText("#Menu.Missing", "Authored text");
  EXPECT_EQ(play->GetText(), "Play");
  // An undefined key leaves the authored text standing; the label does not show the key itself.
  EXPECT_EQ(undefined->GetText(), "Authored text");

  service->ChangeLanguage("RUS");
  EXPECT_EQ(play->GetText(), "Играть");
  EXPECT_EQ(undefined->GetText(), "Authored text");

  // A disabled label misses changes and catches up when enabled again.
  play->SetEnabled(false);
  service->ChangeLanguage(0);
  EXPECT_EQ(play->GetText(), "Играть");
  play->SetEnabled(true);
  EXPECT_EQ(play->GetText(), "Play");

  // A destroyed label is no longer called.
  t.world.Destroy(&play->GetGameObject());
  t.Frame();
  service->ChangeLanguage(1);
  // Only the surviving label is read here, since play points to a destroyed component.
  EXPECT_EQ(undefined->GetText(), "Authored text");
}

TEST_F(LocalizationAdaptersTest, RichTextLocalizerFillsTheWidgetBesideIt) {
  auto* object = t.Create("Caption");
  object->SetActive(false);
  auto* widget = object->AddComponent<engine::Text>();
  widget->SetText("<b>authored</b>");
  auto* localizer = object->AddComponent<RichTextLocalizer>();
  localizer->LocalizationKey = "#Menu.Quit";
  object->SetActive(true);
  EXPECT_EQ(widget->GetText(), "Quit");

  widget->SetText("9m 59s");  // a countdown written over the caption
  service->ChangeLanguage(1);
  EXPECT_EQ(widget->GetText(), "Выход");
  // No language change follows this write, so the translation can come back only through the
  // explicit UpdateText call.
  widget->SetText("0m 1s");
  localizer->UpdateText();
  EXPECT_EQ(widget->GetText(), "Выход");

  // With an undefined key, UpdateText must leave the widget's text untouched.
  localizer->LocalizationKey = "#Menu.Missing";
  widget->SetText("kept");
  localizer->UpdateText();
  EXPECT_EQ(widget->GetText(), "kept");
}

class LocalizableDropdownTest : public LocalizationAdaptersTest {
 protected:
  void SetUp() override {
    // The service has to exist before the localizer is added, because the tests expect translated
    // options straight from AddOptions.
    LocalizationAdaptersTest::SetUp();
    auto* object = t.Create("Stations");
    widget = object->AddComponent<engine::Dropdown>();
    caption = t.Create("Caption")->AddComponent<engine::Text>();
    widget->SetCaptionText(caption);
    localized = object->AddComponent<LocalizableDropdown>();
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& option : widget->Options()) texts.push_back(option.text);
    return texts;
  }

  engine::Dropdown* widget = nullptr;
  engine::Text* caption = nullptr;
  LocalizableDropdown* localized = nullptr;
};

TEST_F(LocalizableDropdownTest, OptionsShowTheirKeysTranslatedInTheCurrentLanguage) {
  EXPECT_EQ(localized->Dropdown(), widget);
  localized->AddOptions({"#Menu.Play", "#Station.1", "#Menu.Quit"});
  // Selecting a middle option shows that the caption follows the selection and not simply the
  // first option.
  widget->SetValue(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Play", "Amber Fields", "Quit"}));
  EXPECT_EQ(caption->GetText(), "Amber Fields");

  service->ChangeLanguage(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Играть", "Янтарные поля", "Выход"}));
  EXPECT_EQ(caption->GetText(), "Янтарные поля");

  // Clearing keeps the keys; the next AddOptions replaces them.
  localized->ClearOptions();
  EXPECT_TRUE(widget->Options().empty());
  EXPECT_EQ(localized->LocalizationKeys.size(), 3u);
  localized->AddOptions({"#Menu.Quit"});
  EXPECT_EQ(localized->LocalizationKeys, (std::vector<std::string>{"#Menu.Quit"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Выход"}));
  // One option is left, so the earlier selection of 1 no longer fits and the caption shows option
  // 0.
  EXPECT_EQ(caption->GetText(), "Выход");
}

TEST_F(LocalizableDropdownTest, FourOptionsAndThreeKeysLeaveTheFourthAndTheCaptionAlone) {
  localized->AddOptions({"#Menu.Play", "#Menu.Quit", "#Station.1"});
  // Added to the widget directly, this option gets no key: the keys cover indexes 0 to 2 and it
  // sits at 3.
  widget->AddOptions(std::vector<std::string>{"Extra"});
  widget->SetValue(3);
  // A text matching no option, so a refresh that wrote to the caption would be noticed.
  caption->SetText("caption");
  service->ChangeLanguage(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Играть", "Выход", "Янтарные поля", "Extra"}));
  EXPECT_EQ(caption->GetText(), "caption");
}

}  // namespace
}  // namespace Kovrail::Interface
