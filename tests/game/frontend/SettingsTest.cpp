/*
 * Checks that the static Settings keep their values through a store and cope with missing,
 * mistyped or unreadable data. Most tests set or plant values, call Load(), sometimes after
 * reopening the store, and compare the result with the statics, the captured shader values and the
 * logged warnings. Because the state is static, SetUp empties the lists and loads afresh, and
 * TearDown puts back what other suites read. Scalar preferences wait for Save(), while the
 * customization lists are stored with each added item.
 */
#include "game/frontend/Settings.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/game/rules/PreferenceStoreFixture.h"

namespace Kovrail {
namespace {

using Customization::ReplacementType;
using Customization::SavedItem;
using Interface::ControllerType;

class SettingsTest : public testing::PreferenceStoreFixture {
 protected:
  void SetUp() override {
    PreferenceStoreFixture::SetUp();
    // Load() leaves a list alone when its key is absent, so lists left by an earlier test would
    // survive it. They are emptied here by hand.
    Settings::SettingsChanged.Clear();
    Settings::SavedCustomizationStates.clear();
    Settings::BoughtItems.clear();
    // Installed before Load(), which reports the mirrors value through it. In the opposite order
    // m_shaderValues would lack "_RenderingEnabled" and at() would throw.
    Settings::SetShaderGlobalSetter(
        [this](std::string_view name, float value) { m_shaderValues[std::string(name)] = value; });
    Settings::Load();
  }
  void TearDown() override {
    Settings::SettingsChanged.Clear();
    // Later suites of this program read these without loading a store.
    Settings::SetLookSensitivity(Settings::DefaultLookSensitivity);
    Settings::SetInvertLook(false);
    Settings::SetShowOnScreenControls(true);
    // The setter captures this fixture, so it must not outlive it.
    Settings::SetShaderGlobalSetter(nullptr);
    PreferenceStoreFixture::TearDown();
  }
  void Attach(engine::IPreferenceStore* store) override { Settings::SetPreferenceStore(store); }

  std::map<std::string, float> m_shaderValues;
};

TEST_F(SettingsTest, FirstRunGivesTheDefaults) {
  EXPECT_EQ(Settings::PassengersScale(), 100.0f);
  EXPECT_TRUE(Settings::MirrorsEnabled());
  // The default reaches the shader as well, although nothing is stored yet.
  EXPECT_EQ(m_shaderValues.at("_RenderingEnabled"), 1.0f);
  EXPECT_EQ(Settings::SelectedControllerType(), ControllerType::SliderLeft);
  EXPECT_TRUE(Settings::SavedCustomizationStates.empty());
  EXPECT_TRUE(Settings::BoughtItems.empty());
}

TEST_F(SettingsTest, PreferencesRoundTripThroughTheStoreWithoutEvents) {
  Settings::SetPassengersScale(55.5f);
  Settings::SetMirrorsEnabled(false);
  Settings::SetSelectedControllerType(ControllerType::Buttons);
  Settings::SetLookSensitivity(0.4f);
  Settings::SetInvertLook(true);
  Settings::SetShowOnScreenControls(false);
  Settings::Save();
  EXPECT_FALSE(Plain().TryGetFloat("PassengerScale"));  // enciphered underneath

  // A change never saved is lost at the next load.
  Settings::SetPassengersScale(1.0f);
  Settings::SetMirrorsEnabled(true);
  Reopen();
  int events = 0;
  // Subscribed after the setters above, each of which raises the event, so the count covers Load()
  // alone.
  auto sub = Settings::SettingsChanged.Subscribe([&] { ++events; });
  Settings::Load();
  EXPECT_EQ(Settings::PassengersScale(), 55.5f);
  EXPECT_FALSE(Settings::MirrorsEnabled());
  EXPECT_EQ(m_shaderValues.at("_RenderingEnabled"), 0.0f);
  EXPECT_EQ(Settings::SelectedControllerType(), ControllerType::Buttons);
  EXPECT_EQ(Settings::LookSensitivity(), 0.4f);
  EXPECT_TRUE(Settings::InvertLook());
  EXPECT_FALSE(Settings::ShowOnScreenControls());
  EXPECT_EQ(events, 0);
}

TEST_F(SettingsTest, StoredValuesOutsideTheirFormsFallBack) {
  // Each value breaks its form in another way: a flag that is neither 0 nor 1, an unknown
  // controller number, text where a number belongs, and a number out of range. The last three give
  // the default and a warning that names the key.
  Encrypted().SetInt("MirrorsEnabled", 2);
  Encrypted().SetInt("ControllerType", 7);
  Encrypted().SetString("PassengerScale", "big");
  Encrypted().SetFloat("LookSensitivity", 50.0f);
  engine::LogCapture capture;
  Settings::Load();
  EXPECT_FALSE(Settings::MirrorsEnabled());  // anything but 1 is off, and not an error
  EXPECT_EQ(m_shaderValues.at("_RenderingEnabled"), 0.0f);
  EXPECT_EQ(Settings::SelectedControllerType(), ControllerType::SliderLeft);
  EXPECT_EQ(Settings::PassengersScale(), 100.0f);
  EXPECT_EQ(Settings::LookSensitivity(), Settings::DefaultLookSensitivity);
  EXPECT_TRUE(AnyWarningContains(capture, "\"LookSensitivity\""));
  EXPECT_TRUE(AnyWarningContains(capture, "\"ControllerType\""));
  EXPECT_TRUE(AnyWarningContains(capture, "\"PassengerScale\""));
  EXPECT_FALSE(AnyWarningContains(capture, "\"MirrorsEnabled\""));
}

TEST_F(SettingsTest, EverySetRaisesTheEventAndMirrorsSetTheShaderValueFirst) {
  std::vector<float> shaderAtEvent;
  int events = 0;
  auto sub = Settings::SettingsChanged.Subscribe([&] {
    ++events;
    shaderAtEvent.push_back(m_shaderValues.at("_RenderingEnabled"));
  });
  // Setting the value it already has still raises the event, so a listener can't take the event as
  // proof of a change.
  Settings::SetPassengersScale(Settings::PassengersScale());
  EXPECT_EQ(events, 1);
  Settings::SetMirrorsEnabled(false);
  Settings::SetSelectedControllerType(ControllerType::SliderRight);
  EXPECT_EQ(events, 3);
  // Entry 0 belongs to the passenger scale and entry 1 to the mirrors. It already holds 0, so a
  // listener that reads the shader value during the event sees the new state.
  EXPECT_EQ(shaderAtEvent[1], 0.0f);
}

TEST_F(SettingsTest, InstallingReplacesTheSlotAndOwningAddsBesideIt) {
  // A train has one installed item per type. Body skin 13 removes 11 and goes to the end, which
  // leaves mask 12 first and 13 second.
  Settings::AddNewCustomizationItem(TrainType::Type_M110, {ReplacementType::BodySkin, 11});
  Settings::AddNewCustomizationItem(TrainType::Type_M110, {ReplacementType::MaskType, 12});
  Settings::AddNewCustomizationItem(TrainType::Type_M110, {ReplacementType::BodySkin, 13});
  Settings::AddNewCustomizationItem(TrainType::Type_81_71, {ReplacementType::Couch, 21});
  ASSERT_NE(Settings::GetTrainSavedState(TrainType::Type_M110), nullptr);
  EXPECT_EQ(
      Settings::GetTrainSavedState(TrainType::Type_M110)->InstalledItems,
      (std::vector<SavedItem>{{ReplacementType::MaskType, 12}, {ReplacementType::BodySkin, 13}}));
  EXPECT_EQ(Settings::SavedCustomizationStates.size(), 2u);

  // A train without purchases has no state, so the index is -1 and the pointer null. Callers must
  // check before they dereference.
  EXPECT_EQ(Settings::GetTrainBoughtItemsStateIndex(TrainType::Type_81_71), -1);
  EXPECT_EQ(Settings::GetTrainBoughtItemsState(TrainType::Type_81_71), nullptr);
  Settings::AddNewBoughtItem(TrainType::Type_M110, {ReplacementType::BodySkin, 11});
  Settings::AddNewBoughtItem(TrainType::Type_81_71, {ReplacementType::Couch, 21});
  Settings::AddNewBoughtItem(TrainType::Type_M110, {ReplacementType::BodySkin, 13});
  // States stand in the order of the first purchase: Type_M110 gets index 0 and Type_81_71 gets 1.
  // The third purchase joins state 0, where skin 11 stays beside 13.
  EXPECT_EQ(Settings::GetTrainBoughtItemsStateIndex(TrainType::Type_81_71), 1);
  EXPECT_EQ(
      Settings::GetTrainBoughtItemsState(TrainType::Type_M110)->InstalledItems,
      (std::vector<SavedItem>{{ReplacementType::BodySkin, 11}, {ReplacementType::BodySkin, 13}}));

  // Each change is saved at once: the next run sees both lists.
  Settings::SavedCustomizationStates.clear();
  Settings::BoughtItems.clear();
  Reopen();
  Settings::Load();
  EXPECT_EQ(Settings::GetTrainSavedState(TrainType::Type_81_71)->InstalledItems,
            (std::vector<SavedItem>{{ReplacementType::Couch, 21}}));
  EXPECT_EQ(Settings::GetTrainBoughtItemsState(TrainType::Type_M110)->InstalledItems.size(), 2u);
  // The exact stored text matters, because existing saves are read back from it. There is one JSON
  // record per train, joined by "|", with enumerators written as numbers: BodySkin is 0, MaskType
  // 3 and Couch 7. Renumbering an enumerator would change the meaning of old saves.
  EXPECT_EQ(Encrypted().GetString("TrainCustoms"),
            R"({"TrainType":1,"InstalledItems":[{"Type":3,"Id":12},{"Type":0,"Id":13}]})"
            "|"
            R"({"TrainType":0,"InstalledItems":[{"Type":7,"Id":21}]})");
}

TEST_F(SettingsTest, EmptyListsStoreEmptyTextAndLoadEmpty) {
  Settings::Save();
  // An empty list is stored as a present key, not a missing one. Load() can then tell "nothing
  // owned" from "never saved", and it clears the state added below.
  EXPECT_EQ(Encrypted().TryGetString("TrainCustoms"), std::optional<std::string>(""));
  EXPECT_EQ(Encrypted().TryGetString("TrainBoughtCustoms"), std::optional<std::string>(""));
  Settings::SavedCustomizationStates.emplace_back(TrainType::Type_M110);
  Settings::Load();
  EXPECT_TRUE(Settings::SavedCustomizationStates.empty());
}

TEST_F(SettingsTest, BadRecordsAreSkippedAndAbsentOrUnreadableListsStayAsTheyAre) {
  Settings::BoughtItems.emplace_back(TrainType::Type_M110);
  // Empty pieces between the separators are skipped. The number in the expected warning fits a
  // count of the other pieces from zero: the good record is 0 and "garbage" is 1.
  Encrypted().SetString("TrainCustoms",
                        R"(||{"TrainType":1,"InstalledItems":[{"Type":4,"Id":3}]}|garbage||)");
  engine::LogCapture capture;
  Settings::Load();
  ASSERT_EQ(Settings::SavedCustomizationStates.size(), 1u);
  EXPECT_EQ(Settings::SavedCustomizationStates[0].InstalledItems,
            (std::vector<SavedItem>{{ReplacementType::ARSBlock, 3}}));
  EXPECT_TRUE(AnyWarningContains(capture, "record 1 of \"TrainCustoms\""));
  EXPECT_EQ(Settings::BoughtItems.size(), 1u);  // no "TrainBoughtCustoms" stored

  // An integer under a key that should hold text, and a value written directly to the underlying
  // store. Neither can be read as a list, so both lists keep their single entry instead of being
  // wiped.
  Encrypted().SetInt("TrainBoughtCustoms", 3);
  Plain().SetString("TrainCustoms", "tampered");
  Settings::Load();
  EXPECT_EQ(Settings::BoughtItems.size(), 1u);
  EXPECT_EQ(Settings::SavedCustomizationStates.size(), 1u);
  EXPECT_TRUE(AnyWarningContains(capture, "\"TrainBoughtCustoms\" is not text"));
}

}  // namespace
}  // namespace Kovrail
