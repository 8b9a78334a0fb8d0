/*
 * Builds small simulated worlds and checks how the cab camera, the walking figure, the mirrors and
 * the footstep sounds react to input, settings and motion. A typical test creates game objects,
 * wires the component fields by hand, sets an axis, a key or a speed, steps frames, and then
 * compares angles or positions with values worked out from rates and times. The fixture supplies
 * one world and its input service, while tests that compare frame rates or rendering modes build a
 * fresh world per case. Settings and the time scale are static and outlive a world, so whoever
 * changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/math/MathUtils.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/frontend/Settings.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/world/FPPlayer.h"
#include "game/world/LookInput.h"
#include "game/world/MirrorReflection.h"
#include "game/world/PlayerFootsteps.h"
#include "game/world/PultCameras.h"
#include "game/world/TrainCamera.h"
#include "game/world/TrainCameraManager.h"
#include "game/world/TrainMirror.h"
#include "tests/support/TestWorld.h"

namespace {

// A train that only gains speed at a set rate, so the camera sees a clean acceleration.
class AcceleratingTrain : public Kovrail::BaseTrain {
 public:
  float Rate = 0.0f;  // speed units per second
  // Speed follows the frame's delta time, so a Rate of 1 held for 30 seconds of game time adds 30
  // speed units.
  void Update() override { Speed += Rate * engine::Time::DeltaTime(); }
  // The remaining overrides do nothing, which leaves Update as the one place here that changes
  // Speed.
  void FixedUpdate() override {}
  void ChangeDoorsState() override {}
  void EnableCabineLight() override {}
  void EnablePultLight() override {}
  void EnableHeadLight() override {}
  void PlayAnnouncer() override {}
  void SetHorn(bool) override {}
  Kovrail::HeadWagon* GetHead() override { return nullptr; }
  bool CanExit() override { return true; }
};

// Fixture with one world per test. The input reference is initialised from t, so t has to stay
// declared above it.
struct CamerasTest : ::testing::Test {
  // Mirrors are switched on both before and after a test, because the setting is static and one
  // test turns it off midway.
  void SetUp() override { Kovrail::Settings::SetMirrorsEnabled(true); }
  void TearDown() override { Kovrail::Settings::SetMirrorsEnabled(true); }

  testing_support::TestWorld t;
  engine::InputSystem& input = t.world.GetService<engine::InputSystem>();
};

// Puts an unrotated eye point at height 2 and z = 10 and hangs a cab camera on it; the sway test
// relies on that z. The train may be null, as the tests that only look around pass it. The objects
// belong to the world passed in, so the returned reference must not outlive it.
Kovrail::TrainCamera& MakeCabCamera(testing_support::TestWorld& t, Kovrail::BaseTrain* train) {
  engine::GameObject* eye = t.Create("Eye");
  eye->GetTransform().SetPosition({0.0f, 2.0f, 10.0f});
  auto* camera = t.Create("CabCamera")->AddComponent<Kovrail::TrainCamera>();
  camera->CameraTarget = &eye->GetTransform();
  camera->Train = train;
  return *camera;
}

TEST_F(CamerasTest, LookStopsAtTheLimitsAndTheReturnButtonCentresIt) {
  Kovrail::TrainCamera& camera = MakeCabCamera(t, nullptr);
  camera.MinX = -90.0f;
  camera.MaxX = 90.0f;
  camera.ReturnTime = 0.5f;
  input.RegisterVirtualAxis("Mouse X");
  input.RegisterVirtualAxis("Mouse Y");
  // Both axes are held at full deflection for 120 frames, two seconds, long enough to run into the
  // limits; yaw must end at MaxX and pitch at MinY.
  input.SetAxis("Mouse X", 1.0f);
  input.SetAxis("Mouse Y", -1.0f);
  t.Frames(120);
  EXPECT_FLOAT_EQ(camera.CameraX, 90.0f);
  EXPECT_FLOAT_EQ(camera.CameraY, camera.MinY);

  // The axes go back to zero first, so that nothing keeps turning the view while it is being
  // centred.
  input.SetAxis("Mouse X", 0.0f);
  input.SetAxis("Mouse Y", 0.0f);
  input.State().SetKey("r", true);  // the default binding of "ReturnCamera"
  t.Frames(2);
  // Two frames into a half-second return the yaw must still be on its way; a view that snapped to
  // the centre would fail here.
  EXPECT_GT(camera.CameraX, 0.0f);
  t.Frames(30);  // 0.5 s
  EXPECT_NEAR(camera.CameraX, 0.0f, 1e-3f);
  EXPECT_NEAR(camera.CameraY, 0.0f, 1e-3f);
}

TEST_F(CamerasTest, AccelerationPushesTheViewBackAndItSettlesAtConstantSpeed) {
  auto* train = t.Create("Train")->AddComponent<AcceleratingTrain>();
  train->Rate = 1.0f;
  Kovrail::TrainCamera& camera = MakeCabCamera(t, train);
  // Thirty seconds at 60 frames per second give the smoothed sway time to settle before it is
  // measured.
  t.Frames(60 * 30);
  EXPECT_NEAR(camera.DelayFactor(), 0.3f, 0.02f);
  // Behind the eye point: the eye looks along +Z, so the camera stands at smaller z.
  EXPECT_NEAR(camera.GetTransform().GetPosition().z, 10.0f - camera.DelayFactor(), 1e-4f);

  // The train keeps the speed it has gained; with the acceleration gone, the offset has to fade
  // although the speed is not zero.
  train->Rate = 0.0f;
  t.Frames(60 * 30);
  EXPECT_NEAR(camera.DelayFactor(), 0.0f, 0.01f);

  // The sway reads acceleration on the game's clock: the same rate pushes the view as far
  // back when game time runs slower than the frames (a capture on a fixed clock).
  engine::Time::SetTimeScale(0.5f);
  train->Rate = 1.0f;
  // Twice as many frames as before: 3600 frames at half time scale are again 30 seconds of game
  // time.
  t.Frames(60 * 60);
  EXPECT_NEAR(camera.DelayFactor(), 0.3f, 0.02f);
  // The time scale is static, so it is restored for the tests that follow. A failed EXPECT does
  // not leave the test, so this line is still reached.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(CamerasTest, CameraButtonCyclesThroughTheCabCameras) {
  auto* manager = t.Create("Head")->AddComponent<TrainCameraManager>();
  std::vector<engine::GameObject*> cameras;
  for (int i = 0; i < 3; ++i) {
    cameras.push_back(t.Create("Camera"));
    manager->_cameras.emplace_back(cameras.back());
  }
  // Gives the index of the active camera if exactly one is active, and otherwise a negative number
  // that tells how many are: none gives -1, two give -3, three give -4. A wrong count can
  // therefore never pass for an index.
  auto active = [&] {
    int index = -1, count = 0;
    for (int i = 0; i < 3; ++i)
      if (cameras[i]->IsActiveSelf()) index = i, ++count;
    return count == 1 ? index : -count - 1;
  };
  manager->EnableCamera(0);  // the cab was enabled
  std::vector<int> seen;
  // Four presses on three cameras, so the sequence has to wrap past the last one and go on.
  for (int press = 0; press < 4; ++press) {
    manager->ChangeCamera();
    seen.push_back(active());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  manager->DisableCameras();
  EXPECT_EQ(active(), -1);  // none
}

TEST_F(CamerasTest, MirrorsFollowTheCabAndTheSetting) {
  auto* head = t.Create("Head")->AddComponent<Kovrail::HeadWagon>();
  engine::GameObject* desk = t.Create("Desk");
  desk->GetTransform().SetParent(&head->GetTransform(), false);
  auto* deskCamera = desk->AddComponent<engine::Camera>();
  auto* pult = desk->AddComponent<Kovrail::PultCameras>();
  pult->_cameras.emplace_back(deskCamera);

  engine::GameObject* mirrorObject = t.Create("Mirror");
  mirrorObject->GetTransform().SetParent(&head->GetTransform(), false);
  engine::GameObject* mirrorCamera = t.Create("MirrorCamera");
  mirrorCamera->AddComponent<engine::Camera>();
  auto* mirror = mirrorObject->AddComponent<Kovrail::TrainMirror>();
  mirror->_cameraTransform = &mirrorCamera->GetTransform();
  mirror->_reflectionPlane = &mirrorObject->GetTransform();
  t.Frame();

  // No frame is stepped from here on: the cab and the setting must switch the cameras at once.
  head->SetIsEnabled(true);
  EXPECT_TRUE(deskCamera->IsEnabled());
  EXPECT_TRUE(mirror->IsActive());
  EXPECT_TRUE(mirrorCamera->IsActiveSelf());

  Kovrail::Settings::SetMirrorsEnabled(false);
  EXPECT_FALSE(deskCamera->IsEnabled());
  EXPECT_FALSE(mirrorCamera->IsActiveSelf());

  // The cab is still enabled, so the desk camera has to come back from the setting alone.
  Kovrail::Settings::SetMirrorsEnabled(true);
  EXPECT_TRUE(deskCamera->IsEnabled());
  head->SetIsEnabled(false);  // another cab took over
  EXPECT_FALSE(deskCamera->IsEnabled());
  EXPECT_FALSE(mirrorCamera->IsActiveSelf());
}

// The mirror's camera turns to the reflected view only in a world something draws.
TEST_F(CamerasTest, AMirrorTurnsItsCameraOnlyWhenDrawn) {
  for (const bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "drawn" : "undrawn");
    testing_support::TestWorld w;
    // Set before any object exists, so the components live in a drawn or undrawn world from the
    // start.
    w.world.GetService<engine::RenderSystem>().SetRenderingEnabled(drawn);
    engine::GameObject* viewer = w.Create("Viewer");
    viewer->SetTag(engine::Camera::kMainCameraTag);
    viewer->AddComponent<engine::Camera>();
    auto* head = w.Create("Head")->AddComponent<Kovrail::HeadWagon>();
    engine::GameObject* mirrorObject = w.Create("Mirror");
    mirrorObject->GetTransform().SetParent(&head->GetTransform(), false);
    // The viewer stays at the origin and the mirror at (5, 0, 5) is turned to face -Z. The line of
    // sight (0.707, 0, 0.707) then has its z flipped by the reflection, giving (0.707, 0, -0.707).
    mirrorObject->GetTransform().SetPosition({5.0f, 0.0f, 5.0f});
    mirrorObject->GetTransform().SetRotation(engine::MathUtils::Euler({0.0f, 180.0f, 0.0f}));
    engine::GameObject* mirrorCamera = w.Create("MirrorCamera");
    mirrorCamera->AddComponent<engine::Camera>();
    auto* mirror = mirrorObject->AddComponent<Kovrail::TrainMirror>();
    mirror->_cameraTransform = &mirrorCamera->GetTransform();
    mirror->_reflectionPlane = &mirrorObject->GetTransform();
    w.Frame();
    head->SetIsEnabled(true);
    w.Frame();

    // The mirror is active in both cases, so a camera left unturned is down to the missing drawing
    // and not to a mirror that is off.
    ASSERT_TRUE(mirror->IsActive());
    const glm::vec3 look = mirrorCamera->GetTransform().Forward();
    if (drawn) {
      EXPECT_NEAR(look.x, 0.70710678f, 1e-4f);
      EXPECT_NEAR(look.z, -0.70710678f, 1e-4f);
    } else {
      // Compared exactly, since a camera nobody has turned still looks along +Z.
      EXPECT_EQ(look, glm::vec3(0.0f, 0.0f, 1.0f));
    }
  }
}

TEST(MirrorReflection, ReflectsTheLineOfSightAboutThePlane) {
  // Looking straight at a mirror facing back at the viewer shows what is behind the viewer.
  const glm::vec3 back = Kovrail::ReflectedView({0, 0, 0}, {0, 0, 5}, {0, 0, -1});
  EXPECT_NEAR(back.z, -1.0f, 1e-6f);
  // At 45 degrees the view turns by 90.
  const glm::vec3 side = Kovrail::ReflectedView({0, 0, 0}, {5, 0, 5}, {0, 0, -1});
  EXPECT_NEAR(side.x, 0.70710678f, 1e-5f);
  EXPECT_NEAR(side.z, -0.70710678f, 1e-5f);
  // With the eye on the mirror point there is no line of sight to reflect; the result must be a
  // zero vector, not the NaN that normalising a zero length would give.
  EXPECT_EQ(Kovrail::ReflectedView({1, 1, 1}, {1, 1, 1}, {0, 0, 1}), glm::vec3(0.0f));
}

// Yaw and pitch of a cab camera and of a walking figure after one second of pointer motion:
// `pixels` in total, spread evenly over the frames, with the pointer looking (look button
// held, or the pointer captured) or not.
enum class PointerMode { Free, LookButton, Captured };
// In both vectors x is yaw and y is pitch, in degrees.
struct LookAngles {
  glm::vec2 cab{0.0f};
  glm::vec2 onFoot{0.0f};
};

// Runs a world of its own whose frame lasts 1/framesPerSecond, feeds the motion over that many
// frames and reads both views at the end, so results for different rates can be compared directly.
LookAngles LookAfterPointerMotion(int framesPerSecond, glm::vec2 pixels, PointerMode mode) {
  testing_support::TestWorld t(1.0f / static_cast<float>(framesPerSecond));
  Kovrail::TrainCamera& camera = MakeCabCamera(t, nullptr);
  // Limits far wider than the motion used, so that clamping cannot hide a wrong angle.
  camera.MinX = camera.MinY = -170.0f;
  camera.MaxX = camera.MaxY = 170.0f;
  engine::GameObject* figure = t.Create("Player");
  figure->AddComponent<engine::CharacterController>();
  engine::GameObject* head = t.Create("Head");
  head->GetTransform().SetParent(&figure->GetTransform(), false);
  head->AddComponent<engine::Camera>();
  auto* player = figure->AddComponent<Kovrail::FPPlayer>();
  engine::InputSystem& input = t.world.GetService<engine::InputSystem>();
  const std::filesystem::path bindings =
      std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content" / "input" / "Bindings.json";
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(input.LoadBindingsFile(bindings.string()));
  engine::InputState& state = input.State();
  state.SetMouseButton(Kovrail::LookInput::LookMouseButton, mode == PointerMode::LookButton);
  input.SetPointerCaptured(mode == PointerMode::Captured);
  t.Frame();
  glm::vec2 pointer(640.0f, 360.0f);
  // For 120 pixels this is 8 per frame at 15 frames per second and 2 per frame at 60; the sum is
  // the same.
  const glm::vec2 perFrame = pixels / static_cast<float>(framesPerSecond);
  for (int frame = 0; frame < framesPerSecond; ++frame) {
    pointer += perFrame;
    state.SetMousePosition(pointer);
    state.AddMouseDelta(perFrame);
    t.Frame();
  }
  t.Frame();  // the last motion becomes visible
  return {{camera.CameraX, camera.CameraY}, {player->CamX(), player->CamY()}};
}

TEST_F(CamerasTest, PointerLookTurnsByPixelsWhateverTheFrameRateAndOnlyWithTheLookButton) {
  // At 0.25 degrees per pixel, 120 pixels turn the view by 30 degrees and -40 pixels by -10, or by
  // +10 when inverted.
  Kovrail::Settings::SetLookSensitivity(0.25f);
  const glm::vec2 pixels(120.0f, -40.0f);  // right and down
  for (bool invert : {false, true}) {
    SCOPED_TRACE(invert ? "inverted" : "normal");
    Kovrail::Settings::SetInvertLook(invert);
    const float pitch = invert ? 10.0f : -10.0f;
    for (int fps : {15, 60}) {
      SCOPED_TRACE(fps);
      for (PointerMode looking : {PointerMode::LookButton, PointerMode::Captured}) {
        const LookAngles held = LookAfterPointerMotion(fps, pixels, looking);
        EXPECT_NEAR(held.cab.x, 30.0f, 1e-3f);
        EXPECT_NEAR(held.cab.y, pitch, 1e-3f);
        EXPECT_NEAR(held.onFoot.x, 30.0f, 1e-3f);
        EXPECT_NEAR(held.onFoot.y, pitch, 1e-3f);
      }
      const LookAngles free = LookAfterPointerMotion(fps, pixels, PointerMode::Free);
      EXPECT_EQ(free.cab, glm::vec2(0.0f));
      EXPECT_EQ(free.onFoot, glm::vec2(0.0f));
    }
  }
  // Both look settings are static and the fixture does not reset them, so the test does.
  Kovrail::Settings::SetInvertLook(false);
  Kovrail::Settings::SetLookSensitivity(Kovrail::Settings::DefaultLookSensitivity);
}

// The gamepad's right stick turns both views at their rate, the same at any frame rate.
TEST_F(CamerasTest, TheRightStickLooksAroundInTheCabAndOnFoot) {
  for (int fps : {15, 60}) {
    SCOPED_TRACE(fps);
    testing_support::TestWorld w(1.0f / static_cast<float>(fps));
    Kovrail::TrainCamera& camera = MakeCabCamera(w, nullptr);
    camera.RotationSpeed = 90.0f;
    engine::GameObject* figure = w.Create("Player");
    figure->AddComponent<engine::CharacterController>();
    auto* player = figure->AddComponent<Kovrail::FPPlayer>();
    player->m_CameraSpeed = 90.0f;
    engine::InputSystem& pad = w.world.GetService<engine::InputSystem>();
    const std::filesystem::path bindings =
        std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content" / "input" / "Bindings.json";
    ASSERT_TRUE(pad.LoadBindingsFile(bindings.string()));
    pad.State().SetGamepadAxis("rightx", 1.0f);
    // Both rates divide evenly by three: 5 frames at 15 and 20 at 60 are exactly a third of a
    // second, so 90 degrees per second gives 30. The 1.8 allowed on foot below is one physics
    // step, 90 x 0.02.
    w.Frames(fps / 3);  // a third of a second
    EXPECT_NEAR(camera.CameraX, 30.0f, 0.01f);
    // The figure turns per physics step of 0.02 s, so it may be one step behind.
    EXPECT_NEAR(player->CamX(), 30.0f, 1.8f + 0.01f);
  }
}

TEST_F(CamerasTest, WalkingPitchStopsAtEightyDegreesAndTheFigureFallsToTheGround) {
  engine::GameObject* floor = t.Create("Floor");
  // One metre thick and centred at y = -0.5, so its top lies at y = 0.
  floor->AddComponent<engine::BoxCollider>()->SetSize({50.0f, 1.0f, 50.0f});
  floor->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});

  engine::GameObject* figure = t.Create("Player");
  // Gravity moves the figure by Gravity x step squared per step: slow, so it starts low.
  figure->GetTransform().SetPosition({0.0f, 1.5f, 0.0f});
  figure->AddComponent<engine::CharacterController>();
  engine::GameObject* head = t.Create("Head");
  head->GetTransform().SetParent(&figure->GetTransform(), false);
  head->AddComponent<engine::Camera>();
  auto* player = figure->AddComponent<Kovrail::FPPlayer>();
  input.RegisterVirtualAxis("PlayerCam Y");
  input.SetAxis("PlayerCam Y", 1.0f);
  t.Frames(180);
  EXPECT_FLOAT_EQ(player->CamY(), 80.0f);
  EXPECT_TRUE(player->IsGrounded);
  input.SetAxis("PlayerCam Y", -1.0f);
  // More frames than on the way up, since the pitch now has 160 degrees to cover, from +80 to -80,
  // instead of 80.
  t.Frames(300);
  EXPECT_FLOAT_EQ(player->CamY(), -80.0f);
}

TEST_F(CamerasTest, FootstepsSoundEveryStepLength) {
  // The clip can be silent, as the test counts started sounds and not what they contain.
  std::vector<float> silence(2205, 0.0f);
  auto clip = engine::AudioClip::FromFloats("step", 1, 22050, silence);
  engine::GameObject* figure = t.Create("Player");
  auto* footsteps = figure->AddComponent<Kovrail::PlayerFootsteps>();
  footsteps->_audioSource = figure->AddComponent<engine::AudioSource>();
  footsteps->_footStepsSounds.emplace_back(clip, "sounds/step.wav");
  int steps = 0;
  // Counts each one-shot the audio system reports; the handler holds steps by reference, so the
  // counter is declared before the subscription.
  auto subscription = engine::AudioSystem::Current().OneShotStarted().Subscribe(
      [&](engine::AudioSource&, const engine::AudioClip&) { ++steps; });
  // Ten metres in 10 cm strides: squared distance 3 is about 1.73 m, so five steps.
  for (int i = 1; i <= 100; ++i) {
    // A step falls due on the 18th stride: 1.7 m squared is 2.89, still below 3, while 1.8 m
    // squared is 3.24. A hundred strides hold five such runs with ten left over.
    figure->GetTransform().SetPosition({0.1f * static_cast<float>(i), 0.0f, 0.0f});
    t.Frame();
  }
  EXPECT_EQ(steps, 5);
}

}  // namespace
