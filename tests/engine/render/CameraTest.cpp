/*
 * Checks how a camera turns world points into pixels and back, and how cameras are chosen by tag,
 * state and layer. The fixture pins the screen size and field of view, so the expected pixels can
 * be worked out by hand. In a screen point, x and y are pixels and z is the depth along the view
 * direction. Later tests change one input, such as the transform, the render target or the
 * viewport rectangle, and then project points again to see that the mapping follows.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtils.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

// Compares the components one by one, so a failure names the axis that is off. Round trips through
// several matrices pass a looser tolerance than the default.
void ExpectCameraVectorNear(const Vector3& actual, const Vector3& expected,
                            float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// 800 x 600 pixels, a 90 degree vertical view: at depth d the screen spans ±d vertically and
// ±4/3 d horizontally.
struct CameraFixture : ::testing::Test {
  void SetUp() override {
    Screen::SetResolution(800, 600);
    camera = w.t.Create("Camera")->AddComponent<Camera>();
    camera->SetFieldOfView(90.0f);
  }
  render_testing::RenderedWorld w;
  Camera* camera = nullptr;
};

// At depth 10 the half width is 13.33, so x = 10 lies at 0.75 of it and lands on 400 + 0.75 * 400
// = 700. Behind the camera the division by a negative depth flips the sign, and the same x gives
// 400 - 300 = 100.
TEST_F(CameraFixture, WorldToScreenPointAheadBehindAndOffCentre) {
  struct Case {
    Vector3 world;
    Vector3 screen;
  };
  const Case cases[] = {
      {{0, 0, 10}, {400, 300, 10}},
      {{10, 0, 10}, {700, 300, 10}},  // three quarters of the half width to the right
      {{0, 5, 10}, {400, 450, 10}},   // up is toward larger y: the origin is bottom left
      {{-10, -5, 10}, {100, 150, 10}},
      {{0, 0, -10}, {400, 300, -10}},   // behind: negative depth
      {{10, 0, -10}, {100, 300, -10}},  // behind points come out mirrored through the centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.world.x, c.world.y, c.world.z}));
    ExpectCameraVectorNear(camera->WorldToScreenPoint(c.world), c.screen);
  }
}

TEST_F(CameraFixture, ProjectionFollowsTheCameraPositionAndTurn) {
  // Turned to look along +X: its right hand points along -Z in this left-handed world.
  camera->GetTransform().SetPosition({5, 0, 0});
  camera->GetTransform().SetRotation(MathUtils::Euler(0, 90, 0));
  ExpectCameraVectorNear(camera->WorldToScreenPoint({15, 0, 0}), {400, 300, 10});
  // Depth is 15 - 5 = 10, and ten units toward -Z are ten to the camera's right, hence 700 again,
  // or 700 / 800 = 0.875 of the viewport.
  ExpectCameraVectorNear(camera->WorldToScreenPoint({15, 0, -10}), {700, 300, 10});
  ExpectCameraVectorNear(camera->WorldToViewportPoint({15, 0, -10}), {0.875f, 0.5f, 10});
}

TEST_F(CameraFixture, ScreenPointToRayAndScreenToWorldRoundTrip) {
  camera->GetTransform().SetPosition({1, 2, 3});
  camera->GetTransform().SetRotation(MathUtils::Euler(20, -35, 5));
  camera->SetNearClipPlane(0.5f);
  for (Vector3 screen :
       {Vector3(400, 300, 0), Vector3(0, 0, 0), Vector3(799, 17, 0), Vector3(123, 456, 0)}) {
    ViewRay ray = camera->ScreenPointToRay(screen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Going 25 units along a slanted ray does not give depth 25, so only x and y are compared.
    Vector3 back = camera->WorldToScreenPoint(ray.GetPoint(25.0f));
    EXPECT_NEAR(back.x, screen.x, 1e-2f);
    EXPECT_NEAR(back.y, screen.y, 1e-2f);
    EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, 0.5f, 1e-4f)
        << "starts on the near plane";

    // Here z counts from the camera itself, not from its near plane at 0.5.
    Vector3 placed = camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, 7.0f));
    ExpectCameraVectorNear(camera->WorldToScreenPoint(placed), Vector3(screen.x, screen.y, 7.0f),
                           1e-2f);
  }
  ExpectCameraVectorNear(camera->ViewportToWorldPoint({0.5f, 0.5f, 4.0f}),
                         Vector3(1, 2, 3) + camera->GetTransform().Forward() * 4.0f);
}

TEST_F(CameraFixture, RenderTargetSetsPixelsAndAspect) {
  camera->SetTargetTexture(std::make_shared<RenderTexture>(512, 256));
  EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);
  EXPECT_EQ(camera->GetPixelWidth(), 512);
  ExpectCameraVectorNear(camera->WorldToScreenPoint({0, 0, 10}), {256, 128, 10});
  // With aspect 2 the half height at depth 10 is 10 and the half width 20, so this point sits
  // exactly on the corner.
  ExpectCameraVectorNear(camera->WorldToScreenPoint({20, 10, 10}),
                         {512, 256, 10});  // top right corner

  camera->SetTargetTexture(nullptr);
  EXPECT_FLOAT_EQ(camera->GetAspect(), 800.0f / 600.0f) << "back to the screen";
}

TEST_F(CameraFixture, ViewportRectConfinesTheCameraToPartOfTheScreen) {
  camera->SetRect({0.5f, 0.0f, 0.5f, 1.0f});
  ViewportRect pixels = camera->GetPixelRect();
  EXPECT_FLOAT_EQ(pixels.x, 400.0f);
  EXPECT_FLOAT_EQ(pixels.width, 400.0f);
  EXPECT_FLOAT_EQ(camera->GetAspect(), 400.0f / 600.0f);
  // The middle of the right half is 400 + 400 / 2 = 600.
  ExpectCameraVectorNear(camera->WorldToScreenPoint({0, 0, 10}), {600, 300, 10});

  // A set aspect wins over the one derived from the pixel rectangle until it is reset.
  camera->SetAspect(2.0f);
  EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);
  camera->ResetAspect();
  EXPECT_FLOAT_EQ(camera->GetAspect(), 400.0f / 600.0f);
}

TEST_F(CameraFixture, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr) << "untagged cameras are not the main camera";
  GameObject* mainObject = w.t.Create("Main");
  mainObject->SetTag(Camera::kMainCameraTag);
  auto* main = mainObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), main);
  EXPECT_EQ(Camera::AllCameras().size(), 2u);

  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  main->SetEnabled(true);
  mainObject->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::AllCameras().size(), 1u);
}

TEST_F(CameraFixture, CullingMaskSelectsLayers) {
  camera->SetCullingMask((1 << 0) | (1 << 5));
  EXPECT_TRUE(camera->SeesLayer(0));
  EXPECT_TRUE(camera->SeesLayer(5));
  EXPECT_FALSE(camera->SeesLayer(4));
  camera->SetCullingMask(Camera::kEverything);
  EXPECT_TRUE(camera->SeesLayer(31));
  // The mask has bits for layers 0 to 31, so layer 32 is unseen even with everything selected.
  EXPECT_FALSE(camera->SeesLayer(32));
}

}  // namespace
}  // namespace engine
