// Dressing a spawned train with the installed items of its type.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "game/customization/CustomizationData.h"
#include "game/customization/TrainCustomization.h"
#include "game/frontend/Settings.h"
#include "game/route/SpawnPoint.h"
#include "game/train/BaseTrain.h"
#include "game/train/Wagon.h"
#include "tests/game/train/TrainTestSupport.h"

namespace train_tests {
namespace {

using Kovrail::Customization::ReplacementType;
using Kovrail::Customization::SavedItem;
using Kovrail::Customization::SavedState;

// Counts matches at every depth below the given transform but not the transform itself. The
// comparison adds 1 or 0, and the recursion adds the child's own descendants.
std::size_t CountNamed(const engine::Transform& at, const std::string& name) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < at.GetChildCount(); ++i) {
    const engine::Transform* child = at.GetChild(i);
    count += (child->GetGameObject().GetName() == name) + CountNamed(*child, name);
  }
  return count;
}

class TrainCustomizationTest : public TrainFixture {
 protected:
  // The train is spawned before any dressing component exists, so each test can record its saved
  // items or count the plain objects first and then call Dress.
  void SetUp() override {
    Kovrail::Settings::SavedCustomizationStates.clear();
    Line line;
    line.Straight(60, glm::vec3(0.0f, 0.0f, 5.0f));
    line.Make<Kovrail::SpawnPoint>(20).Direction = true;
    Kovrail::Route& route = UseRoute(line);
    train = MakeSpawner({}, 3, 8.0f)->CreateTrain(SpawnPointAt(route, 20));
    ASSERT_NE(train, nullptr);
    // The real catalogue, from the committed content.
    catalogues.SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
    catalogue = catalogues.Load<Kovrail::Customization::CustomizationData>(
        "customization/81-717/Catalogue.json");
    ASSERT_NE(catalogue, nullptr);
  }
  // The saved states are static, so they are emptied here too and do not reach tests outside this
  // fixture.
  void TearDown() override { Kovrail::Settings::SavedCustomizationStates.clear(); }

  // The fields are set between adding the component and running the frame, so they are in place
  // when the dressing does its work. Saved states must be recorded before this call.
  void Dress(bool random = false) {
    auto* dressing =
        train->GetGameObject().AddComponent<Kovrail::Customization::TrainCustomization>();
    dressing->CustomizationData = {catalogue, "customization/81-717/Catalogue.json"};
    dressing->LoadRandomItems = random;
    t.Frame();
  }
  // One count for each wagon, in train order: {1, 0, 1} means both ends have the object and the
  // middle wagon does not.
  std::vector<std::size_t> PerWagon(const std::string& name) const {
    std::vector<std::size_t> counts;
    for (Kovrail::Wagon* wagon : train->Wagons)
      counts.push_back(CountNamed(wagon->GetGameObject().GetTransform(), name));
    return counts;
  }
  // Every object under the train's wagons: dressing adds the items' objects there.
  std::size_t ObjectsOnWagons() const {
    std::size_t count = 0;
    for (Kovrail::Wagon* wagon : train->Wagons)
      count += Descendants(wagon->GetGameObject().GetTransform());
    return count;
  }
  // Direct children plus the descendants of each, so a template with nested parts adds more than
  // one.
  static std::size_t Descendants(const engine::Transform& at) {
    std::size_t count = at.GetChildCount();
    for (std::size_t i = 0; i < at.GetChildCount(); ++i) count += Descendants(*at.GetChild(i));
    return count;
  }

  Kovrail::BaseTrain* train = nullptr;
  // The catalogue comes from a database of its own, so the content root set for it does not change
  // the one the world uses.
  engine::AssetDatabase catalogues;
  std::shared_ptr<Kovrail::Customization::CustomizationData> catalogue;
};

TEST_F(TrainCustomizationTest,
       InstalledItemsGoOnTheWagonsTheyNameAndUnknownIdsAreReportedAndSkipped) {
  SavedState installed(train->TrainType);
  installed.AddItem(SavedItem(ReplacementType::MaskType, 9999), true);  // no longer offered
  // This item follows the unknown one in the record, so finding it on the train shows that a
  // missing id does not stop the rest.
  installed.AddItem(SavedItem(ReplacementType::Controller, 7152), true);
  Kovrail::Settings::SavedCustomizationStates.push_back(installed);
  Dress();
  // Cab items on both head wagons only, each placed once.
  EXPECT_EQ(PerWagon("Controller_Drum"), (std::vector<std::size_t>{1, 0, 1}));
  EXPECT_EQ(PerWagon("Mask_Classic"), (std::vector<std::size_t>{0, 0, 0}));
  bool reported = false;
  // The text is compared whole, so the report must name both the slot and the id.
  for (const auto& message : log.Messages())
    reported |= message.text == "Can't find customization item with type MaskType and id 9999";
  EXPECT_TRUE(reported);
  // The skipped item stays in the player's record; dressing reads the record and does not prune
  // it.
  EXPECT_EQ(Kovrail::Settings::SavedCustomizationStates[0].InstalledItems.size(), 2u);
}

TEST_F(TrainCustomizationTest, ATrainTypeWithoutARecordStaysPlain) {
  Dress();
  EXPECT_EQ(PerWagon("Controller_Lever"), (std::vector<std::size_t>{0, 0, 0}));
  EXPECT_EQ(PerWagon("Controller_Drum"), (std::vector<std::size_t>{0, 0, 0}));
}

// A computer train wears a random item of every slot the catalogue fills, drawn without
// touching the drive's shared random stream (the traffic's dress must not change the drive).
TEST_F(TrainCustomizationTest, RandomDressFillsTheSlotsAndLeavesTheSharedStreamAlone) {
  engine::Random::InitState(7);
  // A copy of the whole generator state is kept, so even a single draw from the shared stream
  // would make the later comparison fail.
  const engine::RandomState before = engine::Random::State();
  const std::size_t plain = ObjectsOnWagons();
  Dress(true);
  EXPECT_EQ(engine::Random::State(), before);
  // Which items are drawn is left open, so the test asks only that the wagons carry more objects
  // than before.
  EXPECT_GT(ObjectsOnWagons(), plain);
}

}  // namespace
}  // namespace train_tests
