/*
 * Checks that passenger figures behave the same for the game whether or not the run draws
 * anything. Each test repeats one scenario with rendering on and then off, in a fresh world each
 * time, and compares the engine animator with the DefaultAnimator that drives it. Undrawn, the
 * state machine must rest in its state while the driver goes on setting flags and using up random
 * numbers, so that a run without drawing stays in step with a drawn one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "game/world/DefaultAnimator.h"
#include "tests/support/TestWorld.h"

namespace world_tests {
namespace {

// A figure whose machine walks while "walk" is set.
engine::Animator* Figure(testing_support::TestWorld& t) {
  engine::GameObject* object = t.Create("Figure");
  // Kept inactive until the controller is set, so that neither component wakes with a machine that
  // has no states or parameters.
  object->SetActive(false);
  engine::AnimatorController controller;
  engine::AnimatorParameter walk;
  walk.name = "walk";
  walk.type = engine::AnimatorParameterType::Bool;
  controller.parameters.push_back(walk);
  for (const char* name : {"Idle", "Walk"}) {
    engine::AnimatorState state;
    state.name = name;
    state.loop = true;
    controller.states.push_back(state);
  }
  engine::AnimatorTransition toWalk;
  toWalk.from = "Idle";
  toWalk.to = "Walk";
  toWalk.When("walk", engine::AnimatorConditionMode::If);
  controller.transitions.push_back(toWalk);
  // In the order of the passenger models: the driver before the machine it drives.
  object->AddComponent<Kovrail::World::DefaultAnimator>();
  auto* animator = object->AddComponent<engine::Animator>();
  animator->SetController(controller);
  object->SetActive(true);
  return animator;
}

TEST(UndrawnAnimatorTest, TheMachineStandsStillUndrawnWhileItsParametersFollowThePassenger) {
  for (const bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "drawn" : "undrawn");
    testing_support::TestWorld t;
    t.world.GetService<engine::RenderSystem>().SetRenderingEnabled(drawn);
    engine::Animator* animator = Figure(t);
    auto* figure = animator->GetGameObject().GetComponent<Kovrail::World::DefaultAnimator>();
    ASSERT_NE(figure, nullptr);
    t.Frame();
    figure->SetIsWalking(true);
    t.Frames(2);
    EXPECT_TRUE(animator->IsEnabled());
    // Resting is not the same as being disabled: the animator stays enabled and accepts `walk` in
    // both runs, but only the drawn one takes the transition from Idle to Walk.
    EXPECT_EQ(animator->IsResting(), !drawn);
    EXPECT_TRUE(animator->GetBool("walk"));
    EXPECT_EQ(animator->GetCurrentStateName(), drawn ? "Walk" : "Idle");
  }
}

// The idle pick draws from the shared random sequence whether drawn or not, so that a run
// repeats the same way; only the drawn figure's machine is given the trigger.
TEST(UndrawnAnimatorTest, TheIdlePickKeepsTheRandomSequenceButOnlyTheDrawnMachineGetsIt) {
  std::vector<float> nextDraw;
  for (const bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "drawn" : "undrawn");
    testing_support::TestWorld t;
    t.world.GetService<engine::RenderSystem>().SetRenderingEnabled(drawn);
    // Seeded again in each round, after the world is made, so both rounds start from the same
    // point in the shared sequence.
    engine::Random::InitState(7);
    engine::GameObject* object = t.Create("Figure");
    object->SetActive(false);
    engine::AnimatorController controller;
    engine::AnimatorParameter wave;
    wave.name = "wave";
    wave.type = engine::AnimatorParameterType::Trigger;
    controller.parameters.push_back(wave);
    engine::AnimatorState idle;
    idle.name = "Idle";
    controller.states.push_back(idle);
    auto* figure = object->AddComponent<Kovrail::World::DefaultAnimator>();
    figure->extraIdleAnimationsTriggers = {"wave"};
    auto* animator = object->AddComponent<engine::Animator>();
    animator->SetController(controller);
    object->SetActive(true);
    t.Frame();
    // No transition in this controller uses up the trigger, so once given it is still set when
    // read here.
    EXPECT_EQ(animator->GetBool("wave"), drawn);
    nextDraw.push_back(engine::Random::Value());
  }
  // The next value matches only if both rounds have drawn equally from the sequence; skipping the
  // pick when undrawn would leave that round behind.
  EXPECT_EQ(nextDraw[0], nextDraw[1]);
}

}  // namespace
}  // namespace world_tests
