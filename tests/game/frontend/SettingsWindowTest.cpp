/*
 * Checks that the settings window and the values behind it agree in both directions. The fixture
 * builds a window from bare widgets; the window reads the engine and the preferences when it is
 * initialized or refreshed, and clicks or widget changes write back to them. Quality values live
 * in the static QualitySettings and preferences in the static Settings, so SetUp and TearDown
 * reset the former and SetUp loads the latter from the store. Reopening the store and loading
 * again stands for a restart of the game.
 */
#include "game/frontend/SettingsWindow.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/AnimatedButton.h"
#include "game/frontend/Settings.h"
#include "tests/game/rules/PreferenceStoreFixture.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

using engine::QualitySettings;
using Interface::ControllerType;
using UI::AnimatedButton;

// Levels(8) gives "Level 0" to "Level 7", which differ only in name. That is enough for tests that
// look at the level's index alone.
std::vector<engine::QualityLevel> Levels(int count) {
  std::vector<engine::QualityLevel> levels;
  for (int i = 0; i < count; ++i) levels.push_back({"Level " + std::to_string(i), 0, 0, 1, {}});
  return levels;
}

class SettingsWindowTest : public testing::PreferenceStoreFixture {
 protected:
  void SetUp() override {
    PreferenceStoreFixture::SetUp();
    QualitySettings::ResetToDefaults();
    Settings::Load();
  }
  void TearDown() override {
    // The levels are static too, so a list replaced by a test must not reach the next suite.
    QualitySettings::ResetToDefaults();
    PreferenceStoreFixture::TearDown();
  }
  void Attach(engine::IPreferenceStore* store) override { Settings::SetPreferenceStore(store); }

  void Row(SettingsWindow::ButtonsSelection& row, int count) {
    for (int i = 0; i < count; ++i) {
      engine::GameObject* object = t.Create("Option");
      object->AddComponent<engine::Image>();
      row.Buttons.push_back(object->AddComponent<AnimatedButton>());
    }
  }
  // A window with `qualityButtons` quality buttons, four texture and four anti-aliasing
  // buttons, a slider, two dropdowns and a toggle.
  SettingsWindow* MakeWindow(int qualityButtons) {
    // No frame is run here. A test either calls t.Frame(), which starts the window, or calls a
    // window method directly, and it can set engine values before that.
    window = t.Create("Settings")->AddComponent<SettingsWindow>();
    Row(window->GlobalQualitySelection, qualityButtons);
    Row(window->TextureQualitySelection, 4);
    Row(window->AntialiasingSelection, 4);
    auto* slider = t.Create("Slider")->AddComponent<engine::Slider>();
    // The range includes the default scale of 100, which the window shows at its start.
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(200.0f);
    window->PassengerScaleSlider = slider;
    auto* controls = t.Create("Controls")->AddComponent<engine::Dropdown>();
    // The options follow the order of ControllerType, since the window uses the index as the
    // value: 0 is SliderLeft and 2 is Buttons.
    controls->AddOptions(std::vector<std::string>{"Left", "Right", "Buttons"});
    window->ControllerTypeDropdown = controls;
    window->MirrorsToggle = t.Create("Mirrors")->AddComponent<engine::Toggle>();
    return window;
  }
  // Gives the index of the selected button, or -1 if there is none. The scan goes on after a
  // match, so a row that leaves its old button selected fails here in whichever test uses it.
  static int Selected(const SettingsWindow::ButtonsSelection& row) {
    int selected = -1;
    for (int i = 0; i < row.ButtonsCount(); ++i) {
      if (!row.Buttons[static_cast<std::size_t>(i)]->IsSelected()) continue;
      EXPECT_EQ(selected, -1) << "more than one button selected";
      selected = i;
    }
    return selected;
  }
  // Goes through the button's own click handler, so the window's reaction to a click is tested as
  // well. The index isn't checked and must lie within the row.
  void Click(SettingsWindow::ButtonsSelection& row, int index) {
    row.Buttons[static_cast<std::size_t>(index)]->OnPointerClick(pointer);
  }

  testing_support::TestWorld t;
  engine::PointerEventData pointer;
  SettingsWindow* window = nullptr;
};

TEST_F(SettingsWindowTest, AQualityLevelPastTheRowShowsItsLastButton) {
  // Eight levels with level 7 current, but only buttons 0 to 4. The row shows 4, and the engine
  // must stay at 7: writing the shown index back would lower the player's quality just by opening
  // the window.
  QualitySettings::SetLevels(Levels(8), 7);
  MakeWindow(5);
  window->InitializeSettings();
  EXPECT_EQ(Selected(window->GlobalQualitySelection), 4);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 7) << "showing the row changed the engine";
}

TEST_F(SettingsWindowTest, StartShowsTheEngineValuesWithoutChangingThem) {
  // The level comes first because a level brings its own texture and anti-aliasing values, which
  // would overwrite the two set below.
  QualitySettings::SetQualityLevel(2);
  QualitySettings::SetMasterTextureLimit(1);
  QualitySettings::SetAntiAliasing(4);
  MakeWindow(QualitySettings::GetLevelCount());
  t.Frame();
  EXPECT_EQ(Selected(window->GlobalQualitySelection), 2);
  // Texture buttons run against the limit, so limit 1 is button 3 - 1 = 2. Four samples are button
  // 2 as well.
  EXPECT_EQ(Selected(window->TextureQualitySelection), 2);
  EXPECT_EQ(Selected(window->AntialiasingSelection), 2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 1);
  EXPECT_EQ(QualitySettings::GetAntiAliasing(), 4);
}

TEST_F(SettingsWindowTest, RowsSetTheEngineValues) {
  MakeWindow(QualitySettings::GetLevelCount());
  t.Frame();
  struct Case {
    int index, samples;
  };
  // Button 0 means no anti-aliasing and button n means 2 to the power n samples, so 3 gives 8.
  // Index 0 is the exception, as the power would give 1.
  for (Case c : {Case{3, 8}, Case{0, 0}, Case{1, 2}, Case{2, 4}}) {
    Click(window->AntialiasingSelection, c.index);
    EXPECT_EQ(QualitySettings::GetAntiAliasing(), c.samples) << "index " << c.index;
    EXPECT_EQ(Selected(window->AntialiasingSelection), c.index);
  }
  for (int index = 0; index < 4; ++index) {
    Click(window->TextureQualitySelection, index);
    // A higher button means a lower limit: button 0 sets 3 and button 3 sets 0.
    EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 3 - index) << "index " << index;
    EXPECT_EQ(Selected(window->TextureQualitySelection), index);
  }
}

TEST_F(SettingsWindowTest, AQualityLevelBringsItsTextureAndAntiAliasingRows) {
  std::vector<engine::QualityLevel> levels{{"Low", 3, 0, 0, {}}, {"High", 0, 8, 1, {}}};
  QualitySettings::SetLevels(levels, 1);
  MakeWindow(2);
  t.Frame();
  EXPECT_EQ(Selected(window->AntialiasingSelection), 3);
  // One click has to move all three rows. "Low" has texture limit 3, which is button 0, and no
  // samples, which is button 0 too, while 8 samples had selected button 3 before.
  Click(window->GlobalQualitySelection, 0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(Selected(window->GlobalQualitySelection), 0);
  EXPECT_EQ(Selected(window->TextureQualitySelection), 0);
  EXPECT_EQ(Selected(window->AntialiasingSelection), 0);
}

TEST_F(SettingsWindowTest, WidgetsChangeThePreferencesButOnlyApplySavesThem) {
  MakeWindow(QualitySettings::GetLevelCount());
  t.Frame();
  EXPECT_EQ(window->PassengerScaleSlider->GetValue(), 100.0f);
  EXPECT_TRUE(window->MirrorsToggle->IsOn());

  // The widgets write to the static Settings at once, without Apply; only the store lags behind.
  window->PassengerScaleSlider->SetValue(40.0f);
  window->MirrorsToggle->SetIsOn(false);
  window->ControllerTypeDropdown->SetValue(2);
  EXPECT_EQ(Settings::PassengersScale(), 40.0f);
  EXPECT_FALSE(Settings::MirrorsEnabled());
  EXPECT_EQ(Settings::SelectedControllerType(), ControllerType::Buttons);

  Reopen();  // a kill before Apply
  Settings::Load();
  EXPECT_EQ(Settings::PassengersScale(), 100.0f);
  EXPECT_TRUE(Settings::MirrorsEnabled());
  // Loading doesn't move the widgets by itself, so the window has to be refreshed before its
  // dropdown shows the reloaded controller type.
  window->RefreshSettings();
  EXPECT_EQ(window->ControllerTypeDropdown->GetValue(), 0);

  // The reload dropped the first round of changes, so they are made again, this time followed by
  // ApplySettings().
  window->PassengerScaleSlider->SetValue(40.0f);
  window->MirrorsToggle->SetIsOn(false);
  window->ControllerTypeDropdown->SetValue(2);
  window->ApplySettings();
  Reopen();  // a kill right after Apply
  Settings::Load();
  EXPECT_EQ(Settings::PassengersScale(), 40.0f);
  EXPECT_FALSE(Settings::MirrorsEnabled());
  EXPECT_EQ(Settings::SelectedControllerType(), ControllerType::Buttons);

  window->RefreshSettings();
  EXPECT_EQ(window->PassengerScaleSlider->GetValue(), 40.0f);
  EXPECT_FALSE(window->MirrorsToggle->IsOn());
  EXPECT_EQ(window->ControllerTypeDropdown->GetValue(), 2);
}

TEST_F(SettingsWindowTest, VsyncSetsOneOrNoVerticalBlank) {
  MakeWindow(1);
  // Called directly, as the fixture's window has no widget for it. Both directions are checked, so
  // a call that does nothing can't pass.
  window->SetVsync(false);
  EXPECT_EQ(QualitySettings::GetVSyncCount(), 0);
  window->SetVsync(true);
  EXPECT_EQ(QualitySettings::GetVSyncCount(), 1);
}

}  // namespace
}  // namespace Kovrail
