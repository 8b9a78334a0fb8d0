/*
 * Checks how a cab's lever follows the train's controller: a turning lever with a click for each
 * position, and a sliding one. The fixture builds the train, wagon and lever; a test then calls
 * Spawn, adds the visual with AddLever, fills its fields and runs one step before moving the
 * controller. Move raises the change event directly, and the lever's pose and the source's
 * one-shot count are read straight after it without another frame. Failures are checked through
 * the log and the enabled flag.
 */
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtils.h"
#include "game/systems/Controller_717.h"
#include "game/systems/Controller_M110.h"
#include "game/train/HeadWagon.h"
#include "tests/game/systems/SystemsTestTrain.h"

namespace Kovrail::testing {
namespace {

using Systems::testing::FakeController;
using Systems::testing::TrainRig;

// The clip holds 50 zero samples, so it is silent; tests count how often it is played.
engine::AssetRef<engine::AudioClip> Click(const char* name) {
  return {std::make_shared<engine::AudioClip>(name, 1, 1000, std::vector<std::int16_t>(50)),
          std::string("sounds/") + name + ".wav"};
}

// A train root with a controller, one head wagon and a lever object under the wagon.
class ControllerLeverTest : public ::testing::Test {
 protected:
  // The wagon is not linked to the train yet: that is Spawn's job, and the last test relies on its
  // absence. The lever's Y and Z are non-zero so that a slide that reset them would be noticed.
  void SetUp() override {
    controller = rig.Add<FakeController>();
    engine::GameObject* wagonObject = rig.world.Create("Head");
    wagon = wagonObject->AddComponent<HeadWagon>();
    lever = rig.world.Create("Lever");
    lever->GetTransform().SetParent(&wagonObject->GetTransform(), false);
    lever->GetTransform().SetLocalPosition({0.0f, 0.2f, 0.3f});
    source = lever->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
  }

  // Links the wagon to the train and enables its cab, as the spawner does.
  void Spawn(bool activeCab = true) {
    rig.Init();
    wagon->Initialize(rig.train, nullptr);
    if (activeCab)
      wagon->EnableCabine();
    else
      wagon->DisableCabine();
  }

  // The lever object carries the visual and is also the part it moves. Fields filled after this
  // call must be set before the first step.
  template <class T>
  T* AddLever() {
    T* visual = lever->AddComponent<T>();
    visual->_ControllerObject = &lever->GetTransform();
    visual->_ControllerSource = source;
    return visual;
  }

  // The position is stored before the event is raised, so a handler sees the same new value in the
  // controller and in the event.
  void Move(int from, int to) {
    controller->position = to;
    controller->changed.Raise(from, to);
  }

  TrainRig rig;
  FakeController* controller = nullptr;
  HeadWagon* wagon = nullptr;
  engine::GameObject* lever = nullptr;
  engine::AudioSource* source = nullptr;
};

// The angle from the identity has no sign: a lever at -66° reads 66.
float LeverAngle(const engine::GameObject* lever) {
  return engine::MathUtils::Angle(lever->GetTransform().GetLocalRotation(),
                                  engine::MathUtils::Identity());
}

TEST_F(ControllerLeverTest, The717LeverTurnsAndClicksForEachPositionInTheActiveCab) {
  Spawn();
  auto* visual = AddLever<Controller_717>();
  // Seven entries for positions -3 to 3, so the index is position + 3: position 2 takes entry 5,
  // 44°, and -3 takes entry 0, -66°.
  visual->_Rotations = {-66, -44, -22, 0, 22, 44, 66};
  for (const char* name : {"t2", "t1a", "t1", "zero", "x1", "x2", "x3"})
    visual->_Sounds.push_back(Click(name));
  rig.Steps(1);

  Move(0, 2);
  const glm::quat expected = engine::MathUtils::Euler(44.0f, 0.0f, 0.0f);
  EXPECT_TRUE(engine::MathUtils::Approximately(lever->GetTransform().GetLocalRotation(), expected));
  EXPECT_EQ(source->GetOneShotCount(), 1);
  Move(2, -3);
  EXPECT_TRUE(engine::MathUtils::Approximately(lever->GetTransform().GetLocalRotation(),
                                               engine::MathUtils::Euler(-66.0f, 0.0f, 0.0f)));
  EXPECT_EQ(source->GetOneShotCount(), 2);

  // With the cab off, position 1 would have meant 22° and a third click; neither may happen.
  wagon->DisableCabine();
  Move(-3, 1);
  EXPECT_NEAR(LeverAngle(lever), 66.0f, 0.01f);  // the rear cab's lever stays put
  EXPECT_EQ(source->GetOneShotCount(), 2);
}

TEST_F(ControllerLeverTest, MissingSourceOrClipIsReportedAndTheLeverStillMoves) {
  Spawn();
  auto* visual = AddLever<Controller_717>();
  visual->_Rotations = {-66, -44, -22, 0, 22, 44, 66};
  // Only position -3 has a clip. Moving to 1 therefore hits an empty one, while the later move to
  // -3 has its clip and lacks just the source, so each error is caused alone.
  visual->_Sounds = {Click("t2"), {}, {}, {}, {}, {}, {}};
  rig.Steps(1);

  engine::LogCapture capture;
  Move(0, 1);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Controller clip is null!"));
  EXPECT_NEAR(LeverAngle(lever), 22.0f, 0.01f);

  visual->_ControllerSource = nullptr;
  capture.Clear();
  Move(1, -3);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Controller Audio Source isn't defined!"));
  EXPECT_NEAR(LeverAngle(lever), 66.0f, 0.01f);
  EXPECT_EQ(source->GetOneShotCount(), 0);
}

// The lever slides in proportion to the position, with the full distance at 10: position 5 gives
// 0.045, and 14 is held at 0.09. No clips are set, so no sound is expected.
TEST_F(ControllerLeverTest, TheM110LeverSlidesBetweenItsEndsKeepingYAndZ) {
  Spawn();
  auto* visual = AddLever<Controller_M110>();
  visual->_maxForwardDistance = 0.09f;
  visual->_maxBackwardDistance = -0.09f;
  rig.Steps(1);

  const struct {
    int position;
    float x;
  } cases[] = {{10, 0.09f}, {-10, -0.09f}, {0, 0.0f}, {5, 0.045f}, {14, 0.09f}};
  for (const auto& c : cases) {
    Move(0, c.position);
    const glm::vec3 local = lever->GetTransform().GetLocalPosition();
    EXPECT_NEAR(local.x, c.x, 1e-6f) << c.position;
    EXPECT_FLOAT_EQ(local.y, 0.2f);
    EXPECT_FLOAT_EQ(local.z, 0.3f);
  }
  EXPECT_EQ(source->GetOneShotCount(), 0);
}

// The two levers fail at different steps: the loose one has no wagon above it, the other has a
// wagon that Spawn never linked. Neither may leave a handler on the controller's event.
TEST_F(ControllerLeverTest, LeverWithoutWagonOrControllerDisablesItself) {
  engine::LogCapture capture;
  auto* orphan = rig.world.Create("Loose lever")->AddComponent<Controller_717>();
  // The wagon was never linked to a train, so there is no controller to follow.
  auto* unlinked = AddLever<Controller_717>();
  rig.Steps(1);
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error, "Can't find wagon in parent, disabling..."));
  EXPECT_FALSE(orphan->Behaviour::IsEnabled());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Can't find controller, disabling..."));
  EXPECT_FALSE(unlinked->Behaviour::IsEnabled());
  EXPECT_EQ(controller->changed.SubscriberCount(), 0u);
}

}  // namespace
}  // namespace Kovrail::testing
