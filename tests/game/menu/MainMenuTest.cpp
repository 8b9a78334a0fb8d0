/*
 * Exercises the start menu over the game's real content: choosing a train, a line and a start
 * station, the shop, the saved preferences and whole drives there and back. One fixture supplies a
 * data folder of its own, and the other adds a running MenuSession on it. Tests call the menu's
 * methods or press its buttons, then run frames of 1/60 s, because fades, camera flights and scene
 * loads progress with the frame loop. Settings, economy and chosen train are reached through
 * statics, so the persistence tests end one session before opening the next on the same folder.
 */
#include "game/menu/MainMenu.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "game/core/TrainSettings.h"
#include "game/drive/Autopilot.h"
#include "game/frontend/AnimatedButton.h"
#include "game/frontend/LocalizableDropdown.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/Settings.h"
#include "game/menu/SelectorWindow.h"
#include "game/menu/TrainInfo.h"
#include "game/rules/EconomyManager.h"
#include "game/rules/ExperienceController.h"
#include "game/train/PlayerTrain.h"
#include "tests/game/menu/MenuSession.h"

namespace Kovrail {
namespace {

class MainMenuTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so no test finds the stores that another
  // one wrote.
  testing::TemporaryDataDir data;
};

// Uses the plain fixture because the session has to be created inside the test, after the log
// subscription exists.
TEST_F(MainMenuTest, MenuSceneLoadsWithoutErrors) {
  std::vector<std::string> errors;
  // The subscription comes before the session because MenuSession's constructor already loads the
  // scene. The level check lets Info through and collects the other levels, so a warning fails the
  // test as well.
  auto watch = engine::Log::MessageLogged().Subscribe([&](const engine::LogMessage& message) {
    if (message.level != engine::LogLevel::Info) errors.push_back(message.text);
  });
  testing::MenuSession session(data.path);
  session.Frames(30);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front());
  ASSERT_NE(session.Menu(), nullptr);
}

// The showroom's figures live once, in the trains' spawners; the speed and capacity there
// must be what the controller and the wagons' passenger places give.
TEST(TrainFigures, SpawnerFiguresAgreeWithTheTrainsOwnData) {
  // The content files are parsed as plain JSON here, with no world or scene, so a mismatch points
  // at the data itself.
  const auto content = std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content";
  const auto read = [&](const std::string& path) {
    std::ifstream in(content / path);
    return nlohmann::json::parse(in);
  };
  // Gives the number of entries in the first PassengerPlaces list found in the prefab, or 0 when
  // no component has one.
  const auto places = [&](const std::string& prefab) {
    const nlohmann::json document = read(prefab);
    for (const auto& object : document["objects"])
      for (const auto& component : object.value("components", nlohmann::json::array())) {
        const nlohmann::json fields = component.value("fields", nlohmann::json::object());
        if (fields.contains("PassengerPlaces"))
          return static_cast<int>(fields["PassengerPlaces"].size());
      }
    return 0;
  };
  for (const std::string model : {"81-717", "M110"}) {
    SCOPED_TRACE(model);
    // The auto copies the fields out of the temporary document, which is gone after this
    // statement.
    const auto spawner = read("trains/" + model + "_Arcade.json")["fields"];
    const int cars = spawner["WagonsCount"].get<int>();
    const std::string prefabs = "prefabs/trains/" + model + "/";
    // A train is two head cars with interim cars between them: with WagonsCount 5, for example,
    // that is 2 * head places + 3 * interim places.
    EXPECT_EQ(
        spawner["PassengersCapacity"].get<int>(),
        2 * places(prefabs + "HeadBody.json") + (cars - 2) * places(prefabs + "Interim.json"));
    const nlohmann::json train = read(prefabs + "Train_Player.json");
    for (const auto& object : train["objects"])
      for (const auto& component : object.value("components", nlohmann::json::array())) {
        // A component without fields (the floating origin) has nothing to compare.
        const nlohmann::json fields = component.value("fields", nlohmann::json::object());
        if (fields.contains("maxSpeed")) {
          EXPECT_EQ(spawner["MaxSpeed"].get<int>(), fields["maxSpeed"].get<int>());
        }
      }
    EXPECT_GT(spawner["EnginesPower"].get<int>(), 0);
    EXPECT_GT(spawner["Weight"].get<int>(), 0);
  }
}

// The real menu scene, loaded and settled; screen changes are given their fade time.
class MenuScreensTest : public MainMenuTest {
 protected:
  // Two frames let the loaded scene start up before the test body touches the menu.
  void SetUp() override { session.Frames(2); }
  MainMenu& Menu() { return *session.Menu(); }
  // Half a second of game time (30 frames of 1/60 s), run after a screen change and before
  // visibility is checked.
  void Settle() { session.Frames(30); }
  // A missing text reads as an empty string, so the comparison fails with a message instead of
  // dereferencing null.
  std::string Shown(const engine::Ref<engine::Text>& text) { return text ? text->GetText() : ""; }
  // A group in the middle of a fade still counts as visible, since an alpha above zero is enough.
  // Checks that expect a screen to be gone therefore need Settle() first.
  static bool Visible(const engine::Ref<engine::CanvasGroup>& group) {
    return group && group->GetGameObject().IsActiveInHierarchy() && group->GetAlpha() > 0.0f;
  }
  // The names of the train cameras that are on.
  static std::vector<std::string> ActiveCameras(const TrainInfo& train) {
    // Looks at the camera object's own active flag, not at its parents, and skips empty slots in
    // the list.
    std::vector<std::string> names;
    for (const auto& camera : train.TrainCameras)
      if (camera && camera->GetGameObject().IsActiveSelf())
        names.push_back(camera->GetGameObject().GetName());
    return names;
  }

  // Declared in the derived fixture, so it is built after the data folder and destroyed before
  // that folder is removed.
  testing::MenuSession session{data.path};
};

TEST_F(MenuScreensTest, TrainsWrapAroundBothWaysAndThePanelShowsTheTrainsData) {
  ASSERT_EQ(Menu().Trains.size(), 2u);
  Menu().StartGame();
  Settle();
  SelectorWindow& panel = *Menu().SelectorWindow;
  EXPECT_EQ(Shown(panel._trainNameText), "81-717");
  EXPECT_EQ(Shown(panel._maxSpeedText), "90 km/h");
  EXPECT_EQ(Shown(panel._passengersCapacityText), "334");
  EXPECT_EQ(Shown(panel._weightText), "170 t");
  EXPECT_TRUE(panel._customizationButton->GetInteractable());  // both models have catalogues
  // Stepping back from index 0 has to land on the last train, which is index 1 of 2.
  Menu().PreviousTrain();
  EXPECT_EQ(Menu().SelectedTrainIndex, 1);
  EXPECT_EQ(Shown(panel._trainNameText), "M110");
  Menu().NextTrain();
  EXPECT_EQ(Menu().SelectedTrainIndex, 0);
  // Two steps forward with two trains go 0, 1, 0, which checks the wrap at the upper end.
  Menu().NextTrain();
  Menu().NextTrain();
  EXPECT_EQ(Menu().SelectedTrainIndex, 0);
}

TEST_F(MenuScreensTest, CameraCycleEndsInTheMenuViewAndStartsOver) {
  Menu().StartGame();
  // The reference is to the first train and stays with it, so the check after NextTrain() looks at
  // the train that was left, not at the new selection.
  TrainInfo& train = *Menu().SelectedTrain();
  ASSERT_EQ(train.TrainCameras.size(), 3u);
  std::vector<std::vector<std::string>> seen;
  for (int i = 0; i < 5; ++i) {
    Menu().SwitchCamera();
    seen.push_back(ActiveCameras(train));
  }
  using Names = std::vector<std::string>;
  // Three cameras make a cycle of four: the fourth switch leaves them all off, which is the menu
  // view, and the fifth is back at the cab.
  EXPECT_EQ(seen, (std::vector<Names>{
                      {"CabCamera"}, {"SaloonCamera"}, {"SideCamera"}, {}, {"CabCamera"}}));
  Menu().NextTrain();  // leaving the train turns its cameras off
  EXPECT_TRUE(ActiveCameras(train).empty());
}

TEST_F(MenuScreensTest, MenuCameraFliesToTheTrainAndBack) {
  // Taken before the flight begins, as the place the camera must return to.
  const engine::Vector3 rest = Menu().CameraOriginalPosition;
  Menu().StartGame();
  // 70 frames are about 1.17 s, longer than Settle(), to give the camera time to arrive within a
  // thousandth of a unit.
  session.Frames(70);
  const engine::Vector3 target = Menu().SelectedTrain()->CameraTarget->GetTransform().GetPosition();
  EXPECT_LT(glm::distance(Menu().MainCamera->GetTransform().GetPosition(), target), 1e-3f);
  Menu().StepBack();
  session.Frames(70);
  EXPECT_LT(glm::distance(Menu().MainCamera->GetTransform().GetPosition(), rest), 1e-3f);
  EXPECT_TRUE(Visible(Menu().MainGroup));
  EXPECT_FALSE(Visible(Menu().TrainSelectionGroup));
}

TEST_F(MenuScreensTest, LineForM110OnlyRefusesThe717UntilAnotherLineIsChosen) {
  Menu().StartGame();
  Menu().SelectTrain();  // the 81-717
  ASSERT_EQ(TrainSettings::Train, TrainType::Type_81_71);
  // The test rests on this property of the scene's data; without it the refusal below would have
  // no cause.
  ASSERT_TRUE(Menu().LinesInfo[1].OnlyM110Allowed);
  Menu().SelectRoute(1);
  // A refusal has three signs: the notice is shown, the start button is disabled and the line's
  // button is not marked as selected.
  EXPECT_TRUE(Menu().TrainNotSupportedText->IsActiveSelf());
  EXPECT_FALSE(Menu().StartGameButton->GetInteractable());
  EXPECT_FALSE(Menu().LinesInfo[1].LineButton->IsSelected());
  Menu().SelectRoute(0);
  EXPECT_FALSE(Menu().TrainNotSupportedText->IsActiveSelf());
  EXPECT_TRUE(Menu().StartGameButton->GetInteractable());
  EXPECT_TRUE(Menu().LinesInfo[0].LineButton->IsSelected());
}

TEST_F(MenuScreensTest, StartStationsAreTranslatedAndTheChosenOneGoesToTheDrive) {
  Menu().StartGame();
  // Line index 1 accepts the M110 only, so that train is chosen before the route.
  Menu().NextTrain();
  Menu().SelectTrain();  // the M110
  Menu().SelectRoute(1);
  engine::Dropdown& stations = *Menu().StartStationDropdown->Dropdown();
  EXPECT_EQ(Menu().StartStationDropdown->LocalizationKeys,
            (std::vector<std::string>{"#Station.9", "#Station.10", "#Station.11"}));
  ASSERT_EQ(stations.Options().size(), 3u);
  LocalizationSystem& localization = *LocalizationSystem::Instance();
  // The first check ties the option to the translation, and the second rules out that both sides
  // are merely the untranslated key.
  EXPECT_EQ(stations.Options()[1].text, localization.GetString("#Station.10"));
  EXPECT_NE(stations.Options()[1].text, "#Station.10");
  stations.SetValue(1);
  Menu().LoadScene();
  EXPECT_EQ(TrainSettings::Train, TrainType::Type_M110);
  // The drive receives the station's number, not the dropdown index: option 1 of stations 9, 10
  // and 11 is 10.
  EXPECT_EQ(TrainSettings::StartStation, 10);
  EXPECT_TRUE(MainMenu::IsStartedOnce);
  // Option 2 would be station 11, so a StartStation still at 10 shows that the second call was
  // ignored.
  stations.SetValue(2);
  Menu().LoadScene();  // a second click while the line loads changes nothing
  EXPECT_EQ(TrainSettings::StartStation, 10);
}

TEST_F(MenuScreensTest, ShopOverRouteSelectionGivesBackRouteSelectionOnly) {
  Menu().StartGame();
  Settle();
  Menu().SelectTrain();
  Settle();
  Menu().ChangeShopState(true);
  Settle();
  EXPECT_TRUE(Visible(Menu().MoneyShopWindow));
  EXPECT_FALSE(Visible(Menu().RouteSelectionGroup));
  // With the shop open, one step back closes just the shop; the next one leaves route selection.
  Menu().StepBack();  // closes the shop first
  Settle();
  EXPECT_FALSE(Visible(Menu().MoneyShopWindow));
  EXPECT_TRUE(Visible(Menu().RouteSelectionGroup));
  // Guards against closing the shop bringing up other screens along with the one it covered.
  for (const auto* group : {&Menu().MainGroup, &Menu().TrainSelectionGroup, &Menu().SettingsGroup,
                            &Menu().CustomizationGroup})
    EXPECT_FALSE(Visible(*group));
  Menu().StepBack();
  Settle();
  EXPECT_TRUE(Visible(Menu().TrainSelectionGroup));
}

TEST_F(MenuScreensTest, ReturningFromADriveDoesNotReloadTheEconomy) {
  EconomyManager::AddMoney(50);  // 150 in memory and in the store
  // Set by hand to stand for a drive already started, since MenuSession clears it at its own
  // start.
  MainMenu::IsStartedOnce = true;
  // If the menu read the store again, the balance would become 999 instead of staying at 100 + 50
  // = 150.
  session.stores->secure.SetInt("_M", 999);  // written behind the economy's back
  session.world.GetService<engine::SceneManager>().LoadScene(0);
  session.Frames(2);
  EXPECT_EQ(EconomyManager::Money(), 150);
  EXPECT_EQ(Shown(Menu().MoneyText), "150");
}

TEST_F(MenuScreensTest, EscapeStepsBackOneScreenAtATime) {
  auto& input = session.world.GetService<engine::InputSystem>();
  ASSERT_TRUE(input.LoadBindingsFromContent("input/Bindings.json"));
  Menu().StartGame();
  Settle();
  Menu().SelectTrain();
  Settle();
  const auto escape = [&] {
    // The press and release are scheduled one and three frames ahead, so both fall within the 30
    // frames of Settle() and the key is up again before the next call.
    const std::uint64_t frame = session.world.GetTime().frameCount;
    input.Script().PressKey(engine::InputTrigger::AtFrame(frame + 1), "escape");
    input.Script().ReleaseKey(engine::InputTrigger::AtFrame(frame + 3), "escape");
    Settle();
  };
  escape();
  EXPECT_TRUE(Visible(Menu().TrainSelectionGroup));
  EXPECT_FALSE(Visible(Menu().RouteSelectionGroup));
  escape();
  EXPECT_TRUE(Visible(Menu().MainGroup));
  escape();  // the main screen stays
  EXPECT_TRUE(Visible(Menu().MainGroup));
}

// Money, experience and level on the main screen follow the economy while it is shown.
TEST_F(MenuScreensTest, StandingIsShownAndFollowsTheEconomy) {
  UI::ExperienceController& standing = *Menu()._ExperienceController;
  EXPECT_EQ(Shown(Menu().MoneyText), "100");
  EXPECT_EQ(Shown(standing.ExperienceText), "0/1000");
  // No frame runs between these changes and the checks, so the texts must already be updated when
  // the calls return.
  Menu().AddMoney(25);
  EconomyManager::AddExperience(1200);
  EXPECT_EQ(Shown(Menu().MoneyText), "125");
  // The first level takes 1000 points, so 1200 leave 200 towards the 1500 of level 2.
  EXPECT_EQ(Shown(standing.ExperienceText), "200/1500");
  EXPECT_EQ(Shown(standing.LevelText), "2");
}

// The inner scope destroys the first session before the second exists; its destructor resets
// shared state such as GameManager::Instance, which would otherwise disturb the new one.
TEST_F(MainMenuTest, PreferencesSurviveAQuitAndANewStart) {
  {
    testing::MenuSession session(data.path);
    session.Frames(2);
    ASSERT_NE(LocalizationSystem::Instance(), nullptr);
    // Language 1 must not be the current one already, or finding it after the restart would prove
    // nothing.
    ASSERT_NE(LocalizationSystem::Instance()->GetLanguageIndex(), 1);
    Settings::SetSelectedControllerType(Interface::ControllerType::Buttons);
    LocalizationSystem::Instance()->ChangeLanguage(std::string_view("RUS"));
    session.Menu()->ExitGame();
    EXPECT_TRUE(session.world.GetService<engine::Application>().IsQuitRequested());
  }
  // Overwrites the static setting between the sessions, so Buttons can come back only from what
  // the first session stored.
  Settings::SetSelectedControllerType(Interface::ControllerType::SliderLeft);
  testing::MenuSession next(data.path);
  next.Frames(2);
  EXPECT_EQ(Settings::SelectedControllerType(), Interface::ControllerType::Buttons);
  EXPECT_EQ(LocalizationSystem::Instance()->GetLanguageIndex(), 1);
  EXPECT_EQ(next.Menu()->StartGameButton->GetGameObject().GetName(), "StartGameButton");
}

// Menu, the M110 on line 2 from its third start station to the end, back to the menu, the
// 81-717 on line 1, back again; a new start of the program shows what was earned.
TEST_F(MainMenuTest, WholeLoopThroughTwoDrivesKeepsWhatWasEarned) {
  std::string money, experience, level;
  {
    testing::MenuSession session(data.path);
    session.Frames(2);
    // Plays one full round from the main screen back to the menu. It returns nothing because the
    // ASSERT macros need a void function.
    const auto drive = [&](bool m110, int line, int station, std::uint16_t expectedStation) {
      ASSERT_TRUE(session.Press("PlayButton"));
      session.Frames(30);
      if (m110) {
        ASSERT_TRUE(session.Press("NextTrainButton"));
      }
      ASSERT_TRUE(session.Press("SelectTrainButton"));
      session.Frames(30);
      engine::PointerEventData click;
      // The line is chosen before the station because choosing a route fills the station dropdown.
      session.Menu()->LinesInfo[line].LineButton->OnPointerClick(click);
      session.Menu()->StartStationDropdown->Dropdown()->SetValue(station);
      ASSERT_TRUE(session.Press("StartGameButton"));
      ASSERT_TRUE(session.RunUntil(
          [] { return GameManager::Instance && GameManager::Instance->PlayerTrain; }, 600));
      EXPECT_EQ(TrainSettings::StartStation, expectedStation);
      EXPECT_EQ(GameManager::Instance->PlayerTrain->TrainType,
                m110 ? TrainType::Type_M110 : TrainType::Type_81_71);
      // From here the train drives itself; the test just runs frames until the route is over.
      GameManager::Instance->PlayerTrain->GetGameObject().AddComponent<Autopilot>();
      // The limit is 90000 frames, 1500 s or 25 minutes of game time; RunUntil stops as soon as
      // the route is finished and the game is paused.
      ASSERT_TRUE(session.RunUntil(
          [] { return GameManager::Instance->RouteFinished && GameManager::Instance->GamePaused; },
          60 * 1500));
      ASSERT_TRUE(session.Press("MenuButton"));
      // Menu() finds no MainMenu until the menu scene is loaded again, so a non-null result marks
      // the return.
      ASSERT_TRUE(session.RunUntil([&] { return session.Menu() != nullptr; }, 600));
      session.Frames(2);
    };
    // Dropdown index 2 on line index 1 is station 11, the last of 9, 10 and 11.
    drive(true, 1, 2, 11);
    const std::int32_t afterFirst = EconomyManager::Money();
    EXPECT_GT(afterFirst, 100);
    EXPECT_EQ(session.Menu()->MoneyText->GetText(), std::to_string(afterFirst));
    EXPECT_EQ(EconomyManager::Experience(), 500);
    EXPECT_EQ(session.Menu()->_ExperienceController->ExperienceText->GetText(), "500/1000");
    drive(false, 0, 6, 7);
    EXPECT_GT(EconomyManager::Money(), afterFirst);
    // The first drive left 500 of the 1000 points for level 2, so reaching it takes at least 500
    // more from the second.
    EXPECT_EQ(EconomyManager::Level(), 2);
    money = session.Menu()->MoneyText->GetText();
    experience = session.Menu()->_ExperienceController->ExperienceText->GetText();
    level = session.Menu()->_ExperienceController->LevelText->GetText();
    // The balance must be in the store while the session is still running, without a quit.
    EXPECT_EQ(session.stores->secure.TryGetInt("_M"), EconomyManager::Money());
  }
  testing::MenuSession next(data.path);
  next.Frames(2);
  EXPECT_EQ(next.Menu()->MoneyText->GetText(), money);
  EXPECT_EQ(next.Menu()->_ExperienceController->ExperienceText->GetText(), experience);
  EXPECT_EQ(next.Menu()->_ExperienceController->LevelText->GetText(), level);
}

}  // namespace
}  // namespace Kovrail
