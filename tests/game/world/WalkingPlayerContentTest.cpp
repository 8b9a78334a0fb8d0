#include <filesystem>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/world/FPPlayer.h"
#include "tests/support/TestWorld.h"

namespace {

// The authored walking driver: it stands on a floor, walks where it faces with the walking
// keys, looks through a main camera, and its on-screen cab button removes it.
TEST(WalkingPlayerContent, WalksOnAFloorAndLeavesThroughTheCabButton) {
  engine::LogCapture log;
  testing_support::TestWorld t;
  auto& assets = t.world.GetService<engine::AssetDatabase>();
  assets.SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
  auto prefab = assets.Load<engine::Prefab>("prefabs/player/FPPlayer.json");
  ASSERT_NE(prefab, nullptr);

  engine::GameObject* floor = t.Create("Floor");
  floor->AddComponent<engine::BoxCollider>()->SetSize({50.0f, 1.0f, 50.0f});
  floor->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
  engine::GameObject* player =
      prefab->Instantiate(t.world, glm::vec3(0.0f, 0.1f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  ASSERT_NE(player, nullptr);
  auto* walker = player->GetComponent<Kovrail::FPPlayer>();
  ASSERT_NE(walker, nullptr);
  EXPECT_NE(engine::Camera::Main(), nullptr);

  t.Frames(120);
  EXPECT_TRUE(walker->IsGrounded);
  // Placed just above the floor (a cab door's step), it stands on it, not sunk into it.
  EXPECT_NEAR(player->GetTransform().GetPosition().y, 0.0f, 0.05f);
  auto& input = t.world.GetService<engine::InputSystem>();
  input.State().SetKey("w", true);
  t.Frames(60);
  input.State().SetKey("w", false);
  EXPECT_GT(player->GetTransform().GetPosition().z, 1.5f);

  const engine::Ref<engine::GameObject> alive(player);
  t.world.GetService<engine::EventSystem>().Click({1280.0f - 24.0f - 80.0f, 24.0f + 32.0f});
  t.Frame();
  EXPECT_FALSE(alive);
  for (const auto& message : log.Messages()) ADD_FAILURE() << message.text;
}

}  // namespace
