/*
 * Drives the Doors_717 and Doors_M110 door systems and the Mask717 head light switch on small
 * hand-built cars in a test world that advances frame by frame. A door test sets sounds, durations
 * or openings on the component, then gives a command with ChangeState or asks GetEntrances.
 * Movements are timed by counting frames until a state is reached, while DoorsJournal records the
 * states raised on the way, so order and repeats are checked as well as the end result. The doors
 * get one frame after they are built, because Start has to run before the first command or query.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtils.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderSystem.h"
#include "game/systems/Doors_717.h"
#include "game/systems/Doors_M110.h"
#include "game/systems/Mask717.h"
#include "tests/support/TestWorld.h"

namespace {

using Kovrail::Doors_717;
using Kovrail::Doors_M110;
using Kovrail::DoorSide;
using Kovrail::DoorState;
using Kovrail::TrainDoors;

// Length of one test world frame in seconds, used to turn frame counts into time: 90 frames are
// 1.5 s. Tolerances are written as multiples of it, since a wait can end only on a frame boundary.
constexpr float kFrame = 1.0f / 60.0f;

// A silent clip of the given length.
engine::AssetRef<engine::AudioClip> Clip(const char* name, double seconds) {
  // The low rate keeps the sample buffer small, and only the length matters here: 3.3 s becomes
  // 3300 zero samples. Lengths finer than a millisecond would be cut off by the cast.
  constexpr int kRate = 1000;
  auto clip = std::make_shared<engine::AudioClip>(
      name, 1, kRate, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate)));
  // The reference gets a made-up path next to the clip itself, so no asset file has to exist.
  return engine::AssetRef<engine::AudioClip>(clip, std::string("test/") + name + ".wav");
}

// Everything a doors component says, in order.
struct DoorsJournal {
  // Both handlers capture this, so a journal has to stay at the address where it was built.
  // Commands given before its construction leave no entry, which is why the tests create it before
  // the first ChangeState.
  explicit DoorsJournal(TrainDoors& doors)
      : current(doors.CurrentDoorsStateChanged().Subscribe(
            [this](DoorState s) { currentStates.push_back(s); })),
        target(doors.TargetDoorsStateChanged().Subscribe(
            [this](DoorState s) { targetStates.push_back(s); })) {}
  // Declared ahead of the subscriptions: members are built in this order and destroyed in reverse,
  // so the lists exist for as long as a handler can write to them.
  std::vector<DoorState> currentStates;
  std::vector<DoorState> targetStates;
  engine::Subscription current;
  engine::Subscription target;
};

// Common ground for the door tests: builders for parented objects and free-standing colliders, a
// frame counter and a log capture. The derived fixtures add the car and its doors.
class DoorsTest : public ::testing::Test {
 protected:
  engine::GameObject* Child(engine::GameObject& parent, const char* name, const glm::vec3& at,
                            const glm::vec3& euler = glm::vec3(0.0f)) {
    engine::GameObject* child = t.Create(name);
    // With false the child takes its place relative to the parent instead of keeping its world
    // pose; the local position and rotation set next then fully define where it stands.
    child->GetTransform().SetParent(&parent.GetTransform(), false);
    child->GetTransform().SetLocalPosition(at);
    child->GetTransform().SetLocalRotation(engine::MathUtils::Euler(euler));
    return child;
  }

  // Places an unparented box collider with its centre and full size in world metres. Tag and layer
  // are parameters because the platform probe selects colliders by both.
  engine::BoxCollider* Box(const glm::vec3& center, const glm::vec3& size, const char* tag,
                           int layer = 0) {
    engine::GameObject* object = t.Create("Box");
    object->SetTag(tag);
    object->SetLayer(layer);
    object->GetTransform().SetPosition(center);
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return box;
  }

  // Frames until `done` holds, at most `limit`; the count, or limit + 1 when it never did.
  template <class Done>
  int FramesUntil(Done done, int limit = 600) {
    // The condition is tested before each frame, so 0 means it held already, with no frame run.
    // Conditions here may also record things, and they are called once per count. On failure limit
    // + 1 frames have run, which is also the value returned; with the default limit that is 601,
    // far from the frame counts the tests expect.
    for (int frame = 0; frame <= limit; ++frame) {
      if (done()) return frame;
      t.Frame();
    }
    return limit + 1;
  }

  // Declared before the world, so it is capturing while the world is built and outlives it on
  // destruction.
  engine::LogCapture log;
  testing_support::TestWorld t;
};

// --- 81-717 -------------------------------------------------------------------------------

// A car with one door pair on each side. Each side's door frame is turned so that its up
// axis runs along the car: +Z on the left, -Z on the right.
class Doors717Test : public DoorsTest {
 protected:
  // Builds the car, its two door frames and the sound source, then lets one frame pass. Both
  // curves are linear, so a leaf's travel is proportional to elapsed time and halfway in time is
  // halfway in distance.
  void SetUp() override {
    car = t.Create("Car");
    engine::GameObject* leftFrame = Child(*car, "FrameLeft", {-1.4f, 2.0f, 0.0f}, {90, 0, 0});
    engine::GameObject* rightFrame = Child(*car, "FrameRight", {1.4f, 2.0f, 0.0f}, {90, 180, 0});
    doors = car->AddComponent<Doors_717>();
    // Both pairs must exist before AddPair fills them through references into the vector.
    doors->_doorPairs.resize(2);
    AddPair(doors->_doorPairs[0], *leftFrame, DoorSide::Left);
    AddPair(doors->_doorPairs[1], *rightFrame, DoorSide::Right);
    doors->_openCurve = engine::FloatCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    doors->_closeCurve = engine::FloatCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    source = car->AddComponent<engine::AudioSource>();
    // Without this the source could start by itself and upset the play counts, which the tests
    // expect to start from zero.
    source->SetPlayOnAwake(false);
    doors->_soundSource = source;
    // The movement lasts 0.3 s less than the clip: 3.3 s of sound give 3 s, or 180 frames, for a
    // full opening or closing.
    doors->_openSound = Clip("open", 3.3);  // 3 s of movement
    doors->_closeSound = Clip("close", 3.3);
    t.Frame();  // Start records the closed leaves
  }

  // Hangs two leaves in a frame, 0.3 m to either side of its centre along the frame's up axis. As
  // that axis runs along the car, the left leaf starts at world z = 0.3 on the left side and at
  // -0.3 on the right side.
  void AddPair(Doors_717::DoorPair& pair, engine::GameObject& frame, DoorSide side) {
    pair.DoorSide = side;
    pair.LeftDoor = &Child(frame, "LeftLeaf", {0.0f, 0.3f, 0.0f})->GetTransform();
    pair.RightDoor = &Child(frame, "RightLeaf", {0.0f, -0.3f, 0.0f})->GetTransform();
  }

  // World z of a leaf's centre.
  float Z(int pair, bool leftLeaf) const {
    // Pair 0 is the left side and pair 1 the right, as filled in SetUp.
    const auto& p = doors->_doorPairs[static_cast<std::size_t>(pair)];
    return (leftLeaf ? p.LeftDoor : p.RightDoor)->GetPosition().z;
  }

  engine::GameObject* car = nullptr;
  Doors_717* doors = nullptr;
  engine::AudioSource* source = nullptr;
};

// Follows a full opening and closing on the right side. Each leaf travels 0.6 m, from 0.3 to 0.9 m
// off the middle. The current state stays Closed for the whole opening and changes only at its
// end, unlike the M110, which reports Moving.
TEST_F(Doors717Test, OpeningSlidesTheCurrentSidesLeavesApartAndReportsOpenAtTheEnd) {
  DoorsJournal journal(*doors);
  doors->SetCurrentSide(DoorSide::Right);
  doors->ChangeState(DoorState::Open);
  doors->ChangeState(DoorState::Open);  // the same command again starts nothing
  EXPECT_EQ(journal.targetStates, std::vector<DoorState>{DoorState::Open});
  EXPECT_EQ(source->GetPlayCount(), 1);
  EXPECT_EQ(source->GetClip(), doors->_openSound.Get());
  EXPECT_NEAR(source->GetTime(), 0.0, 1e-6);

  // Half of the 180 frames at linear speed gives half of the 0.6 m, so each leaf has gone 0.3 m.
  // The 0.02 m tolerance is about six frames of movement, at 0.6 / 180 m per frame.
  t.Frames(90);  // half of the 3 s
  // The right frame's up axis is -Z: its left leaf goes toward -Z, its right leaf to +Z.
  EXPECT_NEAR(Z(1, true), -0.3f - 0.3f, 0.02f);
  EXPECT_NEAR(Z(1, false), 0.3f + 0.3f, 0.02f);
  EXPECT_NEAR(Z(0, true), 0.3f, 1e-5f);  // the other side stays shut
  EXPECT_EQ(doors->CurrentState(), DoorState::Closed);
  EXPECT_TRUE(journal.currentStates.empty());

  // Counts only the remaining frames: 90 have passed, so about 90 more complete the 3 s.
  EXPECT_NEAR(FramesUntil([&] { return doors->CurrentState() == DoorState::Open; }), 90, 1);
  EXPECT_EQ(journal.currentStates, std::vector<DoorState>{DoorState::Open});
  EXPECT_NEAR(Z(1, true), -0.9f, 1e-4f);
  EXPECT_NEAR(Z(1, false), 0.9f, 1e-4f);
  EXPECT_NEAR(doors->Percent(), 1.0f, 1e-4f);

  // Closing brings back every leaf.
  doors->ChangeState(DoorState::Closed);
  // The closing starts from fully open and so takes the full 180 frames. The state stays Open
  // until then; otherwise the wait would end at once with 0.
  EXPECT_NEAR(FramesUntil([&] { return doors->CurrentState() == DoorState::Closed; }), 180, 1);
  EXPECT_NEAR(Z(1, true), -0.3f, 1e-4f);
  EXPECT_NEAR(Z(1, false), 0.3f, 1e-4f);
}

// Turns an opening round at half travel. The closing covers only the distance already opened, so
// it needs about 90 frames instead of 180, and its sound starts at the matching point rather than
// from the beginning.
TEST_F(Doors717Test, ClosingHalfwayReversesFromWhereTheLeavesStandInHalfTheTime) {
  DoorsJournal journal(*doors);
  doors->SetCurrentSide(DoorSide::Left);
  doors->ChangeState(DoorState::Open);
  t.Frames(90);
  const float halfOpen = Z(0, true);
  ASSERT_NEAR(halfOpen, 0.6f, 0.02f);

  doors->ChangeState(DoorState::Closed);
  EXPECT_NEAR(doors->Percent(), 0.5f, 0.02f);
  // The second half of the closing sound.
  EXPECT_EQ(source->GetClip(), doors->_closeSound.Get());
  // The offset is taken over the whole clip, not over the 3 s of movement: half of 3.3 s is 1.65
  // s.
  EXPECT_NEAR(source->GetTime(), 3.3 * 0.5, 0.07);
  t.Frame();
  EXPECT_LT(Z(0, true), halfOpen);  // straight back, no jump

  // CurrentState reads Closed throughout, because the opening never got to its end. Waiting for
  // that value would return immediately, so the wait watches the journal for the event, which is
  // raised at the end of the closing even though the value was Closed before.
  std::vector<DoorState> seen;
  const int frames = FramesUntil([&] {
    seen.push_back(doors->CurrentState());
    return !journal.currentStates.empty();
  });
  // The extra one is the frame already run above for the check that the leaf moves back.
  EXPECT_NEAR(frames + 1, 90, 3);  // about half of the full 3 s
  EXPECT_NEAR(Z(0, true), 0.3f, 1e-4f);
  EXPECT_EQ(journal.currentStates, std::vector<DoorState>{DoorState::Closed});
  EXPECT_EQ(journal.targetStates, (std::vector<DoorState>{DoorState::Open, DoorState::Closed}));
  for (DoorState state : seen) EXPECT_EQ(state, DoorState::Closed);
}

// One sound setup with the opening time and play count it should give. A 1.3 s clip leaves 1 s of
// movement, so 60 frames.
struct SoundCase {
  const char* name;
  double clipSeconds;  // 0: no clip
  bool sourceEnabled;
  int framesToOpen;
  int plays;
};

// Inherits the complete 81-717 car; the test replaces the opening clip and the source's enabled
// flag after SetUp and before the command.
class Doors717SoundTest : public Doors717Test, public ::testing::WithParamInterface<SoundCase> {};

// The duration comes from the clip's length and not from playback, so a disabled source gives the
// same 60 frames with 0 plays. The leaves must reach 0.9 m in every case, and neither a missing
// clip nor a disabled source may write to the log.
TEST_P(Doors717SoundTest, TheOpeningSoundSetsTheTimeWhetherOrNotItPlays) {
  const SoundCase& c = GetParam();
  doors->_openSound =
      c.clipSeconds > 0.0 ? Clip("open", c.clipSeconds) : engine::AssetRef<engine::AudioClip>();
  source->SetEnabled(c.sourceEnabled);
  doors->SetCurrentSide(DoorSide::Left);
  doors->ChangeState(DoorState::Open);
  const int frames = FramesUntil([&] { return doors->CurrentState() == DoorState::Open; });
  EXPECT_NEAR(frames, c.framesToOpen, 1);
  EXPECT_EQ(source->GetPlayCount(), c.plays);
  EXPECT_NEAR(Z(0, true), 0.9f, 1e-4f);
  EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
}

// The case name becomes the test's suffix, so it has to be unique in the list and made of letters
// and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Sources, Doors717SoundTest,
    ::testing::Values(SoundCase{"Playing", 1.3, true, 60, 1},
                      SoundCase{"DisabledSource", 1.3, false, 60, 0},
                      // Without a clip there is no time to move: the leaves jump.
                      SoundCase{"NoClip", 0.0, true, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- M110 ---------------------------------------------------------------------------------

class DoorsM110Test : public DoorsTest {
 protected:
  // Builds a car with two lamps, an animator and a sound source, and no clips. The controller has
  // the three parameters the doors drive but only a single state, so the tests read the parameters
  // rather than any moving door. The parameter names have to match those the doors use.
  void SetUp() override {
    car = t.Create("Car");
    leftLamp = Child(*car, "LeftLamp", {-1.4f, 2.5f, 0.0f});
    rightLamp = Child(*car, "RightLamp", {1.4f, 2.5f, 0.0f});
    animator = car->AddComponent<engine::Animator>();
    engine::AnimatorController controller;
    controller.AddParameter("speed", engine::AnimatorParameterType::Float)
        .AddParameter("doors_side", engine::AnimatorParameterType::Int)
        .AddParameter("doors_open", engine::AnimatorParameterType::Bool)
        .AddState("Closed");
    animator->SetController(controller);
    source = car->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    doors = car->AddComponent<Doors_M110>();
    doors->_trainAnimator = animator;
    doors->_leftDoorsLamp = leftLamp;
    doors->_rightDoorsLamp = rightLamp;
    doors->_soundSource = source;
    t.Frame();
  }

  engine::GameObject* car = nullptr;
  engine::GameObject* leftLamp = nullptr;
  engine::GameObject* rightLamp = nullptr;
  engine::Animator* animator = nullptr;
  engine::AudioSource* source = nullptr;
  Doors_M110* doors = nullptr;
};

// One combination of sound length and opening time. The animation starts at the clip length minus
// the opening time, but not before 0, and the state settles at start + opening time + 0.5 s. With
// a 4 s clip and 3 s of opening that is 1 s and 4.5 s; with a 2 s clip the start is 0 and the end
// 3.5 s.
struct M110Timing {
  const char* name;
  double clipSeconds;  // 0: no clip
  float openTime;
  float animationStart;  // seconds after the command
  float openAt;          // seconds after the command
};

class DoorsM110TimingTest : public DoorsM110Test,
                            public ::testing::WithParamInterface<M110Timing> {};

// Measures the two phases of an opening separately: from the command until doors_open is set, then
// on until the state is Open. The state is Moving from the command itself, so it covers the lead
// of the sound too.
TEST_P(DoorsM110TimingTest, TheSoundLeadsTheAnimationAndTheStateSettlesHalfASecondAfter) {
  const M110Timing& c = GetParam();
  doors->_openSound =
      c.clipSeconds > 0.0 ? Clip("open", c.clipSeconds) : engine::AssetRef<engine::AudioClip>();
  doors->_doorsOpenTime = c.openTime;
  DoorsJournal journal(*doors);
  doors->SetCurrentSide(DoorSide::Right);
  doors->ChangeState(DoorState::Open);
  EXPECT_EQ(doors->CurrentState(), DoorState::Moving);
  EXPECT_EQ(source->IsPlaying(), c.clipSeconds > 0.0);

  const int animationFrames = FramesUntil([&] { return animator->GetBool("doors_open"); });
  EXPECT_NEAR(animationFrames * kFrame, c.animationStart, 1.5f * kFrame);
  // The animation speed is the inverse of the opening time, so 3 s gives a third of normal speed.
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.0f / c.openTime);
  EXPECT_EQ(animator->GetInteger("doors_side"), 1);
  EXPECT_EQ(doors->CurrentState(), DoorState::Moving);

  // Counting resumes where the first wait stopped, so the two counts are added to get the time
  // since the command.
  const int openFrames = FramesUntil([&] { return doors->CurrentState() == DoorState::Open; });
  // Each of the two frame-counted waits may take one frame more from rounding.
  EXPECT_NEAR((animationFrames + openFrames) * kFrame, c.openAt, 2.5f * kFrame);
  EXPECT_EQ(journal.currentStates, (std::vector<DoorState>{DoorState::Moving, DoorState::Open}));
  EXPECT_EQ(journal.targetStates, std::vector<DoorState>{DoorState::Open});
}

INSTANTIATE_TEST_SUITE_P(Sounds, DoorsM110TimingTest,
                         ::testing::Values(M110Timing{"LongSound", 4.0, 3.0f, 1.0f, 4.5f},
                                           M110Timing{"ShortSound", 2.0, 3.0f, 0.0f, 3.5f},
                                           M110Timing{"NoSound", 0.0, 2.0f, 0.0f, 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether anything draws the world: undrawn, the door animator stands still while the
// doors still move in their time and its parameters still follow them.
class DoorsM110DrawnTest : public DoorsM110Test, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Has to come before the base setup, whose last step runs a frame. The test looks at IsResting
    // before running any frame of its own, so that first frame must already have seen the setting.
    t.world.GetService<engine::RenderSystem>().SetRenderingEnabled(GetParam());
    DoorsM110Test::SetUp();
  }
};

// No clip is set, so an opening of 1 s ends after 1.5 s, drawn or not: the doors' timing does not
// hang on the animator's progress. The resting animator still accepts parameters and stays
// enabled, so resting and disabled are separate states.
TEST_P(DoorsM110DrawnTest, TheAnimatorRunsOnlyWhenDrawnAndTheDoorsKeepTheirTime) {
  const bool drawn = GetParam();
  doors->_doorsOpenTime = 1.0f;
  EXPECT_EQ(animator->IsResting(), !drawn);
  doors->ChangeState(DoorState::Open);
  const int frames = FramesUntil([&] { return doors->CurrentState() == DoorState::Open; });
  EXPECT_NEAR(frames * kFrame, 1.5f, 1.5f * kFrame);
  EXPECT_TRUE(animator->GetBool("doors_open"));
  EXPECT_TRUE(animator->IsEnabled());
  EXPECT_EQ(animator->IsResting(), !drawn);
}

INSTANTIATE_TEST_SUITE_P(Rendering, DoorsM110DrawnTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Drawn" : "Undrawn"; });

// Checks both sides in turn on the same car. An opening must put out both lamps, a closing must
// light the lamp of the current side alone, and that lamp must be out once the state is Closed.
TEST_F(DoorsM110Test, TheDoorSideLampIsLitThroughAClosingOnly) {
  doors->_doorsOpenTime = 1.0f;
  doors->_doorsCloseTime = 1.0f;
  for (DoorSide side : {DoorSide::Left, DoorSide::Right}) {
    SCOPED_TRACE(Kovrail::ToString(side));
    engine::GameObject* lamp = side == DoorSide::Right ? rightLamp : leftLamp;
    engine::GameObject* other = side == DoorSide::Right ? leftLamp : rightLamp;
    lamp->SetActive(true);  // whatever was lit goes out when a movement starts
    other->SetActive(true);
    doors->SetCurrentSide(side);

    doors->ChangeState(DoorState::Open);
    bool lampDuringOpening = false;
    // The first look comes before any frame, so both lamps have to be out by the time ChangeState
    // returns, although they were switched on just above.
    FramesUntil([&] {
      lampDuringOpening |= lamp->IsActiveSelf() || other->IsActiveSelf();
      return doors->CurrentState() == DoorState::Open;
    });
    EXPECT_FALSE(lampDuringOpening);

    doors->ChangeState(DoorState::Closed);
    bool litThroughout = true;
    bool otherLit = false;
    FramesUntil([&] {
      // Leaves before reading the lamps once the doors are closed, because the lamp is out by then
      // and would spoil litThroughout. The first pass, before any frame, also requires the lamp to
      // be lit as soon as the command returns.
      if (doors->CurrentState() == DoorState::Closed) return true;
      litThroughout &= lamp->IsActiveSelf();
      otherLit |= other->IsActiveSelf();
      return false;
    });
    EXPECT_TRUE(litThroughout);
    EXPECT_FALSE(otherLit);
    EXPECT_FALSE(lamp->IsActiveSelf());
  }
}

// An M110 does not ignore a command equal to the last one, as the 81-717 does. Each command raises
// its own target event, its own Moving and its own Open, and a second one in the same direction
// does not cancel the first.
TEST_F(DoorsM110Test, ARepeatedCommandRunsASecondMovementThatReportsAgain) {
  doors->_doorsOpenTime = 1.0f;
  DoorsJournal journal(*doors);
  doors->ChangeState(DoorState::Open);
  t.Frames(30);
  doors->ChangeState(DoorState::Open);
  EXPECT_EQ(journal.targetStates, (std::vector<DoorState>{DoorState::Open, DoorState::Open}));
  EXPECT_EQ(journal.currentStates, (std::vector<DoorState>{DoorState::Moving, DoorState::Moving}));

  // The first finishes 1.5 s after its command, the second half a second later.
  const int first = FramesUntil([&] { return journal.currentStates.size() == 3; });
  // Thirty frames had passed before the count began, so about 60 more bring the first movement to
  // its 1.5 s.
  EXPECT_NEAR((30 + first) * kFrame, 1.5f, 1.5f * kFrame);
  const int second = FramesUntil([&] { return journal.currentStates.size() == 4; });
  // The second command came 0.5 s after the first, so its end follows by the same 0.5 s.
  EXPECT_NEAR(second * kFrame, 0.5f, 1.5f * kFrame);
  EXPECT_EQ(journal.currentStates, (std::vector<DoorState>{DoorState::Moving, DoorState::Moving,
                                                           DoorState::Open, DoorState::Open}));
}

// Reverses an opening after 0.5 s, while its sound still leads and the animation has not begun.
// The overtaken movement must then neither set doors_open nor raise a state.
TEST_F(DoorsM110Test, ANewerCommandLeavesTheOutdatedMovementWithoutEffect) {
  doors->_openSound = Clip("open", 4.0);  // the animation would start after 1 s
  doors->_closeSound = Clip("close", 1.0);
  doors->_doorsCloseTime = 1.0f;
  DoorsJournal journal(*doors);
  doors->ChangeState(DoorState::Open);
  t.Frames(30);
  doors->ChangeState(DoorState::Closed);
  EXPECT_EQ(source->GetClip(), doors->_closeSound.Get());

  // The third entry is the Closed event, after the two Moving ones. The closing clip is as long as
  // the closing time, so there is no lead and the end comes after 1 + 0.5 s. By then about 2 s
  // have passed since the opening command, well beyond the 1 s at which its animation would have
  // started.
  const int frames = FramesUntil([&] { return journal.currentStates.size() == 3; });
  EXPECT_NEAR(frames * kFrame, 1.5f, 1.5f * kFrame);
  EXPECT_EQ(journal.currentStates,
            (std::vector<DoorState>{DoorState::Moving, DoorState::Moving, DoorState::Closed}));
  EXPECT_FALSE(animator->GetBool("doors_open"));  // the opening never reached the animation
  t.Frames(120);
  EXPECT_EQ(journal.currentStates.size(), 3u);
  // One play for each command; the abandoned opening adds none.
  EXPECT_EQ(source->GetPlayCount(), 2);
}

// Both movements share one audio source. When the overtaken opening ends early, it must leave the
// source alone, as the closing clip is already on it. The 4 s closing clip is long enough that it
// cannot have run out by itself within two frames.
TEST_F(DoorsM110Test, TheOutdatedMovementDoesNotCutTheNewerSound) {
  doors->_openSound = Clip("open", 4.0);
  doors->_closeSound = Clip("close", 4.0);
  doors->ChangeState(DoorState::Open);
  t.Frame();
  doors->ChangeState(DoorState::Closed);
  t.Frames(2);  // the opening has given up by now
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->GetClip(), doors->_closeSound.Get());
}

// --- openings at a platform ----------------------------------------------------------------

// Four openings on each side of a car along +Z, at z = -6, -2, 2, 6, 1.2 m up and 1.5 m out.
class EntrancesTest : public DoorsTest {
 protected:
  // Builds a car with the given door type and fills its opening lists before the first frame.
  // Without rightOpenings the right list stays empty. The meaning of entranceSize depends on the
  // type: a radius for the 81-717, a diameter for the M110.
  template <class Doors>
  Doors* MakeDoors(float entranceSize, bool rightOpenings = true) {
    engine::GameObject* car = t.Create("Car");
    auto* doors = car->AddComponent<Doors>();
    for (float z : {-6.0f, -2.0f, 2.0f, 6.0f}) {
      doors->_leftEntrances.emplace_back(&Child(*car, "Left", {-1.5f, 1.2f, z})->GetTransform());
      if (rightOpenings)
        doors->_rightEntrances.emplace_back(&Child(*car, "Right", {1.5f, 1.2f, z})->GetTransform());
    }
    doors->_entranceSize = entranceSize;
    t.Frame();  // Start
    return doors;
  }

  // A platform along the left side whose edge stands `gap` metres beyond the openings,
  // from z0 to z1, its top level with them.
  engine::BoxCollider* LeftPlatform(float gap, float z0, float z1, const char* tag = "Platform",
                                    int layer = 0) {
    // The box is 4 m wide and centred 2 m beyond the edge, so its near face lies exactly on it. A
    // gap of 0.2 puts the edge at x = -1.7 and the centre at -3.7. With its top at 1.2 m, level
    // with the openings, the distance to an opening beside it is the gap itself.
    const float edge = -1.5f - gap;
    return Box({edge - 2.0f, 0.6f, (z0 + z1) * 0.5f}, {4.0f, 1.2f, z1 - z0}, tag, layer);
  }

  // Turns openings into world z values in the order returned, so a comparison checks both which
  // openings were found and their order.
  static std::vector<float> ZOf(const std::vector<engine::Transform*>& openings) {
    std::vector<float> z;
    for (engine::Transform* opening : openings) z.push_back(opening->GetPosition().z);
    return z;
  }
};

// An opening counts when its probe touches a collider tagged Platform. The platform ends at z = 0,
// which leaves the openings at 2 and 6 out of reach of a 0.5 m probe, and the untagged wall beside
// them does not make up for it.
TEST_F(EntrancesTest, OnlyOpeningsOnThatSideTouchingAPlatformCount) {
  auto* doors = MakeDoors<Doors_717>(0.5f);
  EXPECT_FALSE(doors->IsAllEntrancesAvailable());            // never asked
  LeftPlatform(0.2f, -8.0f, 0.0f);                           // half the car
  LeftPlatform(0.2f, 0.0f, 8.0f, "Untagged");                // a wall, not a platform
  Box({1.5f, 3.0f, 0.0f}, {0.5f, 0.5f, 20.0f}, "Untagged");  // above the right openings

  EXPECT_EQ(ZOf(doors->GetEntrances(DoorSide::Left)), (std::vector<float>{-6.0f, -2.0f}));
  EXPECT_FALSE(doors->IsAllEntrancesAvailable());
  EXPECT_TRUE(doors->GetEntrances(DoorSide::Right).empty());
  doors->SetCurrentSide(DoorSide::Right);
  EXPECT_FALSE(doors->IsAllEntrancesAvailable());

  // Added without running a frame, so the next query has to notice the new collider instead of
  // repeating the earlier answer.
  LeftPlatform(0.2f, 0.0f, 8.0f);  // the platform now runs the whole car
  doors->SetCurrentSide(DoorSide::Left);
  EXPECT_EQ(doors->GetEntrances(DoorSide::Left).size(), 4u);
  EXPECT_TRUE(doors->IsAllEntrancesAvailable());
}

// Asked again within one frame, the doors answer from the last probe unless something the
// answer depends on changed in between.
TEST_F(EntrancesTest, WithinAFrameTheAnswerFollowsMovesOfTheCarAndChangesOfTheProbe) {
  // No frame runs after this call, so every query below falls within the same frame and a stale
  // answer would show up at once.
  auto* doors = MakeDoors<Doors_717>(0.5f);
  LeftPlatform(0.2f, -8.0f, 0.0f);
  engine::Transform& car = doors->GetTransform();
  EXPECT_EQ(ZOf(doors->GetEntrances(DoorSide::Left)), (std::vector<float>{-6.0f, -2.0f}));
  EXPECT_EQ(ZOf(doors->GetEntrances(DoorSide::Left)), (std::vector<float>{-6.0f, -2.0f}));

  // The openings now stand at z = 2, 6, 10 and 14, all at least 2 m past the platform's end at 0.
  car.SetPosition({0.0f, 0.0f, 8.0f});  // the car moves on past the platform's end
  EXPECT_TRUE(doors->GetEntrances(DoorSide::Left).empty());
  // Openings at -5, -1, 3 and 7: the first two are beside the platform again.
  car.SetPosition({0.0f, 0.0f, 1.0f});  // back so that two openings reach it again
  EXPECT_EQ(ZOf(doors->GetEntrances(DoorSide::Left)), (std::vector<float>{-5.0f, -1.0f}));

  // A radius of 0.05 m cannot bridge the 0.2 m gap, while the 0.25 m set afterwards can.
  doors->_entranceSize = 0.05f;  // too small a probe to reach the platform's edge
  EXPECT_TRUE(doors->GetEntrances(DoorSide::Left).empty());
  doors->_entranceSize = 0.25f;
  // The platform is on layer 0, so a mask of layer 3 alone hides it although the probe is large
  // enough.
  doors->_layerMask = engine::LayerMask::FromLayer(3);
  EXPECT_TRUE(doors->GetEntrances(DoorSide::Left).empty());
  doors->_layerMask = engine::LayerMask::All();
  EXPECT_EQ(doors->GetEntrances(DoorSide::Left).size(), 2u);

  // This removes the opening at world z = 7, which was not in the answer, so the result stays the
  // same.
  doors->_leftEntrances.pop_back();  // an opening taken away
  EXPECT_EQ(ZOf(doors->GetEntrances(DoorSide::Left)), (std::vector<float>{-5.0f, -1.0f}));
  // Index 1 is the opening at world z = -1, which was in the answer, so only -5 remains.
  doors->_leftEntrances.erase(doors->_leftEntrances.begin() + 1);
  EXPECT_EQ(ZOf(doors->GetEntrances(DoorSide::Left)), (std::vector<float>{-5.0f}));
}

// With no openings on the current side none can be missing, so the result is true even though the
// list is empty. On a side that has openings, the same empty list means false.
TEST_F(EntrancesTest, ASideWithoutOpeningsHasAllOfThemAvailable) {
  auto* doors = MakeDoors<Doors_M110>(1.0f, false);
  doors->SetCurrentSide(DoorSide::Right);
  EXPECT_TRUE(doors->GetEntrances(DoorSide::Right).empty());
  EXPECT_TRUE(doors->IsAllEntrancesAvailable());
}

// One probe setup and whether it should reach the platform. The reach is entranceSize for the
// 81-717 and half of it for the M110: with size 1 and a gap of 0.8 m the first reaches and the
// second, at 0.5 m, does not.
struct ProbeCase {
  const char* name;
  bool m110;
  float entranceSize;
  float gap;  // metres from the openings to the platform edge
  int platformLayer;
  bool found;
};

class ProbeTest : public EntrancesTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, TheProbeReachesAsFarAsItsSizeOnTheMaskedLayers) {
  const ProbeCase& c = GetParam();
  // The two branches yield different pointer types, so one is cast to the base class to give the
  // conditional a common type.
  TrainDoors* doors = c.m110 ? static_cast<TrainDoors*>(MakeDoors<Doors_M110>(c.entranceSize))
                             : MakeDoors<Doors_717>(c.entranceSize);
  doors->_layerMask = engine::LayerMask::FromLayer(0) | engine::LayerMask::FromLayer(5);
  LeftPlatform(c.gap, -8.0f, 8.0f, "Platform", c.platformLayer);
  // The platform runs from -8 to 8, past every opening, so the four share the same distance and
  // the result is all or none.
  EXPECT_EQ(doors->GetEntrances(DoorSide::Left).size(), c.found ? 4u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Probes, ProbeTest,
                         ::testing::Values(
                             // The 81-717 takes its size as the radius, the M110 as the diameter.
                             ProbeCase{"RadiusReaches", false, 1.0f, 0.8f, 0, true},
                             ProbeCase{"DiameterFallsShort", true, 1.0f, 0.8f, 0, false},
                             ProbeCase{"DiameterReaches", true, 1.0f, 0.4f, 0, true},
                             ProbeCase{"OtherMaskedLayer", false, 1.0f, 0.4f, 5, true},
                             ProbeCase{"LayerOutsideTheMask", false, 1.0f, 0.4f, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- head lights -----------------------------------------------------------------------------

TEST(Mask717Test, TheSwitchShowsAndHidesTheLights) {
  // No frame is run in this test, so the switch has to take effect within the call itself.
  testing_support::TestWorld t;
  engine::GameObject* lights = t.Create("HeadLights");
  lights->SetActive(false);
  auto* mask = t.Create("Mask")->AddComponent<Kovrail::Mask717>();
  mask->_headLight = lights;
  // The calls go through the interface, so the test covers the switch as a caller that knows only
  // IHeadLight would use it.
  Kovrail::IHeadLight& headLight = *mask;
  headLight.ChangeState(true);
  EXPECT_TRUE(lights->IsActiveSelf());
  headLight.ChangeState(false);
  EXPECT_FALSE(lights->IsActiveSelf());
}

}  // namespace
