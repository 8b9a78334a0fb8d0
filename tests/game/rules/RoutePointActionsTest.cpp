/*
 * Runs two route point actions directly, without a train driving over the points. The spawn point
 * test compares its id with scene pieces and reads back which stay active. The end point test
 * wakes a full drive from the shared fixture, then passes in a computer train, no train and the
 * player's train, and checks the finished flag and the logged payment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/core/ObjectEnabler.h"
#include "game/route/EndPoint.h"
#include "game/route/SpawnPoint.h"
#include "tests/game/rules/DriveRulesFixture.h"

namespace rules_tests {
namespace {

using namespace Kovrail;
using Kovrail::Assets::Scripts::World::ObjectEnabler;

TEST(SpawnPointAction, ShowsItsSceneryAmongThePiecesStillShown) {
  testing_support::TestWorld t;
  struct Piece {
    std::uint8_t id;
    bool active;
  };
  // Ids repeat on purpose. With id 1 selected, pieces 0 and 4 stay on, pieces 1 and 3 go off, and
  // piece 2 stays off although its id matches, because the action never switches a piece on.
  const Piece pieces[] = {{1, true}, {2, true}, {1, false}, {3, true}, {1, true}};
  std::vector<engine::GameObject*> objects;
  for (const Piece& piece : pieces) {
    engine::GameObject* object = t.Create("Tunnel");
    object->AddComponent<ObjectEnabler>();
    objects.push_back(object);
    object->SetActive(piece.active);
  }
  // The id is authored data: write it through its field, as a scene file does.
  auto setId = [](engine::GameObject* object, std::uint8_t id) {
    ObjectEnabler* enabler = object->GetComponent<ObjectEnabler>();
    for (const auto& field : ObjectEnabler::StaticType().OwnFields()) {
      // An unmatched name would leave the ids unset without an error here; the expectations on the
      // shown pieces would then fail.
      if (field.name != "m_ObjectId") continue;
      engine::ReadContext context("test");
      field.read(*enabler, nlohmann::json(id), context);
    }
  };
  for (std::size_t i = 0; i < objects.size(); ++i) setId(objects[i], pieces[i].id);

  SpawnPoint start;
  start.TonnelObjectId = 1;
  start.Action(nullptr);
  std::vector<bool> shown;
  for (engine::GameObject* object : objects) shown.push_back(object->IsActiveSelf());
  EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, true}));

  start.Action(nullptr);  // repeatable
  SpawnPoint other;
  other.TonnelObjectId = 2;  // its piece was switched off before: it stays off
  other.Action(nullptr);
  // Id 2 matches just piece 1, which is already off, and the id 1 pieces no longer match, so
  // nothing remains shown.
  for (engine::GameObject* object : objects) EXPECT_FALSE(object->IsActiveSelf());
}

class EndPointAction : public DriveRulesFixture {};

TEST_F(EndPointAction, FinishesTheDriveForThePlayersTrainOnly) {
  Wake(train_tests::TrainParts{});
  EndPoint end;
  train_tests::TrainParts computer;
  computer.trainType = "Kovrail.AITrain";
  Kovrail::BaseTrain* other =
      MakeSpawner(computer, 1, 20.0f)->CreateTrain(drive->route->GetPointById(300, false, false));
  ASSERT_NE(other, nullptr);
  end.Action(other);
  end.Action(nullptr);
  EXPECT_FALSE(drive->RouteFinished);

  end.Action(train);
  end.Action(train);  // every frame the point stays ahead
  EXPECT_TRUE(drive->RouteFinished);
  int payments = 0;
  // The payment is observed through the log, so this count depends on the message prefix.
  for (const auto& message : log.Messages())
    if (message.text.starts_with("money to add:")) ++payments;
  EXPECT_EQ(payments, 1) << "paid once";
}

}  // namespace
}  // namespace rules_tests
