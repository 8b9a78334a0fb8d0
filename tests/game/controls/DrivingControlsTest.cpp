/*
 * Drives a train through its on-screen controls and checks that controller, lamps, texts and
 * windows agree with it. Drive lays a line, spawns the train, picks the layout and instantiates
 * the drive UI; it comes first in a fixture test because it fills the members that the other
 * helpers read. Input then arrives as pointer positions or key states, frames run, and the tests
 * compare the train with what the widgets show. The current layout is looked up again after each
 * change, since a change replaces the object. The last test loads a whole line scene instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiNavigation.h"
#include "game/controls/BaseController.h"
#include "game/controls/ButtonsController.h"
#include "game/controls/ControllerButton.h"
#include "game/controls/HornButton.h"
#include "game/controls/SliderController.h"
#include "game/controls/TrainUI.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"
#include "game/core/TrainSettings.h"
#include "game/drive/GameUIManager.h"
#include "game/frontend/AnimatedButton.h"
#include "game/frontend/LanguageData.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/Settings.h"
#include "game/frontend/SettingsWindow.h"
#include "game/rules/Messager.h"
#include "game/rules/PenaltySystem.h"
#include "game/train/HeadWagon.h"
#include "game/train/PlayerTrain.h"
#include "tests/engine/prefs/TemporaryDirectory.h"
#include "tests/game/train/TrainTestSupport.h"

namespace {

using namespace Kovrail;
using Interface::ControllerType;
using Signalling::ALSCode;

// Colour expected of a function button's label while its function is off.
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Searches depth first and includes the root itself, so the first match in child order wins when a
// name occurs more than once. Null when nothing matches.
engine::GameObject* FindByName(engine::GameObject& root, const std::string& name) {
  if (root.GetName() == name) return &root;
  for (engine::Transform* child : root.GetTransform().GetChildren())
    if (engine::GameObject* found = FindByName(child->GetGameObject(), name)) return found;
  return nullptr;
}

// Screen point in the middle of the widget, whose object must carry a RectTransform.
glm::vec2 CentreOf(const engine::Component& widget) {
  return widget.GetGameObject().GetComponent<engine::RectTransform>()->GetScreenRect().Center();
}

// An authored train on a straight line, driven through the authored drive UI, clicked by
// screen position as a player would.
class DrivingControlsTest : public train_tests::TrainFixture {
 protected:
  // The order matters: the train exists and the layout is chosen before the UI is instantiated,
  // and a frame passes before the HUD is looked up. It returns void because the ASSERT macros
  // leave a function with a plain return.
  void Drive(const char* spawnerPath, ControllerType layout) {
    train_tests::Line line;
    line.Straight(600, {0, 0, 5});
    line.Make<SpawnPoint>(40).Direction = true;
    Route& route = UseRoute(line);
    // From here on assets come from the authored content folder, so the train and the UI are the
    // real ones and not test prefabs.
    assets->SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
    auto spawner = assets->Load<TrainSpawner>(spawnerPath);
    ASSERT_NE(spawner, nullptr);
    train = dynamic_cast<PlayerTrain*>(spawner->CreateTrain(SpawnPointAt(route, 40)));
    ASSERT_NE(train, nullptr);
    manager->PlayerTrain = train;
    controller = train->TrainController.Get();
    ars = train->TrainARS.Get();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(ars, nullptr);

    // Penalties are counted in static state, so those of an earlier test would otherwise show up
    // in this one.
    PenaltySystem::Reset();
    Settings::SetSelectedControllerType(layout);
    auto prefab = assets->Load<engine::Prefab>("prefabs/ui/DriveUI.json");
    ASSERT_NE(prefab, nullptr);
    ui = prefab->Instantiate(t.world);
    ASSERT_NE(ui, nullptr);
    gameUI = ui->GetComponent<GameUIManager>();
    manager->GameUI = gameUI;
    // Nothing here assigns manager->TrainUI, yet after this frame it has to point at the HUD found
    // below.
    t.Frame();
    hud = ui->GetComponentInChildren<TrainUI>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(manager->TrainUI.Get(), hud);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
  }

  // The chosen layout, the time scale and the language source are static and would carry over into
  // the next test, for example after one that ends with the drive paused.
  ~DrivingControlsTest() override {
    Settings::SetSelectedControllerType(ControllerType::SliderLeft);
    engine::Time::SetTimeScale(1.0f);
    LocalizationSystem::SetSystemLanguageSource(nullptr);
  }

  // Looked up on each call, because a change of layout replaces the controller object and a
  // pointer kept from before would refer to the old one. Null when the HUD has no controls.
  Interface::BaseController* Layout() const {
    return hud->Controller ? hud->Controller->GetComponent<Interface::BaseController>() : nullptr;
  }
  engine::GameObject* Widget(const std::string& name) const {
    return hud->Controller ? FindByName(*hud->Controller, name) : nullptr;
  }
  engine::EventSystem& Pointer() { return t.world.GetService<engine::EventSystem>(); }
  void Click(const engine::Component& widget) { Pointer().Click(CentreOf(widget)); }
  // Rounds to the nearest whole frame at sixty per second, so 0.35 s is 21 frames and 2.3 s is
  // 138.
  void Seconds(double seconds) { t.Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

  // The real table of texts, in English.
  LocalizationSystem* StartLocalization() {
    // A fixed language keeps the expected texts independent of the machine the test runs on.
    LocalizationSystem::SetSystemLanguageSource([] { return SystemLanguage::English; });
    engine::GameObject* object = t.Create("Localization");
    // Inactive until LanguageData is set, so that the service already has its table when it is
    // first enabled.
    object->SetActive(false);
    auto* service = object->AddComponent<LocalizationSystem>();
    service->LanguageData =
        engine::AssetRef<LanguageData>(assets->Load<LanguageData>("localization/LanguageData.json"),
                                       "localization/LanguageData.json");
    object->SetActive(true);
    return service;
  }

  // Each model's slider carries a notch per controller position, level with the handle at
  // that position, named like the position panel; long ranges name every n-th notch.
  void ExpectNotches(int notchCount, const std::vector<std::string>& expectedLabels) {
    auto* layout = dynamic_cast<Interface::SliderController*>(Layout());
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->_notchArea);
    std::vector<engine::RectTransform*> notches;
    std::vector<std::string> labels;  // top to bottom
    for (engine::Transform* child :
         layout->_notchArea->GetGameObject().GetTransform().GetChildren()) {
      if (!child->GetGameObject().IsActiveSelf()) continue;  // the template
      notches.push_back(child->GetGameObject().GetComponent<engine::RectTransform>());
      const auto* label = child->GetGameObject().GetComponentInChildren<engine::Text>();
      // The children run from the lowest position upwards, so inserting at the front yields the
      // labels from top to bottom. A notch without text still counts as a notch but adds no label.
      if (label && !label->GetText().empty()) labels.insert(labels.begin(), label->GetText());
    }
    // Fatal, because the loop below indexes the notches by position.
    ASSERT_EQ(static_cast<int>(notches.size()), notchCount);
    EXPECT_EQ(labels, expectedLabels);

    engine::RectTransform* handle = layout->Slider->GetHandleRect();
    // The lowest position belongs to notch 0. With three backward positions lowest is -3, so
    // position 0 is compared with notch 3 and position 3 with notch 6.
    const int lowest = -controller->MaxBackwardPosition();
    for (int position : {lowest, 0, controller->MaxForwardPosition()}) {
      controller->SetPosition(position);
      t.Frame();
      EXPECT_NEAR(handle->GetScreenRect().Center().y,
                  notches[static_cast<std::size_t>(position - lowest)]->GetScreenRect().Center().y,
                  0.5f)
          << position;
    }
  }

  // Drive fills these; they are null before it runs. They only point at objects found on the train
  // or under the UI, and the fixture does not delete them.
  PlayerTrain* train = nullptr;
  Systems::ITrainController* controller = nullptr;
  Systems::ITrainARS* ars = nullptr;
  engine::GameObject* ui = nullptr;
  GameUIManager* gameUI = nullptr;
  TrainUI* hud = nullptr;
};

TEST_F(DrivingControlsTest, EveryLayoutHasItsControlsAndEachIsReachableByPointer) {
  Drive("trains/81-717_Arcade.json", ControllerType::SliderLeft);
  for (ControllerType type :
       {ControllerType::SliderLeft, ControllerType::SliderRight, ControllerType::Buttons}) {
    SCOPED_TRACE(Interface::ToString(type));
    Settings::SetSelectedControllerType(type);
    // Until a frame has passed, the replaced layout still exists and could catch the raycasts
    // below.
    t.Frame();
    Interface::BaseController* layout = Layout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(dynamic_cast<Interface::IControllerGUI*>(layout)->ControllerType(), type);
    EXPECT_EQ(hud->Controller->GetTransform().GetParent(), &hud->GetTransform());
    std::vector<engine::Component*> controls = {
        layout->DoorsButton.Get(),     layout->HornButton.Get(),
        layout->CabLightButton.Get(),  layout->LightButton.Get(),
        layout->PultLightButton.Get(), layout->InteriorCameraButton.Get(),
        layout->ExitTrainButton.Get(), layout->AnnouncerButton.Get()};
    // The button layout sets the position with two step buttons and shows it in a text, while both
    // slider layouts have one slider. The controls listed above come from the base class and are
    // expected in all three.
    if (auto* buttons = dynamic_cast<Interface::ButtonsController*>(layout)) {
      controls.push_back(buttons->GasButton.Get());
      controls.push_back(buttons->BrakeButton.Get());
      EXPECT_NE(buttons->CurrentPositionText.Get(), nullptr);
    } else {
      controls.push_back(dynamic_cast<Interface::SliderController*>(layout)->Slider.Get());
    }
    EXPECT_NE(layout->ButtonClickSound.Get(), nullptr);
    for (engine::Component* control : controls) {
      ASSERT_NE(control, nullptr);
      // Nothing of the HUD or of the layout covers a control.
      engine::GameObject* hit = Pointer().Raycast(CentreOf(*control));
      ASSERT_NE(hit, nullptr) << control->GetGameObject().GetName();
      // The topmost graphic at the centre may be a child of the control, such as its label. That
      // still counts as reaching the control.
      EXPECT_TRUE(hit == &control->GetGameObject() ||
                  hit->GetTransform().IsChildOf(control->GetTransform()))
          << control->GetGameObject().GetName() << " is covered by " << hit->GetName();
    }
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

TEST_F(DrivingControlsTest, StepButtonsClampTheirRangeAndShowEachPositionAgain) {
  Drive("trains/81-717_Arcade.json", ControllerType::Buttons);
  auto* layout = dynamic_cast<Interface::ButtonsController*>(Layout());
  ASSERT_NE(layout, nullptr);
  engine::Text* shown = layout->CurrentPositionText.Get();
  engine::CanvasGroup* panel = layout->CurrentPositionCanvas.Get();
  ASSERT_EQ(controller->MaxForwardPosition(), 3);

  // Each row starts where the one before it ended: one click gives 1, five more stop at 3, three
  // back give 0, and nine back stop at -3. X names forward positions and T backward ones.
  const struct {
    bool gas;
    int clicks;
    int position;
    const char* text;
  } steps[] = {{true, 1, 1, "X1"}, {true, 5, 3, "X3"}, {false, 3, 0, "0"}, {false, 9, -3, "T3"}};
  for (const auto& step : steps) {
    for (int i = 0; i < step.clicks; ++i)
      Click(step.gas ? *layout->GasButton : *layout->BrakeButton);
    EXPECT_EQ(controller->Position(), step.position);
    EXPECT_EQ(shown->GetText(), step.text);
  }

  // 0.25 s is just past the fade-in of 0.2 s, so the panel is fully shown. With the 2.3 s that
  // follow, 2.55 s have passed, which is more than the 2.4 s of the whole cycle.
  Seconds(0.25);
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 1.0f);
  Seconds(2.3);  // 0.2 in, 2 held, 0.2 out
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 0.0f);
  // At the end of the range a press changes nothing but shows the panel again.
  Click(*layout->BrakeButton);
  EXPECT_EQ(controller->Position(), -3);
  // Halfway through the fade-in, so the alpha only has to be above 0.
  Seconds(0.1);
  EXPECT_GT(panel->GetAlpha(), 0.0f);
}

TEST_F(DrivingControlsTest, HoldingAStepButtonRepeatsEveryTenthOfASecondUpToTheEnd) {
  // The M110's configuration: hold to repeat, positions shown ten times larger.
  Drive("trains/M110_Arcade.json", ControllerType::Buttons);
  auto* layout = dynamic_cast<Interface::ButtonsController*>(Layout());
  ASSERT_NE(layout, nullptr);
  // The repeat depends on this mode, and the rows below depend on ten forward positions: the first
  // hold must stay short of the end and the second must run into it.
  ASSERT_EQ(layout->GasButton->pressMode, Interface::PositionChangeMode::Press);
  ASSERT_EQ(controller->MaxForwardPosition(), 10);

  // Four steps fit into the hold. From 0 they reach 4, shown as X40; from 8 the first two reach
  // 10, shown as X100, and the others change nothing.
  const struct {
    int from;
    int to;
    const char* text;
  } holds[] = {{0, 4, "X40"}, {8, 10, "X100"}};
  for (const auto& hold : holds) {
    controller->SetPosition(hold.from);
    const glm::vec2 at = CentreOf(*layout->GasButton);
    Pointer().PointerDown(at);
    Seconds(0.35);  // steps at 0, 0.1, 0.2 and 0.3 s
    Pointer().PointerUp(at);
    EXPECT_EQ(controller->Position(), hold.to);
    EXPECT_EQ(layout->CurrentPositionText->GetText(), hold.text);
    // Long enough for about five more steps, so a repeat that went on after the release would move
    // the first row away from 4.
    Seconds(0.5);
    EXPECT_EQ(controller->Position(), hold.to) << "released";
  }
}

TEST_F(DrivingControlsTest, SliderSetsTheControllerAndFollowsIt) {
  Drive("trains/81-717_Arcade.json", ControllerType::SliderLeft);
  auto* layout = dynamic_cast<Interface::SliderController*>(Layout());
  ASSERT_NE(layout, nullptr);
  engine::Slider* slider = layout->Slider.Get();
  EXPECT_FLOAT_EQ(slider->GetMaxValue(), 3.0f);
  EXPECT_FLOAT_EQ(slider->GetMinValue(), -3.0f);

  const engine::Rect track = slider->GetHandleRect()->GetParentRectTransform()->GetScreenRect();
  // The first drag ends 40 units above the track, so the value has to stop at its maximum. The
  // second ends just inside the lower end and has to come out as the lowest whole position.
  Pointer().Drag(CentreOf(*slider->GetHandleRect()), {track.Center().x, track.Max().y + 40.0f});
  EXPECT_EQ(controller->Position(), 3);
  Pointer().Drag(CentreOf(*slider->GetHandleRect()), {track.Center().x, track.min.y + 1.0f});
  EXPECT_EQ(controller->Position(), -3);

  // The other direction: a position set on the controller, not by the pointer, has to move the
  // slider within a frame.
  controller->SetPosition(-1);
  t.Frame();
  EXPECT_FLOAT_EQ(slider->GetValue(), -1.0f);
}

TEST_F(DrivingControlsTest, SliderNotchesNameEveryPositionOfThe81717) {
  Drive("trains/81-717_Arcade.json", ControllerType::SliderLeft);
  // Positions -3 to 3 make seven notches, few enough for each to be named.
  ExpectNotches(7, {"X3", "X2", "X1", "0", "T1", "T2", "T3"});
}

TEST_F(DrivingControlsTest, SliderNotchesNameEveryFifthPositionOfTheM110) {
  Drive("trains/M110_Arcade.json", ControllerType::SliderRight);
  // Positions -10 to 10 make 21 notches. Only 10, 5, 0, -5 and -10 are named, and the tenfold
  // display turns 10 into X100 and -5 into T50.
  ExpectNotches(21, {"X100", "X50", "0", "T50", "T100"});
}

TEST_F(DrivingControlsTest, ChangingTheLayoutMidDriveKeepsThePosition) {
  Drive("trains/81-717_Arcade.json", ControllerType::Buttons);
  auto* buttons = dynamic_cast<Interface::ButtonsController*>(Layout());
  ASSERT_NE(buttons, nullptr);
  Click(*buttons->GasButton);
  Click(*buttons->GasButton);
  // Held as a Ref so that it can be tested below: it reads as false once the old layout has been
  // destroyed.
  engine::Ref<engine::GameObject> old = hud->Controller;

  Settings::SetSelectedControllerType(ControllerType::SliderRight);
  // No frame has run yet: the new layout is in place as soon as the setting changes, and only the
  // removal of the old one is checked after a frame.
  auto* slider = dynamic_cast<Interface::SliderController*>(Layout());
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->ControllerType(), ControllerType::SliderRight);
  // Checked before and after the frame, because a fresh slider must take over the position 2 and
  // not write a starting value of its own into the controller.
  EXPECT_EQ(controller->Position(), 2);
  t.Frame();
  EXPECT_FALSE(old);
  EXPECT_FLOAT_EQ(slider->Slider->GetValue(), 2.0f);
  EXPECT_EQ(controller->Position(), 2);

  // Hidden while the player walks, the new layout stays hidden when rebuilt.
  hud->IsEnabled = false;
  hud->ChangeControllerState(false);
  // No frame runs between this change and the check, so the rebuilt controls must be hidden from
  // the start and may not appear even briefly.
  Settings::SetSelectedControllerType(ControllerType::Buttons);
  EXPECT_FALSE(hud->Controller->IsActiveSelf());
}

TEST_F(DrivingControlsTest, FunctionButtonsToggleTheTrainAndShowItsState) {
  Drive("trains/81-717_Arcade.json", ControllerType::SliderRight);
  Interface::BaseController* layout = Layout();
  // Pairs each button with the train field it switches, through a pointer to member, so that one
  // loop covers the three lights.
  const struct {
    engine::Button* button;
    bool PlayerTrain::*state;
  } lights[] = {{layout->LightButton.Get(), &PlayerTrain::HeadLightEnabled},
                {layout->CabLightButton.Get(), &PlayerTrain::CabineLightEnabled},
                {layout->PultLightButton.Get(), &PlayerTrain::PultLightEnabled}};
  for (const auto& light : lights) {
    SCOPED_TRACE(light.button->GetGameObject().GetName());
    // The coloured graphic is on the button's first child, so the authored child order matters
    // here.
    auto* label =
        light.button->GetTransform().GetChild(0)->GetGameObject().GetComponent<engine::Graphic>();
    // Read and not assumed, so the test holds whether a light starts on or off. The second click
    // has to restore exactly this state.
    const bool before = train->*light.state;
    Click(*light.button);
    EXPECT_EQ(train->*light.state, !before);
    EXPECT_EQ(label->GetColor(), train->*light.state ? layout->PressedButtonColor : kWhite);
    Click(*light.button);
    EXPECT_EQ(train->*light.state, before);
    EXPECT_EQ(label->GetColor(), before ? layout->PressedButtonColor : kWhite);
  }

  // The doors button shows the train's doors, whoever moved them.
  auto* doorsLabel = layout->DoorsButton->GetTransform()
                         .GetChild(0)
                         ->GetGameObject()
                         .GetComponent<engine::Graphic>();
  // Raised on the train directly, without a click, so the colour can only have followed the event.
  // Doors in motion count as not open.
  train->DoorsStateChanged.Raise(DoorState::Open);
  EXPECT_EQ(doorsLabel->GetColor(), layout->PressedButtonColor);
  train->DoorsStateChanged.Raise(DoorState::Moving);
  EXPECT_EQ(doorsLabel->GetColor(), kWhite);

  // The horn lasts as long as the press, so down and up are sent separately to look at the state
  // in between.
  const glm::vec2 horn = CentreOf(*layout->HornButton);
  Pointer().PointerDown(horn);
  EXPECT_TRUE(layout->HornButton->IsPressed);
  Pointer().PointerUp(horn);
  EXPECT_FALSE(layout->HornButton->IsPressed);
}

TEST_F(DrivingControlsTest, BoundKeysActAsClicksOnTheSameControls) {
  Drive("trains/81-717_Arcade.json", ControllerType::Buttons);
  engine::InputSystem& input = t.world.GetService<engine::InputSystem>();
  ASSERT_TRUE(input.LoadBindingsFromContent("input/Bindings.json"));
  for (const char* axis :
       {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "PlayerCam X", "PlayerCam Y"})
    EXPECT_NO_THROW(input.GetAxis(axis));
  EXPECT_FALSE(log.Contains("is not set up"));
  // One frame with the key down and one with it up. Without the second, tapping the same key twice
  // would look like one long press.
  auto tap = [&](const char* key) {
    input.State().SetKey(key, true);
    t.Frame();
    input.State().SetKey(key, false);
    t.Frame();
  };

  // Two different keys step forward and one steps back, so the position goes from 0 to 1, to 2,
  // and then to 1.
  tap("w");
  tap("up");
  EXPECT_EQ(controller->Position(), 2);
  tap("s");
  EXPECT_EQ(controller->Position(), 1);
  // Remembered so that the test only asks for a change and does not depend on whether the lights
  // start on.
  const bool headLights = train->HeadLightEnabled;
  tap("2");
  EXPECT_NE(train->HeadLightEnabled, headLights);

  Interface::BaseController* layout = Layout();
  input.State().SetKey("space", true);
  t.Frame();
  EXPECT_TRUE(layout->HornButton->IsPressed);
  input.State().SetKey("space", false);
  t.Frame();
  EXPECT_FALSE(layout->HornButton->IsPressed);

  // Hidden on-screen controls let the pointer through and still answer their keys.
  tap("h");
  t.Frame();  // the rebuilt layout replaces the old one at the end of the frame
  // Fetched again, since the key had the layout rebuilt and the earlier pointer no longer refers
  // to a live object.
  layout = Layout();
  ASSERT_NE(layout, nullptr);
  auto* hidden = layout->GetGameObject().GetComponent<engine::CanvasGroup>();
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->GetAlpha(), 0.0f);
  EXPECT_FALSE(hidden->GetBlocksRaycasts());
  // The position rises from 1 to 2 although the controls are invisible. The s key then brings it
  // back to 1, the value expected after the windows below.
  tap("w");
  EXPECT_EQ(controller->Position(), 2);
  tap("s");
  tap("h");
  t.Frame();
  EXPECT_TRUE(Settings::ShowOnScreenControls());
  // The hidden layout had a CanvasGroup and this one has none, which shows that the controls were
  // built anew and not just made opaque again.
  EXPECT_EQ(Layout()->GetGameObject().GetComponent<engine::CanvasGroup>(), nullptr);

  // The capture key takes the pointer for looking and gives it back; Esc gives it back too.
  tap("tab");
  EXPECT_TRUE(input.IsPointerCaptured());
  tap("tab");
  EXPECT_FALSE(input.IsPointerCaptured());
  tap("tab");
  EXPECT_TRUE(input.IsPointerCaptured());

  // One press does two things here: it frees the pointer and it pauses the drive.
  tap("escape");
  EXPECT_FALSE(input.IsPointerCaptured());
  EXPECT_TRUE(manager->GamePaused);
  EXPECT_FALSE(hud->Controller->IsActiveSelf());
  tap("tab");  // windows keep the pointer
  EXPECT_FALSE(input.IsPointerCaptured());
  tap("h");  // and keep the controls hidden behind them
  EXPECT_FALSE(hud->Controller->IsActiveSelf());
  tap("w");  // the hidden controls ignore their keys
  EXPECT_EQ(controller->Position(), 1);
  // A second pause key ends the pause that Esc began, and the controls become active again with
  // it.
  tap("p");
  EXPECT_FALSE(manager->GamePaused);
  EXPECT_TRUE(hud->Controller->IsActiveSelf());
}

TEST_F(DrivingControlsTest, SpeedTextRoundsToTwoDigitsAndTurnsRedExactlyWhileOverspeeding) {
  Drive("trains/81-717_Arcade.json", ControllerType::SliderLeft);
  engine::Text* speed = hud->RealSpeedText.Get();
  // Rounded to the nearest whole number and padded to two digits, so 0.4 shows as 00 and not as 0,
  // and 85.4 drops its fraction.
  const struct {
    float kmh;
    const char* text;
  } speeds[] = {{0.4f, "00"}, {5.6f, "06"}, {85.4f, "85"}};
  ars->SetCurrentCode(ALSCode::ALS80);
  for (const auto& row : speeds) {
    train->Speed = row.kmh;
    // Called directly instead of running a frame, so that physics cannot change the speed between
    // setting it and reading the text.
    hud->Update();
    EXPECT_EQ(speed->GetText(), row.text);
  }

  // 55 km/h under the 40 code starts the train overspeeding. From here frames run, and the speed
  // is left to the simulation.
  ars->SetCurrentCode(ALSCode::ALS40);
  train->Speed = 55.0f;
  bool sawOverspeed = false;
  bool sawNormal = false;
  // Runs for at most 30 s of frames and stops early once both colours have been seen and the train
  // is below 1 km/h. The limit keeps the test finite if the train never slows down.
  for (int frame = 0; frame < 60 * 30 && !(sawOverspeed && sawNormal && train->Speed < 1.0f);
       ++frame) {
    t.Frame();
    // Read after the same frame that updated the text, so a colour that changes one frame late
    // fails the comparison.
    const bool over = ars->IsOverspeeding();
    (over ? sawOverspeed : sawNormal) = true;
    ASSERT_EQ(speed->GetColor(), over ? hud->ARSOverspeedingColor : hud->ARSNormalColor)
        << "at " << train->Speed << " km/h";
  }
  // Without these two checks, a run that stayed in one state throughout would pass after testing a
  // single colour.
  EXPECT_TRUE(sawOverspeed);
  EXPECT_TRUE(sawNormal);
}

TEST_F(DrivingControlsTest, CodeLampsLightForEveryBitOfTheCurrentCode) {
  Drive("trains/81-717_Arcade.json", ControllerType::SliderLeft);
  // Codes are bit flags, so a combined code has to light two lamps together and None has to light
  // no lamp.
  const struct {
    ALSCode code;
    std::vector<ALSCode> lit;
  } cases[] = {{ALSCode::ALS60, {ALSCode::ALS60}},
               {ALSCode::ALS0 | ALSCode::ALS40, {ALSCode::ALS0, ALSCode::ALS40}},
               {ALSCode::None, {}}};
  ASSERT_EQ(hud->ALSSignals.size(), 6u);
  for (const auto& row : cases) {
    SCOPED_TRACE(Signalling::ToString(row.code));
    ars->SetCurrentCode(row.code);
    t.Frame();
    for (const TrainUI::ALSGraphic& lamp : hud->ALSSignals) {
      // Every lamp is compared, not only the lit ones, so a lamp left on by the row before is
      // caught as well.
      const bool lit = std::find(row.lit.begin(), row.lit.end(), lamp.Code) != row.lit.end();
      EXPECT_EQ(lamp.Object->GetColor(), lit ? lamp.ActiveColor : hud->ALSDisabledColor)
          << Signalling::ToString(lamp.Code);
    }
  }
}

TEST_F(DrivingControlsTest, PenaltiesCountAgainstTheLimitWithTheirMessage) {
  Drive("trains/81-717_Arcade.json", ControllerType::SliderLeft);
  LocalizationSystem* texts = StartLocalization();
  engine::Text* count = hud->PenaltiesText.Get();
  // Kept for the blink check at the end, which only needs the colour to differ from this one at
  // some point of the blink.
  const engine::Color authored = count->GetColor();

  PenaltySystem::AddPenalty(PenaltyType::PASSED_STATION);
  PenaltySystem::AddPenalty(PenaltyType::MISSED_STATION);
  // Penalties of different kinds add up to one count, and no frame runs before the text has to
  // show it.
  EXPECT_EQ(count->GetText(), "2/5");
  // Put together from the text table and the cost map, so changing a cost does not break the test.
  const std::string expected =
      texts->GetString("#Penalty.MISSED_STATION") + ": -" +
      std::to_string(PenaltySystem::PenaltiesCost.at(PenaltyType::MISSED_STATION)) + " XP";
  // rfind limited to position 0 is a test for the beginning of the string. It shows that the key
  // was translated and not handed back as it is.
  EXPECT_EQ(expected.rfind("Missed a station", 0), 0u);
  ASSERT_FALSE(hud->_Messager->MessageQueue().empty());
  // The newest message is at the back; the one for the first penalty may still be waiting before
  // it.
  EXPECT_EQ(hud->_Messager->MessageQueue().back(), expected);
  Seconds(0.1);
  EXPECT_NE(count->GetColor(), authored) << "the count blinks";
}

TEST_F(DrivingControlsTest, PauseAndResultWindowsShowTheDrive) {
  Drive("trains/81-717_Arcade.json", ControllerType::SliderLeft);
  StartLocalization();
  engine::GameObject* blur = &gameUI->BlurBackground->GetGameObject();
  EXPECT_FALSE(blur->IsActiveSelf());
  EXPECT_FALSE(gameUI->PositionController->IsActiveSelf());

  // The same list holds the button that starts the pause, at the front, and the one that ends it,
  // at the back.
  Pointer().Click(CentreOf(*gameUI->PauseButtons.front()));
  EXPECT_TRUE(manager->GamePaused);
  EXPECT_TRUE(blur->IsActiveSelf());
  EXPECT_FALSE(hud->Controller->IsActiveSelf());
  Pointer().Click(CentreOf(*gameUI->PauseButtons.back()));  // resume, on the pause panel
  EXPECT_FALSE(manager->GamePaused);
  EXPECT_TRUE(hud->Controller->IsActiveSelf());

  // Two different kinds of penalty, so the list of mistakes has to get two rows.
  PenaltySystem::AddPenalty(PenaltyType::DOORS_OPEN);
  PenaltySystem::AddPenalty(PenaltyType::PASSED_STATION);
  manager->FailGame();
  // The rows' text and positions are read below, so the window gets a frame first.
  t.Frame();
  EXPECT_FALSE(gameUI->PauseWindow->IsActiveSelf());
  auto* list = FindByName(*gameUI->FailRouteWindow, "Mistakes");
  ASSERT_NE(list, nullptr);
  std::vector<engine::GameObject*> rows;
  for (engine::Transform* child : list->GetTransform().GetChildren())
    rows.push_back(&child->GetGameObject());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(FindByName(*rows[0], "Counter")->GetComponent<engine::Text>()->GetText(), "1/5");
  EXPECT_EQ(FindByName(*rows[1], "Mistake")->GetComponent<engine::Text>()->GetText(),
            "Left a station without boarding");
  // Rows stack downward instead of lying on each other.
  EXPECT_LT(CentreOf(*rows[1]->GetComponent<engine::RectTransform>()).y,
            CentreOf(*rows[0]->GetComponent<engine::RectTransform>()).y - 20.0f);
  t.world.GetService<engine::InputSystem>().LoadBindingsFromContent("input/Bindings.json");
  // The key that toggles the pause elsewhere must change nothing while the failed drive is being
  // shown.
  t.world.GetService<engine::InputSystem>().State().SetKey("escape", true);
  t.Frame();
  EXPECT_TRUE(manager->GamePaused) << "the pause key does not leave a result window";

  // Opened directly with 375 and 75, so the expected money and percentage are known. The penalty
  // text comes from the two added above.
  gameUI->ShowEndRoute(375, 75);
  EXPECT_EQ(gameUI->MoneyText->GetText(), "375");
  EXPECT_EQ(gameUI->PassengersText->GetText(), "75%");
  EXPECT_EQ(gameUI->PenaltiesText->GetText(), "2/5");
  EXPECT_TRUE(gameUI->EndRouteWindow->IsActiveSelf());
}

// The pause window's settings button opens the menu's settings screen over the drive: each
// change takes effect in the drive at once, and Back saves and returns to the pause window.
TEST_F(DrivingControlsTest, SettingsFromThePauseWindowTakeEffectInTheDrive) {
  // Preferences go to a temporary folder, so the test neither reads nor overwrites those of the
  // machine.
  engine::testing::TemporaryDirectory folder;
  engine::PreferenceStore store(folder.Path());
  // Settings holds a pointer to this local store, which is why the pointer is set back to null
  // before the test ends.
  Settings::SetPreferenceStore(&store);
  // The quality level is shared state as well. A known start is needed, because the click below
  // must change it to a different level.
  engine::QualitySettings::ResetToDefaults();
  Drive("trains/81-717_Arcade.json", ControllerType::SliderLeft);
  LocalizationSystem* localization = StartLocalization();
  Pointer().Click(CentreOf(*gameUI->PauseButtons.front()));
  ASSERT_TRUE(manager->GamePaused);
  Seconds(0.3);  // the blur fades in on unscaled time

  engine::GameObject* open = FindByName(*gameUI->PauseWindow, "SettingsButton");
  ASSERT_NE(open, nullptr);
  Click(*open->GetComponent<engine::Button>());
  t.Frame();
  EXPECT_FALSE(gameUI->PauseWindow->IsActiveSelf());
  ASSERT_TRUE(gameUI->SettingsShown());
  auto* window = gameUI->SettingsScreen->GetComponentInChildren<SettingsWindow>();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->GlobalQualitySelection.ButtonsCount(),
            engine::QualitySettings::GetLevelCount());

  const int lowest = 0;
  // If the lowest level were already active, the click would prove nothing.
  ASSERT_NE(engine::QualitySettings::GetQualityLevel(), lowest);
  Click(*window->GlobalQualitySelection.Buttons[lowest]);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), lowest);
  EXPECT_EQ(engine::QualitySettings::GetAntiAliasing(),
            engine::QualitySettings::GetLevels()[lowest].antiAliasing);
  EXPECT_TRUE(window->GlobalQualitySelection.Buttons[lowest]->IsSelected());

  // The driving end's cab mirror.
  auto* head = dynamic_cast<HeadWagon*>(train->Wagons.front());
  ASSERT_NE(head, nullptr);
  // The mirror has to be active before the toggle is tried, so the cab is switched on first.
  head->EnableCabine();
  engine::GameObject* mirror = FindByName(head->GetGameObject(), "MirrorCamera");
  ASSERT_NE(mirror, nullptr);
  ASSERT_TRUE(mirror->IsActiveSelf());
  // No frame runs before the check, so the toggle itself has to carry the change through to the
  // camera.
  window->MirrorsToggle->SetIsOn(false);
  EXPECT_FALSE(mirror->IsActiveSelf()) << "the cab mirror stops rendering at once";
  window->MirrorsToggle->SetIsOn(true);
  EXPECT_TRUE(mirror->IsActiveSelf());

  // The option index is used as the enum value, so the dropdown's entries must keep the order of
  // ControllerType.
  window->ControllerTypeDropdown->SetValue(static_cast<int>(ControllerType::Buttons));
  EXPECT_NE(dynamic_cast<Interface::ButtonsController*>(Layout()), nullptr);
  window->LanguageDropdown->SetValue(1);
  EXPECT_EQ(localization->GetLanguageIndex(), 1);
  EXPECT_EQ(FindByName(*gameUI->SettingsScreen, "Title")->GetComponent<engine::Text>()->GetText(),
            "Настройки");
  EXPECT_FALSE(store.TryGetInt("ControllerType").has_value()) << "nothing saved before Back";

  Click(*gameUI->CloseSettingsButtons.front());
  EXPECT_FALSE(gameUI->SettingsShown());
  EXPECT_TRUE(gameUI->PauseWindow->IsActiveSelf());
  EXPECT_TRUE(manager->GamePaused);
  // The result is optional and equals the number only if a value was saved and is the right one.
  EXPECT_EQ(store.TryGetInt("ControllerType"), static_cast<int>(ControllerType::Buttons));
  t.Frame();
  // This window was hidden when the language changed and still has to show its title in the new
  // one.
  EXPECT_EQ(FindByName(*gameUI->PauseWindow, "Title")->GetComponent<engine::Text>()->GetText(),
            "Пауза");

  // The pause key over the settings steps back to the pause window; the drive stays paused.
  engine::InputSystem& input = t.world.GetService<engine::InputSystem>();
  ASSERT_TRUE(input.LoadBindingsFromContent("input/Bindings.json"));
  // The button found earlier serves again, because the pause window was hidden and not rebuilt.
  Click(*open->GetComponent<engine::Button>());
  ASSERT_TRUE(gameUI->SettingsShown());
  input.State().SetKey("escape", true);
  t.Frame();
  input.State().SetKey("escape", false);
  t.Frame();
  EXPECT_FALSE(gameUI->SettingsShown());
  EXPECT_TRUE(gameUI->PauseWindow->IsActiveSelf());
  EXPECT_TRUE(manager->GamePaused);

  // Language and quality go back to their starting values while the store they may be saved to
  // still exists.
  localization->ChangeLanguage(0);
  engine::QualitySettings::ResetToDefaults();
  Settings::SetPreferenceStore(nullptr);
}

// The arrows and Enter reach the pause and result windows' buttons, and only while one of
// them is open: in the drive the same keys keep driving.
TEST_F(DrivingControlsTest, KeysReachTheWindowsButtonsButNotTheDrivingControls) {
  Drive("trains/81-717_Arcade.json", ControllerType::Buttons);
  engine::InputSystem& input = t.world.GetService<engine::InputSystem>();
  ASSERT_TRUE(input.LoadBindingsFromContent("input/Bindings.json"));
  auto tap = [&](const char* key) {
    input.State().SetKey(key, true);
    t.Frame();
    input.State().SetKey(key, false);
    t.Frame();
  };
  // Gives the parent's name as well, because button names repeat: both the pause panel and the
  // fail window have a RestartButton. A missing navigation service reads the same as no focus.
  auto focused = [&]() -> std::string {
    auto* navigation = t.world.FindService<engine::UiNavigation>();
    engine::Selectable* control = navigation ? navigation->GetFocused() : nullptr;
    if (!control) return "none";
    return control->GetGameObject().GetTransform().GetParent()->GetGameObject().GetName() + "/" +
           control->GetGameObject().GetName();
  };

  tap("up");
  EXPECT_EQ(controller->Position(), 1);
  EXPECT_EQ(focused(), "none");

  tap("escape");
  ASSERT_TRUE(manager->GamePaused);
  Seconds(0.3);  // the blur fades in
  tap("down");   // shows the focus first, on the authored first button
  EXPECT_EQ(focused(), "PausePanel/ResumeButton");
  EXPECT_NE(FindByName(*gameUI->PauseWindow, "FocusHighlight"), nullptr);
  // The driving controls are buttons too, so the exact list shows that they are left out while the
  // window is open.
  std::vector<std::string> reachable;
  for (engine::Selectable* control : t.world.GetService<engine::UiNavigation>().Focusable())
    reachable.push_back(control->GetGameObject().GetName());
  EXPECT_EQ(reachable, (std::vector<std::string>{"ResumeButton", "SettingsButton", "RestartButton",
                                                 "MenuButton"}));
  // Taken together, the four arrows move the focus from ResumeButton to SettingsButton, and one
  // more up leads back. The controller has to stay at 1 through all of them.
  tap("left");
  tap("right");
  tap("down");
  tap("up");
  EXPECT_EQ(focused(), "PausePanel/SettingsButton");
  tap("up");
  EXPECT_EQ(controller->Position(), 1);  // the hidden controls ignore the arrows
  ASSERT_EQ(focused(), "PausePanel/ResumeButton");
  // Enter presses the focused button, which here ends the pause.
  tap("return");
  EXPECT_FALSE(manager->GamePaused);
  Seconds(0.3);
  // Closing the window drops the focus, so the next up drives again and takes the position from 1
  // to 2.
  EXPECT_EQ(focused(), "none");
  tap("up");
  EXPECT_EQ(controller->Position(), 2);

  // The result window is opened by the game and not by a key, and again the first arrow only shows
  // the focus.
  manager->FailGame();
  t.Frame();
  tap("down");
  EXPECT_EQ(focused(), "Panel/RestartButton");
  // The names alone do not tell which window the button is in, so its ancestry is checked too.
  EXPECT_TRUE(t.world.GetService<engine::UiNavigation>().GetFocused()->GetTransform().IsChildOf(
      gameUI->FailRouteWindow->GetTransform()));
}

// The line scenes carry the drive's screens: once the scene runs, the display drives the
// player's train and the game manager knows both halves of the UI.
TEST(DriveScreensInLineScenes, TheHudAndWindowsAreWiredToTheDrive) {
  // Created before the world, so that errors logged while the scene loads are caught as well.
  engine::LogCapture log;
  testing_support::TestWorld t;
  // Static choices of train, station and layout, made before the scene is loaded because it builds
  // the drive from them.
  TrainSettings::Train = TrainType::Type_81_71;
  TrainSettings::StartStation = 1;
  Settings::SetSelectedControllerType(ControllerType::Buttons);
  // Cleared so that the instance found after loading can only have been set by the scene.
  GameManager::Instance = nullptr;
  ASSERT_TRUE(t.world.GetService<engine::SceneManager>().LoadScene("scenes/Line1.json"));
  t.Frames(2);
  GameManager* drive = GameManager::Instance;
  ASSERT_NE(drive, nullptr);
  ASSERT_NE(drive->GameUI.Get(), nullptr);
  ASSERT_NE(drive->TrainUI.Get(), nullptr);
  // The display, its layout and the manager must all refer to the same train, or the controls
  // would act on a different one.
  EXPECT_EQ(drive->TrainUI->Train.Get(), drive->PlayerTrain.Get());
  ASSERT_NE(drive->TrainUI->Controller.Get(), nullptr);
  auto* layout = drive->TrainUI->Controller->GetComponent<Interface::ButtonsController>();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->_Train.Get(), drive->PlayerTrain.Get());
  EXPECT_EQ(layout->TrainController.Get(),
            dynamic_cast<PlayerTrain*>(drive->PlayerTrain.Get())->TrainController.Get());
  EXPECT_FALSE(drive->GameUI->FailRouteWindow->IsActiveSelf());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
  // This test has no fixture to tidy up after it, so it restores the layout choice and clears the
  // manager pointer before the world goes away.
  Settings::SetSelectedControllerType(ControllerType::SliderLeft);
  GameManager::Instance = nullptr;
}

}  // namespace
