/*
 * Checks the animator's state machine: parameters, triggers, transitions, blending, timing, and
 * reading it from scene data. Two controllers built in code, one for doors and one for a
 * passenger, serve several tests, while others build their own. The fixture's world runs at 0.02 s
 * a frame, and time passes either in such frames or through Advance with a chosen step. Parameters
 * are set first and the state is read after a step, because setting a parameter does not itself
 * move the machine.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// A wagon's doors: "speed" scales the 2 s clips, "doors_side" picks the side.
AnimatorController DoorController() {
  // No default state is named, and the machine starts in Closed, the first one added.
  AnimatorController c;
  c.AddParameter("speed", Type::Float)
      .AddParameter("doors_side", Type::Int)
      .AddParameter("doors_open", Type::Bool)
      .AddState("Closed", 0.0f)
      .AddState("OpeningLeft", 2.0f)
      .AddState("OpeningRight", 2.0f)
      .AddState("Open", 0.0f)
      .AddState("Closing", 2.0f);
  // Index 0 is "speed", the first parameter added. With a default of 0 the clips would stand still
  // until a test set it, and the moving states would never reach their exit time.
  c.parameters[0].defaultFloat = 1.0f;
  for (auto& state : c.states) state.speedParameter = "speed";
  // Both conditions must hold. With doors_open set, side 0 takes this way and side 1 the next; a
  // side of 2 would leave the doors closed.
  c.AddTransition("Closed", "OpeningLeft")
      .When("doors_open", Mode::If)
      .When("doors_side", Mode::Equals, 0);
  c.AddTransition("Closed", "OpeningRight")
      .When("doors_open", Mode::If)
      .When("doors_side", Mode::Equals, 1);
  // No condition is given, so the end of the clip is the sole way out. If doors_open is cleared
  // halfway, the doors still open fully and close from Open.
  c.AddTransition("OpeningLeft", "Open").hasExitTime = true;
  c.AddTransition("OpeningRight", "Open").hasExitTime = true;
  c.AddTransition("Open", "Closing").When("doors_open", Mode::IfNot);
  c.AddTransition("Closing", "Closed").hasExitTime = true;
  return c;
}

// A passenger: walks while "walk" is set, sits on the "sit" trigger from any state.
AnimatorController PassengerController() {
  AnimatorController c;
  c.AddParameter("walk", Type::Bool)
      .AddParameter("sit", Type::Trigger)
      .AddParameter("wave", Type::Trigger)
      .AddState("Idle", 1.0f, true)
      .AddState("Walk", 1.0f, true)
      .AddState("Sit", 1.0f, true);
  // Of the three transitions only this one is given a blend time, which the blending test counts
  // in frames.
  c.AddTransition("Idle", "Walk").When("walk", Mode::If).duration = 0.25f;
  c.AddTransition("Walk", "Idle").When("walk", Mode::IfNot);
  // An empty source name makes this the from-any transition.
  c.AddTransition("", "Sit").When("sit", Mode::If);
  return c;
}

// Animators made here sit on an object called "Passenger" whichever controller they get, so
// warnings about door parameters name a passenger too.
struct AnimatorFixture : ::testing::Test {
  Animator* Make(const AnimatorController& controller) {
    auto* animator = t.Create("Passenger")->AddComponent<Animator>();
    animator->SetController(controller);
    return animator;
  }
  // 50 frames per second.
  testing_support::TestWorld t{0.02f};
};

TEST_F(AnimatorFixture, ParametersStartAtTheirDefaultsAndKeepTheirValues) {
  Animator* animator = Make(DoorController());
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.0f);
  EXPECT_EQ(animator->GetInteger("doors_side"), 0);
  EXPECT_FALSE(animator->GetBool("doors_open"));
  // The values are read back at once, with no frame in between.
  animator->SetFloat("speed", 2.5f);
  animator->SetInteger("doors_side", 1);
  animator->SetBool("doors_open", true);
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 2.5f);
  EXPECT_EQ(animator->GetInteger("doors_side"), 1);
  EXPECT_TRUE(animator->GetBool("doors_open"));
  EXPECT_TRUE(animator->HasParameter("doors_side"));
  EXPECT_FALSE(animator->HasParameter("walk"));

  Animator* passenger = Make(PassengerController());
  // GetBool reads triggers as well as bools. No frame runs here, so ResetTrigger is what clears
  // it.
  passenger->SetTrigger("wave");
  EXPECT_TRUE(passenger->GetBool("wave"));
  passenger->ResetTrigger("wave");
  EXPECT_FALSE(passenger->GetBool("wave"));
}

TEST_F(AnimatorFixture, UndeclaredOrMistypedParametersAreReportedOnce) {
  LogCapture capture;
  Animator* animator = Make(DoorController());
  // A misspelt name: the writes go nowhere, the read gives false, and the three calls together log
  // one warning.
  animator->SetBool("doors_opn", true);
  animator->SetBool("doors_opn", false);
  EXPECT_FALSE(animator->GetBool("doors_opn"));
  EXPECT_EQ(capture.Count("Animator on 'Passenger': parameter 'doors_opn' does not exist"), 1u);

  // A wrong type has its own message, again logged once for two calls, which brings the total to
  // 2.
  animator->SetBool("speed", true);
  animator->SetBool("speed", true);
  EXPECT_EQ(capture.Count("Animator on 'Passenger': parameter 'speed' is a Float, not a Bool"), 1u);
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.0f) << "left unchanged";
  EXPECT_EQ(capture.Messages().size(), 2u);
  EXPECT_EQ(capture.Messages().front().level, LogLevel::Warning);
}

TEST_F(AnimatorFixture, DoorsOpenOnTheChosenSideInTheTimeTheSpeedGives) {
  Animator* animator = Make(DoorController());
  t.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Closed");

  // Open in 1 s: the 2 s clip at double speed.
  animator->SetFloat("speed", 2.0f);
  animator->SetInteger("doors_side", 1);
  animator->SetBool("doors_open", true);
  t.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "OpeningRight");
  // The frame that changed the state left the new clip at 0. These 48 add 48 x 0.02 s x speed 2 =
  // 1.92 s, and 1.92 of 2 s is 0.96.
  t.Frames(48);
  EXPECT_EQ(animator->GetCurrentStateName(), "OpeningRight");
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.96f, 1e-3f);
  t.Frames(3);  // the end of the clip, give or take rounding of the summed frame times
  EXPECT_EQ(animator->GetCurrentStateName(), "Open");

  // The side is still 1 but no longer matters, as both sides share one Closing state. Speed is
  // still 2, so closing needs the same 50 frames as opening.
  animator->SetBool("doors_open", false);
  t.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Closing");
  t.Frames(48);
  EXPECT_EQ(animator->GetCurrentStateName(), "Closing");
  t.Frames(3);
  EXPECT_EQ(animator->GetCurrentStateName(), "Closed");
}

TEST_F(AnimatorFixture, TriggersAreConsumedByTheTransitionThatUsesThem) {
  Animator* animator = Make(PassengerController());
  animator->SetTrigger("wave");  // no transition tests it: it stays set
  animator->SetTrigger("sit");
  // Sit can be entered only through the from-any transition, so reaching it shows that "sit" fired
  // it. That transition clears the trigger it tested and leaves the others alone.
  t.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Sit");
  EXPECT_FALSE(animator->GetBool("sit"));
  EXPECT_TRUE(animator->GetBool("wave"));
  t.Frames(3);
  EXPECT_EQ(animator->GetCurrentStateName(), "Sit") << "no restart without a new trigger";

  // Sit is already the current state and the transition does not allow itself as a target, so it
  // is not taken and nothing consumes the trigger.
  animator->SetTrigger("sit");
  t.Frame();
  EXPECT_TRUE(animator->GetBool("sit")) << "from-any transitions do not restart their own state";
}

// States whose transitions wait only for parameters are left alone while nothing changes;
// every way of changing a parameter or the state must wake them again.
TEST_F(AnimatorFixture, SettledStatesWakeOnAnyParameterOrStateChange) {
  AnimatorController c;
  c.AddParameter("f", Type::Float)
      .AddParameter("i", Type::Int)
      .AddParameter("go", Type::Trigger)
      .AddState("A", 1.0f, true)
      .AddState("B", 1.0f, true);
  // A is left when f is above 1, B when i is 2, and "go" restarts A. No exit times are involved,
  // so without a parameter or state change there is nothing to fire.
  c.AddTransition("A", "B").When("f", Mode::Greater, 1.0f);
  c.AddTransition("B", "A").When("i", Mode::Equals, 2);
  c.AddTransition("A", "A").When("go", Mode::If).canTransitionToSelf = true;
  Animator* animator = Make(c);
  // Lets A settle before the first change.
  t.Frames(3);
  EXPECT_EQ(animator->GetCurrentStateName(), "A");

  // This change meets no condition, since 0.5 is not above 1. A settles again and must still wake
  // for the 1.5 that follows.
  animator->SetFloat("f", 0.5f);
  t.Frames(2);
  EXPECT_EQ(animator->GetCurrentStateName(), "A");
  animator->SetFloat("f", 1.5f);
  t.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "B");

  // Back below the threshold, so that A is not left for B as soon as it is entered again.
  animator->SetFloat("f", 0.0f);
  t.Frames(2);
  EXPECT_EQ(animator->GetCurrentStateName(), "B");
  animator->SetInteger("i", 2);
  t.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "A");

  // Jumping to B, where i == 2 still holds, leaves it on the next frame.
  t.Frames(2);
  ASSERT_TRUE(animator->Play("B"));
  t.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "A");

  // A trigger restarts the settled state.
  t.Frames(20);
  // Twenty frames of 0.02 s put the 1 s clip at about 0.4, so a time below 0.05 after the trigger
  // can only come from a restart.
  EXPECT_GT(animator->GetCurrentStateNormalizedTime(), 0.3f);
  animator->SetTrigger("go");
  t.Frame();
  EXPECT_LT(animator->GetCurrentStateNormalizedTime(), 0.05f);
  EXPECT_FALSE(animator->GetBool("go"));

  // A new controller starts from its defaults, with f = 2 by default.
  c.parameters[0].defaultFloat = 2.0f;
  // The condition f > 1 holds from the start here, so the first frame must test it although no
  // setter was called.
  animator->SetController(c);
  t.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "B");
}

TEST_F(AnimatorFixture, BlendedTransitionsReportTheirProgress) {
  Animator* animator = Make(PassengerController());
  animator->SetBool("walk", true);
  // Idle stays the current state for as long as the blend runs; until then Walk is reported only
  // as the next one.
  t.Frame();
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_EQ(animator->GetNextStateName(), "Walk");
  t.Frames(12);  // 0.24 s of the 0.25 s blend
  EXPECT_TRUE(animator->IsInTransition());
  // The frame that started the blend added no time to it, so this 13th frame brings 0.26 s, past
  // the 0.25 s. Walk's own clock ran alongside from 0, hence 0.26 on its 1 s clip.
  t.Frame();
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.26f, 1e-3f)
      << "the target played during the blend";
}

TEST_F(AnimatorFixture, LoopingStatesPassTheirExitTimeOncePerLoop) {
  AnimatorController c;
  c.AddParameter("leave", Type::Bool).AddState("Wait", 1.0f, true).AddState("Gone", 0.0f);
  // The condition counts at the moment the time crosses the exit point, which on this loop is 0.5,
  // then 1.5, then 2.5.
  AnimatorTransition& out = c.AddTransition("Wait", "Gone").When("leave", Mode::If);
  out.hasExitTime = true;
  out.exitTime = 0.5f;
  Animator* animator = Make(c);

  // Passes 0.5 while "leave" is still unset, so that chance is gone and the next one comes at 1.5.
  animator->Advance(0.7f);
  animator->SetBool("leave", true);
  animator->Advance(0.5f);  // normalised 1.2: this loop's exit point has passed
  EXPECT_EQ(animator->GetCurrentStateName(), "Wait");
  animator->Advance(0.25f);  // 1.45
  EXPECT_EQ(animator->GetCurrentStateName(), "Wait");
  animator->Advance(0.1f);  // 1.55 crosses 1.5
  EXPECT_EQ(animator->GetCurrentStateName(), "Gone");
}

TEST_F(AnimatorFixture, TransitionsFireInAuthoredOrderAnyStateFirstAndBadNamesNever) {
  AnimatorController c;
  c.AddParameter("go", Type::Trigger)
      .AddParameter("n", Type::Int)
      .AddParameter("rate", Type::Int)  // named as a speed parameter, which must be a float
      .AddState("A", 1.0f, true)
      .AddState("B", 1.0f)
      .AddState("C", 1.0f)
      .AddState("Slow", 1.0f);
  // Index 3 is Slow, by the order of adding.
  c.states[3].speedParameter = "rate";
  // The source is no state, so this never fires, though it stands first and its trigger gets set.
  c.AddTransition("Nowhere", "C").When("go", Mode::If);
  // Two ways out of A wait for the same trigger. The one added first wins and consumes it, so B is
  // reached and not C.
  c.AddTransition("A", "B").When("go", Mode::If);
  c.AddTransition("A", "C").When("go", Mode::If);
  // A condition on an undeclared parameter counts as not met. Were it ignored, B would move on to
  // C; it is reported once, however many steps test it.
  c.AddTransition("B", "C").When("ghost", Mode::If);
  c.AddTransition("", "Slow").When("n", Mode::Equals, 3);

  LogCapture capture;
  Animator* animator = Make(c);
  animator->SetTrigger("go");
  animator->Advance(0.1f);
  EXPECT_EQ(animator->GetCurrentStateName(), "B");
  EXPECT_FALSE(animator->GetBool("go")) << "consumed";
  animator->Advance(0.1f);
  animator->Advance(0.1f);
  EXPECT_EQ(animator->GetCurrentStateName(), "B");
  EXPECT_EQ(capture.Count("Animator on 'Passenger': transition to 'C' tests parameter 'ghost', "
                          "which does not exist"),
            1u);

  animator->SetInteger("n", 3);
  animator->Advance(0.1f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Slow");
  // n is still 3, so the from-any condition goes on holding, but Slow is its own target. The clip
  // does not move either, because "rate" is an Int and a speed that cannot be read as a Float
  // counts as 0.
  animator->Advance(0.5f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Slow") << "no restart of itself";
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(), 0.0f) << "a mistyped speed is 0";
  EXPECT_EQ(capture.Count("Animator on 'Passenger': parameter 'rate' is a Int, not a Float"), 1u);

  // In A both "go" and n == 3 now offer a way out. The from-any transition wins although it was
  // added last, and "go", which it does not test, stays set.
  Animator* both = Make(c);
  both->SetTrigger("go");
  both->SetInteger("n", 3);
  both->Advance(0.1f);
  EXPECT_EQ(both->GetCurrentStateName(), "Slow") << "any-state transitions are tried first";
  EXPECT_TRUE(both->GetBool("go"));
}

TEST_F(AnimatorFixture, DisabledOrStoppedAnimatorsStandStill) {
  Animator* animator = Make(DoorController());
  animator->SetBool("doors_open", true);
  // A disabled animator does not step: doors_open is already set, yet Closed holds for 5 frames
  // and is left once it is enabled again.
  animator->SetEnabled(false);
  t.Frames(5);
  EXPECT_EQ(animator->GetCurrentStateName(), "Closed");
  animator->SetEnabled(true);
  // Speed 0 stops the clips but not the tests of conditions. Closed is left at once, by the left
  // side since doors_side is 0, and OpeningLeft then stays at 0 and cannot reach its exit time.
  animator->SetSpeed(0.0f);
  t.Frames(5);
  EXPECT_EQ(animator->GetCurrentStateName(), "OpeningLeft") << "transitions still fire";
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(), 0.0f);

  LogCapture capture;
  EXPECT_FALSE(animator->Play("Ajar"));
  EXPECT_TRUE(capture.Contains("Animator on 'Passenger': state 'Ajar' does not exist"));
  // Play takes effect without a frame. Its second argument is a normalised start, so 0.5 is
  // halfway through the 2 s clip.
  EXPECT_TRUE(animator->Play("Closing", 0.5f));
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(), 0.5f);
}

// Nothing draws the world: the machine rests, still enabled, its parameters still follow,
// and a trigger is dropped rather than kept for later.
TEST_F(AnimatorFixture, AnUnwatchedMachineRestsAndTakesNoTriggers) {
  Animator* animator = Make(PassengerController());
  t.world.SetWatched(false);
  animator->SetBool("walk", true);
  // Had this trigger been kept, the machine would end in Sit and not in Walk once it is watched
  // again.
  animator->SetTrigger("sit");
  t.Frames(5);
  EXPECT_TRUE(animator->IsEnabled());
  EXPECT_TRUE(animator->IsResting());
  EXPECT_TRUE(animator->GetBool("walk"));
  EXPECT_FALSE(animator->GetBool("sit"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");

  // Rest ends with the flag itself, before a frame has run. The kept "walk" then starts the blend,
  // and 20 frames, 0.4 s, outlast its 0.25 s.
  t.world.SetWatched(true);
  EXPECT_FALSE(animator->IsResting());
  t.Frames(20);
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
}

TEST_F(AnimatorFixture, InlineControllerIsReadFromSceneDataAndCopiedWithTheObject) {
  // Enums are stored as numbers: the parameter of Type 2 takes SetBool below, and a condition of
  // Mode 0 is met when it is true.
  auto scene = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "Wagon", "components": [
      {"id": 2, "type": "Engine.Animator", "fields": {"Speed": 1, "Controller": {
        "Parameters": [{"Name": "doors_open", "Type": 2}],
        "States": [{"Name": "Closed", "Duration": 0}, {"Name": "Open", "Duration": 0}],
        "Transitions": [{"From": "Closed", "To": "Open",
                         "Conditions": [{"Parameter": "doors_open", "Mode": 0}]}],
        "DefaultState": "Closed"}}}]}]})");
  ReadContext context("wagon.json");
  // The reader creates its objects inside this bracket and EndConstruction receives the roots;
  // copying and the first frame come after it.
  t.world.BeginConstruction();
  auto roots = ObjectTreeReader::Read(t.world, t.world.GetActiveScene(), scene, context);
  t.world.EndConstruction(roots);
  ASSERT_FALSE(context.HasErrors()) << context.Errors().front();

  // The copy must carry the controller along, or SetBool on it would only warn and it would not
  // reach Open.
  GameObject* copy = Instantiate(*roots.at(0));
  for (GameObject* object : {roots.at(0), copy}) {
    auto* animator = object->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    animator->SetBool("doors_open", true);
  }
  t.Frame();
  EXPECT_EQ(roots[0]->GetComponent<Animator>()->GetCurrentStateName(), "Open");
  EXPECT_EQ(copy->GetComponent<Animator>()->GetCurrentStateName(), "Open");
}

}  // namespace
}  // namespace engine
