/*
 * Takes the settings screen through two menu sessions that share one data directory. The first
 * opens the screen, checks the quality row in two languages, changes two preferences and presses
 * apply. It ends with its scope, before the second session starts and is expected to show the
 * applied values.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/AnimatedButton.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/Settings.h"
#include "game/frontend/SettingsWindow.h"
#include "tests/game/menu/MenuSession.h"

namespace Kovrail {
namespace {

std::string Label(const SettingsWindow::ButtonsSelection& row, std::size_t index) {
  return row.Buttons[index]->GetGameObject().GetComponentInChildren<engine::Text>()->GetText();
}

TEST(MenuSettingsScreen, OneQualityButtonPerLevelAndApplyKeepsThePreferences) {
  engine::QualitySettings::ResetToDefaults();
  testing::TemporaryDataDir data;
  {
    testing::MenuSession session(data.path);
    session.Frames(5);
    ASSERT_TRUE(session.Press("SettingsButton"));
    session.Frames(30);
    auto* window = session.world.FindObjectOfType<SettingsWindow>();
    ASSERT_NE(window, nullptr);
    const auto& levels = engine::QualitySettings::GetLevels();
    // The row is compared with the engine's level list, so adding a level without a button fails
    // here, before the current level is used as an index into Buttons.
    ASSERT_EQ(window->GlobalQualitySelection.ButtonsCount(), static_cast<int>(levels.size()));
    EXPECT_EQ(Label(window->GlobalQualitySelection, 0), "Lowest");
    EXPECT_TRUE(window->GlobalQualitySelection
                    .Buttons[static_cast<std::size_t>(engine::QualitySettings::GetQualityLevel())]
                    ->IsSelected());

    // The language changes every text of the open screen at once.
    LocalizationSystem::Instance()->ChangeLanguage("RUS");
    EXPECT_EQ(Label(window->GlobalQualitySelection, 0), "Минимум");
    LocalizationSystem::Instance()->ChangeLanguage("ENG");

    window->PassengerScaleSlider->SetValue(50.0f);
    ASSERT_TRUE(window->InvertLookToggle);
    window->InvertLookToggle->SetIsOn(true);
    EXPECT_TRUE(Settings::InvertLook());
    ASSERT_TRUE(session.Press("ApplySettingsButton"));
  }
  // Settings is static and outlives the session. Overwriting 50 with 100 and true with false makes
  // sure that the checks below can't pass on values left in memory.
  Settings::SetPassengersScale(100.0f);
  Settings::SetInvertLook(false);
  testing::MenuSession next(data.path);
  next.Frames(2);
  EXPECT_EQ(Settings::PassengersScale(), 50.0f);
  EXPECT_TRUE(Settings::InvertLook());
  // Puts the static flag back to off, so the next test in this process doesn't start with an
  // inverted look.
  Settings::SetInvertLook(false);
}

}  // namespace
}  // namespace Kovrail
