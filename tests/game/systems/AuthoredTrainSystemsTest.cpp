// The systems of the 81-717 as content/trains/systems.md authors them, driven together.

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "game/systems/ARS_Arcade.h"
#include "game/systems/ArcadeController.h"
#include "game/systems/ArcadePneumatic.h"
#include "tests/game/systems/SystemsTestTrain.h"

namespace Kovrail::Systems::testing {
namespace {

using Signalling::ALSCode;

struct AuthoredBlock {
  std::string model;  // the "## " heading the block sits under
  nlohmann::json component;
};

std::vector<AuthoredBlock> ReadAuthoredBlocks() {
  std::ifstream file(std::string(KOVRAIL_SOURCE_DIR) + "/content/trains/systems.md");
  std::vector<AuthoredBlock> blocks;
  std::string line, model, json;
  bool inBlock = false;
  while (std::getline(file, line)) {
    if (!inBlock && line.rfind("## ", 0) == 0) model = line.substr(3);
    if (!inBlock && line == "```json") {
      inBlock = true;
      json.clear();
    } else if (inBlock && line == "```") {
      inBlock = false;
      blocks.push_back({model, nlohmann::json::parse(json)});
    } else if (inBlock) {
      json += line + "\n";
    }
  }
  return blocks;
}

bool HasField(const engine::TypeInfo& type, const std::string& name) {
  for (const engine::TypeInfo* t = &type; t; t = t->Base())
    for (const engine::FieldInfo& field : t->OwnFields())
      if (field.name == name) return true;
  return false;
}

TEST(AuthoredTrainSystems, EveryBlockNamesARegisteredTypeAndItsFields) {
  const std::vector<AuthoredBlock> blocks = ReadAuthoredBlocks();
  ASSERT_GE(blocks.size(), 9u);  // the systems of both models at least
  int systems = 0;
  for (const AuthoredBlock& block : blocks) {
    const std::string typeName = block.component.at("type");
    SCOPED_TRACE(block.model + " " + typeName);
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(typeName);
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->CanCreate());
    for (const auto& [key, value] : block.component.at("fields").items())
      EXPECT_TRUE(HasField(*type, key)) << key;  // the reader would skip a misspelt key
    // The levers' blocks name prefab objects and sound files; the systems' stand alone.
    if (!type->IsA(BaseSystem::StaticType())) continue;
    ++systems;
    std::unique_ptr<engine::Reflected> system = type->Create();
    engine::ReadContext context("systems.md");
    context.SetLogging(false);
    type->ReadFields(*system, block.component.at("fields"), context);
    EXPECT_FALSE(context.HasErrors()) << (context.HasErrors() ? context.Errors().front() : "");
  }
  EXPECT_EQ(systems, 7);  // both models: controller, brakes, supervision; the computer driver
}

// The 81-717 train root with its authored systems, in the authored order.
class Authored717 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::map<std::string, nlohmann::json> fields;
    for (const AuthoredBlock& block : ReadAuthoredBlocks())
      if (block.model == "81-717") fields[block.component.at("type")] = block.component["fields"];
    controller = Load<ArcadeController>(fields["Kovrail.Systems.ArcadeController"]);
    pneumatic = Load<ArcadePneumatic>(fields["Kovrail.Systems.ArcadePneumatic"]);
    ars = Load<ARS_Arcade>(fields["Kovrail.Systems.ARS_Arcade"]);
    rig.Init();
    ars->SetCurrentCode(ALSCode::ALS80);
  }

  template <class T>
  T* Load(const nlohmann::json& json) {
    T* system = rig.Add<T>();
    engine::ReadContext context("systems.md");
    T::StaticType().ReadFields(*system, json, context);
    EXPECT_FALSE(context.HasErrors());
    return system;
  }

  float Speed() const { return rig.train->Speed; }

  TrainRig rig;
  ArcadeController* controller = nullptr;
  ArcadePneumatic* pneumatic = nullptr;
  ARS_Arcade* ars = nullptr;
};

TEST_F(Authored717, TractionReachesSixtyInAPlausibleTime) {
  controller->SetPosition(3);
  const int steps = rig.StepsUntil([&] { return Speed() >= 60.0f; }, 5000);
  ASSERT_GT(steps, 0);
  EXPECT_GT(steps * TrainRig::Step, 18.0f);
  EXPECT_LT(steps * TrainRig::Step, 35.0f);
}

TEST_F(Authored717, OverspeedWithTractionEndsInSupervisionBrakingUntilTheDriverReturnsToZero) {
  rig.train->Speed = 45.0f;
  controller->SetPosition(2);
  rig.Steps(1);
  ASSERT_GE(rig.StepsUntil([&] { return controller->SchemeAssemblied(); }, 200), 0);

  ars->SetCurrentCode(ALSCode::ALS40);
  rig.Steps(1);
  EXPECT_TRUE(ars->IsOverspeeding());
  EXPECT_TRUE(pneumatic->SetVZ1);

  // The first stage cannot take 6 km/h off within a second: it is judged ineffective and
  // the controller brakes with its first entry, traction position or not.
  const int judged = rig.StepsUntil([&] { return ars->VZ1Ineffective(); }, 100);
  EXPECT_NEAR(judged * TrainRig::Step, 1.0f, 0.06f);
  EXPECT_GT(Speed(), 40.0f);
  const float before = Speed();
  rig.Steps(50);
  EXPECT_LT(Speed(), before - 4.0f);  // T2 and VZ1 together: about 6 km/h per second

  // Under the limit it goes on braking, down to standstill, while traction is held.
  ASSERT_GT(rig.StepsUntil([&] { return Speed() == 0.0f; }, 1000), 0);
  EXPECT_TRUE(ars->VZ1Ineffective());
  EXPECT_TRUE(ars->IsOverspeeding());

  controller->SetPosition(0);
  rig.Steps(2);
  EXPECT_FALSE(ars->VZ1Ineffective());
  EXPECT_FALSE(ars->IsOverspeeding());
  EXPECT_FALSE(pneumatic->SetVZ1);
  rig.Steps(1);
  EXPECT_TRUE(pneumatic->BrakeRelease());

  // Traction works again once the scheme has assembled.
  controller->SetPosition(2);
  ASSERT_GT(rig.StepsUntil([&] { return Speed() > 1.0f; }, 300), 0);
  EXPECT_FALSE(ars->IsOverspeeding());
}

TEST_F(Authored717, CreepingWithoutTractionGetsTheStoppingBrake) {
  rig.train->Speed = 3.0f;
  const int creep = rig.StepsUntil([&] { return pneumatic->SetVZ2; }, 500);
  EXPECT_NEAR(creep * TrainRig::Step, 7.0f, 0.05f);
  EXPECT_FLOAT_EQ(Speed(), 3.0f);

  // The cylinder fills at 1 per second and takes 2 P^2 km/h per second: 3 km/h are gone
  // after (4.5)^(1/3) = 1.65 s, before the cylinder is full.
  const int stop = rig.StepsUntil([&] { return Speed() == 0.0f; }, 500);
  EXPECT_NEAR(stop * TrainRig::Step, 1.65f, 0.06f);
  EXPECT_LT(pneumatic->BrakeCylinderPressure(), 2.5f);
}

TEST_F(Authored717, OpenDoorsHoldTheTrainUntilTractionAfterClosing) {
  rig.train->DoorsState = DoorState::Open;
  rig.Steps(150);
  EXPECT_FLOAT_EQ(pneumatic->BrakeCylinderPressure(), 1.1f);
  rig.train->DoorsState = DoorState::Closed;
  rig.Steps(50);
  EXPECT_FLOAT_EQ(pneumatic->BrakeCylinderPressure(), 1.1f);

  controller->SetPosition(1);
  rig.Steps(2);
  EXPECT_FALSE(pneumatic->SetVZ1);
  EXPECT_TRUE(pneumatic->BrakeRelease());
}

}  // namespace
}  // namespace Kovrail::Systems::testing
