/*
 * Layer names are registered per test, then checked through LayerMask directly and through a JSON
 * scene whose colliders and probe components are built by ObjectTreeReader. The scene half follows
 * the names from authored fields to mask bits, and on to a physics query filtered by layer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestWorld.h"

namespace layertest {

// A component with an authored layer mask, as the game's door probes have.
class Probe : public engine::Behaviour {
  KOVRAIL_TYPE(Probe)
  engine::LayerMask mask;
};

}  // namespace layertest

// The string is what a scene's "type" entry must spell to get this component, just as "mask" below
// is the key looked up under "fields".
KOVRAIL_REGISTER_TYPE(layertest::Probe, "Test.Probe", void)
void layertest::Probe::Reflect(engine::TypeBuilder<Probe>& type) {
  type.Field("mask", &Probe::mask);
}

namespace engine {
namespace {

class LayerNames : public ::testing::Test {
 protected:
  void SetUp() override {
    LayerMask::SetLayerName(8, "Platform");
    LayerMask::SetLayerName(9, "Train");
  }
  // Layer names are static state that outlives the fixture, so they are reset to keep 8 and 9 from
  // leaking into other tests.
  void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerNames, NamesAndMasksMapBothWays) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Train"), 9);
  EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
  EXPECT_EQ(LayerMask::LayerToName(8), "Platform");
  EXPECT_EQ(LayerMask::LayerToName(31), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");

  // The unknown name adds no bit, leaving 1 + 512 = 513.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Train", "Nowhere"}).Value(), (1u << 0) | (1u << 9));
  EXPECT_TRUE(LayerMask::FromLayer(31).Contains(31));
  EXPECT_FALSE(LayerMask::All().Contains(32)) << "a layer outside 0..31 is in no mask";
  EXPECT_FALSE(LayerMask::All().Contains(-1));
  // An out-of-range layer must give an empty mask; shifting a 32-bit value by 40 would be
  // undefined in C++.
  EXPECT_TRUE(LayerMask::FromLayer(40).IsEmpty());
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Bad"));
}

TEST_F(LayerNames, ScenesSetColliderFieldsAndMasks) {
  testing_support::TestWorld t;
  auto document = nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "Platform", "layer": 8, "tag": "Platform", "position": [0, 0, 10],
     "components": [{"id": 2, "type": "Engine.BoxCollider",
                     "fields": {"IsTrigger": true, "Center": [0, 1, 0], "Size": [4, 2, 6]}}]},
    {"id": 3, "name": "Door", "components": [
      {"id": 4, "type": "Test.Probe", "fields": {"mask": ["Platform", "Train"]}},
      {"id": 5, "type": "Test.Probe", "fields": {"mask": -1}},
      {"id": 6, "type": "Test.Probe", "fields": {"mask": ["Tunnel"]}}]}]})");
  ReadContext context("station.json");
  // Errors are still collected in the context with logging off, which the last checks rely on.
  context.SetLogging(false);
  t.world.BeginConstruction();
  auto roots = ObjectTreeReader::Read(t.world, t.world.GetActiveScene(), document, context);
  // Ending construction with the new roots comes before any check, since the collider is expected
  // to be awake and registered by then.
  t.world.EndConstruction(roots);
  ASSERT_EQ(roots.size(), 2u);

  auto* box = roots[0]->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_EQ(box->GetSize(), glm::vec3(4, 2, 6));
  EXPECT_TRUE(box->IsRegistered()) << "woken with the scene";
  auto& physics = t.world.GetService<PhysicsWorld>();
  // Position plus centre puts the box at (0, 1, 10), spanning x -2..2, y 0..2 and z 7..13, so this
  // sphere sits just inside a corner. The next one bottoms out at 2.1, above the top. The hit also
  // shows that the query counts triggers.
  EXPECT_TRUE(physics.CheckSphere({1.9f, 1.9f, 12.9f}, 0.1f, LayerMask::GetMask({"Platform"})));
  EXPECT_FALSE(physics.CheckSphere({0, 2.2f, 10}, 0.1f));

  auto probes = roots[1]->GetComponents<layertest::Probe>();
  ASSERT_EQ(probes.size(), 3u);
  EXPECT_EQ(probes[0]->mask.Value(), (1u << 8) | (1u << 9));
  // -1 has all 32 bits set, so it selects each layer.
  EXPECT_EQ(probes[1]->mask, LayerMask::All());
  // The unknown layer name costs one error but not the component: all three probes exist.
  ASSERT_EQ(context.Errors().size(), 1u);
  EXPECT_NE(context.Errors()[0].find("unknown layer \"Tunnel\""), std::string::npos)
      << context.Errors()[0];
}

}  // namespace
}  // namespace engine
