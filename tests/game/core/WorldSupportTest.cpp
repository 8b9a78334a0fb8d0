/*
 * Checks that world types fill their fields from JSON through their reflected type, keep the
 * default for a key the JSON leaves out, and can be found in the registry by full dotted name. An
 * enabler is also run to switch the object it sits on off and on again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "game/core/ObjectEnabler.h"
#include "game/world/ComplexScene.h"
#include "game/world/SceneStreamer.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

using Assets::Scripts::World::ObjectEnabler;

TEST(ObjectEnabler, SwitchesItsSceneryObjectByAuthoredId) {
  testing_support::TestWorld t;
  auto* scenery = t.Create("Tonnel 3");
  auto* enabler = scenery->AddComponent<ObjectEnabler>();
  engine::ReadContext context("scene");
  ObjectEnabler::StaticType().ReadFields(*enabler, nlohmann::json{{"m_ObjectId", 3}}, context);
  EXPECT_FALSE(context.HasErrors());
  EXPECT_EQ(enabler->ObjectId(), 3);

  enabler->DisableObject();
  EXPECT_FALSE(scenery->IsActiveSelf());
  // Called while the component's own object is inactive, so EnableObject has to work in that
  // state.
  enabler->EnableObject();
  EXPECT_TRUE(scenery->IsActiveSelf());
  EXPECT_EQ(engine::TypeRegistry::Instance().Find("Kovrail.Assets.Scripts.World.ObjectEnabler"),
            &ObjectEnabler::StaticType());
}

TEST(SceneStreaming, ConfigurationReadsWithItsDefaults) {
  using World::SceneStreaming::ComplexScene;
  using World::SceneStreaming::SceneStreamer;
  ComplexScene scene;
  EXPECT_EQ(scene.TileSize, 300);
  engine::ReadContext context("tiles.json");
  ComplexScene::StaticType().ReadFields(
      scene, nlohmann::json::parse(R"({"Tiles": [["a.json", "b.json"], ["c.json"]]})"), context);
  EXPECT_FALSE(context.HasErrors());
  // Stops the test if the rows are missing, since the next check indexes into them. Rows may
  // differ in length: two names, then one.
  ASSERT_EQ(scene.Tiles.size(), 2u);
  EXPECT_EQ(scene.Tiles[0][1], "b.json");
  // The JSON gives no TileSize, so reading must leave the 300 checked above as it was.
  EXPECT_EQ(scene.TileSize, 300);

  testing_support::TestWorld t;
  auto* streamer = t.Create("Streamer")->AddComponent<SceneStreamer>();
  EXPECT_EQ(streamer->preloadDistance, 300.0f);
  EXPECT_NE(engine::TypeRegistry::Instance().Find("Kovrail.World.SceneStreaming.SceneStreamer"),
            nullptr);
}

}  // namespace
}  // namespace Kovrail
