/*
 * Opens and closes the doors of a woken train under chosen speed, station and alignment, and reads
 * which penalties were recorded. Penalties are kept in static state, so they outlast a single
 * object and must be reset between independent scenarios. The later tests follow them onward: the
 * fifth one raises the limit event, pauses the drive and shows the fail window, which builds a row
 * per penalty from a template and looks its text up by key.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/drive/GameUIManager.h"
#include "game/frontend/LanguageData.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/rules/FailRouteWindow.h"
#include "game/rules/MistakeUI.h"
#include "tests/game/rules/DriveRulesFixture.h"

namespace rules_tests {
namespace {

using namespace Kovrail;

// Wakes the train with the penalty manager fitted, so door changes made by the tests are judged.
class TrainPenaltyManagerTest : public DriveRulesFixture {
 protected:
  void SetUp() override { Wake(WithPenaltyManager()); }
};

TEST_F(TrainPenaltyManagerTest, DoorsOpenedAtSpeedOrAtABadlyAlignedStop) {
  struct Case {
    const char* name;
    std::uint16_t station;
    float speed;  // km/h
    bool aligned;
    std::vector<PenaltyType> expected;
  };
  const Case cases[] = {
      {"at speed at a station", kMiddleStation, 5.0f, true, {PenaltyType::DOORS_OPEN}},
      // Still moving, so the alignment is not judged.
      {"at speed, misaligned", kMiddleStation, 5.0f, false, {PenaltyType::DOORS_OPEN}},
      {"at speed between stations", 0, 5.0f, true, {PenaltyType::DOORS_OPEN}},
      {"creeping, misaligned", kMiddleStation, 0.5f, false, {}},
      {"stopped, misaligned", kMiddleStation, 0.0f, false, {PenaltyType::MISSED_STATION}},
      {"stopped, aligned", kMiddleStation, 0.0f, true, {}},
      {"stopped between stations, misaligned", 0, 0.0f, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case recorded; otherwise its penalties would show up in this
    // comparison.
    PenaltySystem::Reset();
    train->SetStationId(c.station);
    train->Speed = c.speed;
    SetAligned(c.aligned);
    // Station, speed and alignment are set before this, because the penalty is decided when the
    // doors open and is read right after.
    SetDoors(DoorState::Open);
    EXPECT_EQ(Penalties(), c.expected);
    SetDoors(DoorState::Closed);
    // Leaving the station makes the next case a new visit; a misaligned stop is charged once per
    // station, so a repeated station id could hide a penalty.
    train->SetStationId(0);
  }
}

TEST_F(TrainPenaltyManagerTest, MisalignedStopCostsOncePerStationAndSpeedEveryTime) {
  SetAligned(false);
  Arrive(kMiddleStation);
  // Three openings at the same misaligned stop give a single penalty.
  for (int i = 0; i < 3; ++i) {
    SetDoors(DoorState::Open);
    SetDoors(DoorState::Closed);
  }
  EXPECT_EQ(Penalties(), std::vector<PenaltyType>{PenaltyType::MISSED_STATION});

  Leave();
  Arrive(3);
  SetDoors(DoorState::Open);
  SetDoors(DoorState::Closed);
  // The station has already been charged, yet both openings at 3 km/h add a penalty. The total is
  // four, one short of the limit that would fail the drive.
  train->Speed = 3.0f;
  SetDoors(DoorState::Open);
  SetDoors(DoorState::Closed);
  SetDoors(DoorState::Open);
  EXPECT_EQ(Penalties(),
            (std::vector<PenaltyType>{PenaltyType::MISSED_STATION, PenaltyType::MISSED_STATION,
                                      PenaltyType::DOORS_OPEN, PenaltyType::DOORS_OPEN}));
}

TEST_F(TrainPenaltyManagerTest, FifthPenaltyFailsTheDriveAndTheWindowListsEveryMistake) {
  // The fail window, with a row template, under the game manager's UI.
  engine::GameObject* ui = t.Create("UI");
  auto* gameUI = ui->AddComponent<GameUIManager>();
  drive->GameUI = gameUI;
  engine::GameObject* window = t.Create("FailWindow");
  // The window is inactive while its parts are wired up, so that becoming active later can be
  // credited to the penalty limit.
  window->SetActive(false);
  auto* failWindow = window->AddComponent<UI::FailRouteWindow>();
  gameUI->FailRouteWindow = window;
  engine::GameObject* content = t.Create("Content");
  failWindow->MistakesContent = &content->GetTransform();
  engine::GameObject* row = t.Create("Row");
  // The template is hidden; the copies made from it have to be switched on, which is checked on
  // the last row below.
  row->SetActive(false);
  auto* mistake = row->AddComponent<UI::MistakeUI>();
  engine::GameObject* counter = t.Create("Counter");
  counter->GetTransform().SetParent(&row->GetTransform());
  mistake->CounterText = counter->AddComponent<engine::Text>();
  engine::GameObject* text = t.Create("Text");
  text->GetTransform().SetParent(&row->GetTransform());
  mistake->MistakeText = text->AddComponent<engine::Text>();
  failWindow->MistakePrefab = row;

  int limitRaised = 0;
  engine::Subscription watch =
      PenaltySystem::OnPenaltiesLimitReached.Subscribe([&] { ++limitRaised; });
  train->SetStationId(kMiddleStation);
  train->Speed = 0.0f;
  SetAligned(false);
  SetDoors(DoorState::Open);  // MISSED_STATION
  SetDoors(DoorState::Closed);
  train->Speed = 5.0f;
  // One penalty for the stop plus three at speed makes four, so neither the event nor the pause
  // may have happened yet.
  for (int i = 0; i < 3; ++i) {
    SetDoors(DoorState::Open);
    SetDoors(DoorState::Closed);
  }
  EXPECT_EQ(limitRaised, 0);
  EXPECT_FALSE(drive->GamePaused);
  // The fifth penalty: the event fires once, the drive pauses and the window opens within this
  // call.
  SetDoors(DoorState::Open);
  EXPECT_EQ(limitRaised, 1);
  EXPECT_TRUE(drive->GamePaused);
  ASSERT_TRUE(window->IsActiveSelf());

  std::vector<UI::MistakeUI*> rows;
  for (engine::Transform* child : content->GetTransform().GetChildren())
    rows.push_back(child->GetGameObject().GetComponent<UI::MistakeUI>());
  // Stops the test here on a wrong count, since rows 0 and 4 are indexed next.
  ASSERT_EQ(rows.size(), 5u);
  // Without a language loaded a key shows as itself.
  EXPECT_EQ(rows[0]->CounterText->GetText(), "1/5");
  EXPECT_EQ(rows[0]->MistakeText->GetText(), "#Penalty.MISSED_STATION");
  EXPECT_EQ(rows[4]->CounterText->GetText(), "5/5");
  EXPECT_EQ(rows[4]->MistakeText->GetText(), "#Penalty.DOORS_OPEN");
  EXPECT_TRUE(rows[4]->GetGameObject().IsActiveSelf());

  // Shown again, it lists each penalty once.
  window->SetActive(false);
  window->SetActive(true);
  t.Frame();
  // Showing the window again without clearing the earlier rows would give ten.
  EXPECT_EQ(content->GetTransform().GetChildren().size(), 5u);
}

TEST(FailRouteWindow, RowsShowTheLocalizedPenaltyTexts) {
  testing_support::TestWorld t;
  PenaltySystem::Reset();
  // Recorded before the window is shown, because the rows are built at that moment.
  PenaltySystem::AddPenalty(PenaltyType::UNUSED_ANNOUNCER_ON_DEPART);

  auto table = std::make_shared<LanguageData>();
  table->Keys = {"#Penalty.UNUSED_ANNOUNCER_ON_DEPART"};
  auto english = std::make_shared<Language>();
  english->Name = "ENG";
  // Keys and items are matched by index: item 0 is the text for key 0.
  english->Items = {"No departure announcement"};
  table->Set(0, engine::AssetRef<Language>(english, "localization/ENG.json"));
  LocalizationSystem::SetPreferenceStore(nullptr);
  engine::GameObject* service = t.Create("Localization");
  // Kept inactive until the language table is assigned, so the service starts with its data in
  // place.
  service->SetActive(false);
  service->AddComponent<LocalizationSystem>()->LanguageData =
      engine::AssetRef<LanguageData>(table, "localization/t.json");
  service->SetActive(true);

  engine::GameObject* row = t.Create("Row");
  auto* mistake = row->AddComponent<UI::MistakeUI>();
  mistake->MistakeText = row->AddComponent<engine::Text>();
  row->SetActive(false);
  engine::GameObject* window = t.Create("FailWindow");
  window->SetActive(false);
  // No content parent is set, so the row lands directly under the window. The template also has no
  // counter text, which the window has to tolerate.
  window->AddComponent<UI::FailRouteWindow>()->MistakePrefab = row;
  window->SetActive(true);

  ASSERT_EQ(window->GetTransform().GetChildren().size(), 1u);
  auto* shown =
      window->GetTransform().GetChildren()[0]->GetGameObject().GetComponent<UI::MistakeUI>();
  EXPECT_EQ(shown->MistakeText->GetText(), "No departure announcement");
  // The penalty list is static and would leak into whichever test runs next.
  PenaltySystem::Reset();
}

}  // namespace
}  // namespace rules_tests
