// The customization editor in the real menu scene, and the dressed train in a drive.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "game/core/TrainSettings.h"
#include "game/customization/CustomizationData.h"
#include "game/customization/ItemInfo.h"
#include "game/drive/Autopilot.h"
#include "game/frontend/AnimatedButton.h"
#include "game/frontend/LocalizableDropdown.h"
#include "game/frontend/Settings.h"
#include "game/menu/CustomizationEditor.h"
#include "game/menu/TrainInfo.h"
#include "game/rules/EconomyManager.h"
#include "game/train/PlayerTrain.h"
#include "game/train/Wagon.h"
#include "tests/game/menu/MenuSession.h"

namespace Kovrail {
namespace {

using Customization::ReplacementType;

// Depth-first search below `at`; the name of `at` itself is not compared, and an object without
// children gives false.
bool HasDescendantNamed(const engine::Transform& at, const std::string& name) {
  for (std::size_t i = 0; i < at.GetChildCount(); ++i) {
    const engine::Transform* child = at.GetChild(i);
    if (child->GetGameObject().GetName() == name || HasDescendantNamed(*child, name)) return true;
  }
  return false;
}

// Names keep the order of the train's own list. A slot with no entry gives an empty vector, so a
// comparison with an expected name fails instead of crashing.
std::vector<std::string> SpawnedNames(const TrainInfo& train, ReplacementType type) {
  std::vector<std::string> names;
  auto found = train.SpawnedItems.find(type);
  if (found != train.SpawnedItems.end())
    for (engine::GameObject* object : found->second) names.push_back(object->GetName());
  return names;
}

class CustomizationEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lists are class-level and a store without them leaves them as they are.
    Settings::SavedCustomizationStates.clear();
    Settings::BoughtItems.clear();
    // Made after the lists are emptied, so the menu starts from what the data folder holds and not
    // from an earlier test's purchases.
    session = std::make_unique<testing::MenuSession>(data.path);
    session->Frames(2);
  }
  void TearDown() override {
    // The session goes first: while its scene is alive it could still read or fill the lists
    // cleared below.
    session.reset();
    Settings::SavedCustomizationStates.clear();
    Settings::BoughtItems.clear();
  }

  // Looked up through the session on each call, because the menu is replaced when a drive ends or
  // the session restarts. Don't keep the reference across either.
  UI::CustomizationEditor& Editor() { return *session->Menu()->CustomizationEditor; }
  TrainInfo& Train717() { return *session->Menu()->Trains[0]; }
  void Settle() { session->Frames(120); }
  // Has to start from the main menu. A failed ASSERT in here returns from this helper only; the
  // calling test carries on with the failure recorded.
  void OpenEditor() {
    ASSERT_TRUE(session->Press("PlayButton"));
    Settle();
    ASSERT_TRUE(session->Press("CustomizationButton"));
    Settle();
  }
  engine::Dropdown& Items() { return *Editor().ItemsDropdown->Dropdown(); }

  // Declared before the session so that it outlives it; the restart test also opens its second
  // session on this same folder.
  testing::TemporaryDataDir data;
  std::unique_ptr<testing::MenuSession> session;
};

TEST_F(CustomizationEditorTest, FirstVisitInstallsAndShowsEveryModelsFirstItems) {
  const Customization::SavedState* installed = Settings::GetTrainSavedState(TrainType::Type_81_71);
  ASSERT_NE(installed, nullptr);
  // Nine items for the slot values 0 to 8: with the loop below finding item 0 of each slot, the
  // count leaves no room for extras.
  EXPECT_EQ(installed->InstalledItems.size(), 9u);
  for (std::int32_t value = 0; value <= 8; ++value) {
    const auto type = static_cast<ReplacementType>(value);
    EXPECT_TRUE(installed->HasItem(Train717().GetCustomizationData()->GetItemInfo(type, 0)->Id()))
        << ToString(type);
  }
  EXPECT_EQ(SpawnedNames(Train717(), ReplacementType::MaskType),
            std::vector<std::string>{"Mask_Classic"});
  ASSERT_NE(Settings::GetTrainSavedState(TrainType::Type_M110), nullptr);
  EXPECT_EQ(Settings::GetTrainSavedState(TrainType::Type_M110)->InstalledItems.size(), 5u);
}

TEST_F(CustomizationEditorTest, CabPlacePinsItsFourSlotsInOrderAndPreviewIsUndoneOnLeaving) {
  OpenEditor();
  ASSERT_TRUE(session->Press("PultButton"));
  Settle();
  std::vector<std::string> pinned;
  for (engine::GameObject* button : Editor().CreatedButtonObjects())
    pinned.push_back(button->GetName());
  // Comparing whole vectors checks the order and the number of buttons as well as their names.
  EXPECT_EQ(pinned, (std::vector<std::string>{"SlotButton_ARSBlock", "SlotButton_CabineSkin",
                                              "SlotButton_Controller", "SlotButton_Pneumatic"}));
  // No slot button has been pressed yet: opening the place selects the first pinned slot by
  // itself, with its installed item 0 chosen.
  EXPECT_EQ(Editor().CurrentType(), ReplacementType::ARSBlock);
  EXPECT_EQ(Items().GetValue(), 0);
  EXPECT_TRUE(Editor().InstalledText->GetGameObject().IsActiveSelf());

  // The other unit, dearer than the 100 a new player has: shown at once, not buyable.
  Items().SetValue(1);
  session->Frames(2);
  EXPECT_EQ(SpawnedNames(Train717(), ReplacementType::ARSBlock),
            std::vector<std::string>{"ARS_Modern"});
  EXPECT_TRUE(Editor().BuyButton->GetGameObject().IsActiveSelf());
  EXPECT_FALSE(Editor().BuyButton->IsInteractable());
  EXPECT_TRUE(Editor().NoticeText->GetGameObject().IsActiveSelf());
  EXPECT_EQ(Editor().NoticeText->GetText(), "Not enough money");
  // The button is visible but not interactable, so the press must be refused and the money stay at
  // 100.
  EXPECT_FALSE(session->Press("BuyButton"));
  EXPECT_EQ(EconomyManager::Money(), 100);

  // Moves to another slot while the ARS preview is still showing, so the check after closing
  // covers a slot that is no longer the current one.
  ASSERT_TRUE(session->Press("SlotButton_Controller"));
  EXPECT_EQ(Editor().CurrentType(), ReplacementType::Controller);
  // Leaving the place puts the installed unit back and removes the pinned buttons.
  ASSERT_TRUE(Editor().IsCustomWindowOpen());
  Editor().CloseCustomWindow();
  session->Frames(2);
  EXPECT_EQ(SpawnedNames(Train717(), ReplacementType::ARSBlock),
            std::vector<std::string>{"ARS_Classic"});
  EXPECT_TRUE(Editor().CreatedButtonObjects().empty());
}

// Earns money with the autopilot, buys and installs a controller, and finds it in the cab of
// the next drive, also after a new start of the program.
TEST_F(CustomizationEditorTest, BoughtItemRidesOnTheDrivesTrainAndAfterARestart) {
  // Goes from the main menu to a drive whose player train exists; callers may use
  // GameManager::Instance afterwards.
  const auto startDrive = [&] {
    ASSERT_TRUE(session->Press("PlayButton"));
    Settle();
    ASSERT_TRUE(session->Press("SelectTrainButton"));
    Settle();
    engine::PointerEventData click;
    session->Menu()->LinesInfo[0].LineButton->OnPointerClick(click);
    session->Menu()->StartStationDropdown->Dropdown()->SetValue(6);
    ASSERT_TRUE(session->Press("StartGameButton"));
    // Instance can still be null while the drive loads, so it is tested before PlayerTrain is
    // read.
    ASSERT_TRUE(session->RunUntil(
        [] { return GameManager::Instance && GameManager::Instance->PlayerTrain; }, 600));
    session->Frames(2);
  };
  const auto controllerInCab = [] {
    // The last wagon in the list is the one whose cab is searched.
    Wagon* front = GameManager::Instance->PlayerTrain->Wagons.back();
    return HasDescendantNamed(front->GetGameObject().GetTransform(), "Controller_Drum");
  };
  const auto backToMenu = [&] {
    // From the end window, or from the pause window of a drive under way.
    if (!session->Press("MenuButton")) {
      ASSERT_TRUE(session->Press("PauseButton"));
      session->Frames(30);
      ASSERT_TRUE(session->Press("MenuButton"));
    }
    // Menu() is null until the menu scene is back, and Editor() and Train717() dereference it.
    ASSERT_TRUE(session->RunUntil([&] { return session->Menu() != nullptr; }, 600));
    session->Frames(2);
  };
  // Stops as soon as the money exceeds 400, after three drives at most. Exactly 400 still means
  // another drive: at 150 a drive, 100 would go to 250, 400 and then 550.
  for (int drive = 0; drive < 3 && EconomyManager::Money() <= 400; ++drive) {
    startDrive();
    // The drum must be missing before it is bought, or finding it later would prove nothing.
    EXPECT_FALSE(controllerInCab());
    // Added again in every round, since each drive has its own train.
    GameManager::Instance->PlayerTrain->GetGameObject().AddComponent<Autopilot>();
    ASSERT_TRUE(session->RunUntil(
        [] { return GameManager::Instance->RouteFinished && GameManager::Instance->GamePaused; },
        60 * 1500));
    backToMenu();
  }
  const std::int32_t earned = EconomyManager::Money();
  ASSERT_GT(earned, 400);

  OpenEditor();
  ASSERT_TRUE(session->Press("PultButton"));
  Settle();
  ASSERT_TRUE(session->Press("SlotButton_Controller"));
  Customization::ItemInfo* drum =
      Train717().GetCustomizationData()->GetItemInfo(ReplacementType::Controller, 1);
  // Ties the item's price to the 400 used by the earning loop and the balance checks; a new price
  // has to change them all.
  ASSERT_EQ(drum->Price, 400);
  Items().SetValue(1);
  session->Frames(2);
  ASSERT_TRUE(session->Press("BuyButton"));
  EXPECT_EQ(EconomyManager::Money(), earned - 400);
  // Buying takes the money but does not install: the install button appears, and only pressing it
  // brings up the installed text.
  EXPECT_TRUE(Editor().InstallButton->GetGameObject().IsActiveSelf());
  ASSERT_TRUE(session->Press("InstallButton"));
  EXPECT_TRUE(Editor().InstalledText->GetGameObject().IsActiveSelf());
  Editor().CloseCustomWindow();
  Settle();
  // Closing the window undoes a mere preview, so the drum still being there shows that the install
  // took hold.
  EXPECT_EQ(SpawnedNames(Train717(), ReplacementType::Controller),
            std::vector<std::string>{"Controller_Drum"});
  // Two screens back to the main menu, where startDrive expects to find PlayButton.
  ASSERT_TRUE(session->Press("CustomizationBackButton"));
  Settle();
  ASSERT_TRUE(session->Press("BackButton"));
  Settle();
  startDrive();
  EXPECT_TRUE(controllerInCab());
  backToMenu();

  // A new start of the program over the same data folder.
  session.reset();
  // These lists outlive the session. Emptying them means the drum can only come back from the data
  // folder, as it would in a new process.
  Settings::SavedCustomizationStates.clear();
  Settings::BoughtItems.clear();
  session = std::make_unique<testing::MenuSession>(data.path);
  session->Frames(2);
  EXPECT_EQ(EconomyManager::Money(), earned - 400);
  EXPECT_EQ(SpawnedNames(Train717(), ReplacementType::Controller),
            std::vector<std::string>{"Controller_Drum"});
  // Drives straight away without opening the editor, so the saved state alone has to put the drum
  // in the cab.
  startDrive();
  EXPECT_TRUE(controllerInCab());
}

}  // namespace
}  // namespace Kovrail
