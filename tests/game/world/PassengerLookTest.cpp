#include <gtest/gtest.h>

#include <set>

#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/PassengerLook.h"
#include "tests/support/TestWorld.h"

namespace world_tests {
namespace {

struct PassengerLookTest : ::testing::Test {
  // A passenger with its drawn figure below it, as the passenger prefabs have it.
  Kovrail::World::PassengerLook* Make(engine::GpuAnimationPlayer** player = nullptr) {
    engine::GameObject* passenger = t.Create("Passenger");
    engine::GameObject* figure = t.Create("Figure");
    figure->GetTransform().SetParent(&passenger->GetTransform(), false);
    figures.push_back(figure->AddComponent<engine::MeshRenderer>());
    if (player) *player = passenger->AddComponent<engine::GpuAnimationPlayer>();
    return passenger->AddComponent<Kovrail::World::PassengerLook>();
  }
  float Fade(std::size_t i = 0) const {
    return figures[i]->ResolveFloat(0, Kovrail::World::PassengerLook::kFadeValue);
  }

  testing_support::TestWorld t{0.1f};
  std::vector<engine::MeshRenderer*> figures;
};

TEST_F(PassengerLookTest, FadesInEveryTimeThePoolHandsItOut) {
  Kovrail::World::PassengerLook* look = Make();
  EXPECT_FLOAT_EQ(Fade(), 0.0f) << "nobody appears whole";
  t.Frames(6);
  EXPECT_NEAR(Fade(), 0.4f, 1e-4f);  // 0.6 s of 1.5 s
  t.Frames(10);
  EXPECT_FLOAT_EQ(Fade(), 1.0f);

  look->SetEnabled(false);  // back in the pool
  look->SetEnabled(true);   // taken out at the next station
  EXPECT_FLOAT_EQ(Fade(), 0.0f);
  t.Frames(15);
  EXPECT_FLOAT_EQ(Fade(), 1.0f);
}

TEST_F(PassengerLookTest, HandsThePlayedClipsPoseToTheFigureShader) {
  engine::GpuAnimationPlayer* player = nullptr;
  Make(&player);
  engine::GpuAnimationClip walk;
  walk.name = "walk";
  walk.length = 1.0f;
  walk.pose = 1;
  player->SetAnimations({walk});
  player->PlayAnimation("walk");
  t.Frames(3);
  EXPECT_FLOAT_EQ(figures[0]->ResolveFloat(0, engine::GpuAnimationPlayer::kPoseValue), 1.0f);
  EXPECT_NEAR(figures[0]->ResolveFloat(0, engine::GpuAnimationPlayer::kPhaseValue), 0.3f, 1e-4f);
}

// The drive must not notice the looks: they never touch the shared random sequence.
TEST_F(PassengerLookTest, PicksOutfitsAndBuildsWithoutDrawingRandomNumbers) {
  engine::Random::InitState(7);
  const float expected = engine::Random::Value();
  engine::Random::InitState(7);
  std::set<int> outfits;
  for (int i = 0; i < 16; ++i) {
    Kovrail::World::PassengerLook* look = Make();
    outfits.insert(look->GetOutfit());
    // The outfit is a row of the palette: the picture moves up by a sixteenth per row.
    engine::MaterialPropertyBlock values;
    figures.back()->GetPropertyBlock(values, 0);
    EXPECT_FLOAT_EQ(values.GetTextureOffset(engine::Material::kMainTexture).y,
                    static_cast<float>(look->GetOutfit()) / 16.0f);
    const glm::vec3 scale = figures.back()->GetTransform().GetLocalScale();
    EXPECT_GE(scale.x, 0.9f);
    EXPECT_LE(scale.x, 1.1f);
    EXPECT_GE(scale.y, 0.96f);
    EXPECT_LE(scale.y, 1.04f);
  }
  t.Frames(20);
  EXPECT_EQ(engine::Random::Value(), expected);
  EXPECT_GE(outfits.size(), 6u) << "a crowd, not a uniform";
  EXPECT_LE(*outfits.rbegin(), 15);
}

}  // namespace
}  // namespace world_tests
