/*
 * Checks how the render system decides which renderers are visible, whom it notifies, and what the
 * null backend records. Tests change a camera or a surface, run a frame through the world's loop,
 * and then look at the renderer's flag, the recorder's event list or the backend's last frame.
 * Visibility is worked out while a frame is rendered, so each change needs a frame before its
 * result can be checked. Events mark changes of state, not frames, so the exact event list also
 * proves that nothing was sent twice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtils.h"
#include "engine/render/Camera.h"
#include "engine/render/IVisibilityReceiver.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

// Records the notifications its object's renderer receives.
class VisibilityRecorder : public Behaviour, public IVisibilityReceiver {
 public:
  void OnBecameVisible() override { events.push_back("visible"); }
  void OnBecameInvisible() override { events.push_back("invisible"); }
  std::vector<std::string> events;
};

// Sets up one viewer at its initial place and one quad 10 units ahead of it along +z, so every
// test starts with the surface in view.
struct VisibilityFixture : ::testing::Test {
  void SetUp() override {
    // The size sets the view's shape. At 4:3 with a 60 degree vertical view, half the width spans
    // atan(tan 30 * 4/3), about 37.6 degrees, and the turning test depends on that edge.
    Screen::SetResolution(800, 600);
    cameraObject = w.t.Create("Viewer");
    camera = cameraObject->AddComponent<Camera>();
    camera->SetFarClipPlane(100.0f);
    surface = MakeQuad("Mirror", {0, 0, 10});
    renderer = surface->GetComponent<MeshRenderer>();
    recorder = surface->AddComponent<VisibilityRecorder>();
  }

  GameObject* MakeQuad(const char* name, const Vector3& position) {
    GameObject* object = w.t.Create(name);
    object->GetTransform().SetPosition(position);
    object->AddComponent<MeshFilter>()->SetPrimitive(MeshFilter::Primitive::Quad);
    object->AddComponent<MeshRenderer>();
    return object;
  }

  // Sets the yaw outright instead of adding to it, so successive calls do not build up: 70
  // followed by 25 ends at 25.
  void Look(float yawDegrees) {
    cameraObject->GetTransform().SetRotation(MathUtils::Euler(0, yawDegrees, 0));
  }

  const NullRenderBackend& Backend() {
    // The cast to a reference throws std::bad_cast if the world runs another backend, so a wrong
    // setup fails the test at once.
    return dynamic_cast<const NullRenderBackend&>(w.System().GetBackend());
  }

  using Events = std::vector<std::string>;
  render_testing::RenderedWorld w;
  GameObject* cameraObject = nullptr;
  Camera* camera = nullptr;
  GameObject* surface = nullptr;
  MeshRenderer* renderer = nullptr;
  VisibilityRecorder* recorder = nullptr;
};

TEST_F(VisibilityFixture, NotifiesOnceWhenTheCameraTurnsAwayAndBack) {
  w.t.Frames(2);
  EXPECT_TRUE(renderer->IsVisible());
  EXPECT_EQ(recorder->events, Events{"visible"}) << "once, not every frame";

  Look(180.0f);
  w.t.Frames(2);
  EXPECT_FALSE(renderer->IsVisible());
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible"}));

  Look(70.0f);  // the quad is 10 m ahead and 0.5 m wide: out of a 60 degree view at 70 degrees
  w.t.Frame();
  // Turning from 180 to 70 degrees keeps the quad out of view, so no event is added.
  EXPECT_EQ(recorder->events.size(), 2u);
  Look(25.0f);  // the view's left edge (about 38 degrees off its axis) still reaches it
  w.t.Frame();
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible", "visible"}));
}

TEST_F(VisibilityFixture, SwitchedOffRenderingDrawsAndCullsNothing) {
  w.System().SetRenderingEnabled(false);
  // The count is taken after switching off, so it must stay the same through the three frames that
  // follow.
  const std::uint64_t drawn = w.System().FramesRendered();
  w.t.Frames(3);
  EXPECT_EQ(w.System().FramesRendered(), drawn);
  EXPECT_FALSE(renderer->IsVisible());
  EXPECT_TRUE(recorder->events.empty());

  w.System().SetRenderingEnabled(true);
  w.t.Frame();
  EXPECT_EQ(recorder->events, Events{"visible"});
}

// Switching off the component and deactivating its object must look the same to a receiver: one
// event on the way out and one on the way back.
TEST_F(VisibilityFixture, DisablingOrDeactivatingTheRendererMakesItInvisible) {
  w.t.Frame();
  renderer->SetEnabled(false);
  w.t.Frame();
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible"}));
  renderer->SetEnabled(true);
  // This frame is needed between the two ways of hiding. Without it the surface would go from
  // disabled to inactive unseen, and one visible and one invisible event would be missing.
  w.t.Frame();
  surface->SetActive(false);
  w.t.Frame();
  surface->SetActive(true);
  w.t.Frame();
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible", "visible", "invisible", "visible"}));
}

TEST_F(VisibilityFixture, OnlyEnabledCamerasThatSeeTheLayerAndReachCount) {
  w.t.Frame();
  camera->SetEnabled(false);
  w.t.Frame();
  EXPECT_FALSE(renderer->IsVisible()) << "no enabled camera";

  camera->SetEnabled(true);
  surface->SetLayer(4);
  // Clears bit 4 and leaves the other bits set, so the surface's new layer is the one this camera
  // skips.
  camera->SetCullingMask(~(1 << 4));
  w.t.Frame();
  EXPECT_FALSE(renderer->IsVisible()) << "layer masked out";

  camera->SetCullingMask(Camera::kEverything);
  // The surface lies at a distance of 10, just past a far plane of 9.
  camera->SetFarClipPlane(9.0f);
  w.t.Frame();
  EXPECT_FALSE(renderer->IsVisible()) << "beyond the far plane";

  camera->SetFarClipPlane(100.0f);
  cameraObject->GetTransform().SetPosition({0, 0, 20});  // now behind the viewer
  w.t.Frame();
  EXPECT_FALSE(renderer->IsVisible());

  // A second camera drawing into a texture counts like any other.
  GameObject* mirrorCamera = w.t.Create("MirrorCamera");
  mirrorCamera->AddComponent<Camera>()->SetTargetTexture(std::make_shared<RenderTexture>(64, 64));
  w.t.Frame();
  EXPECT_TRUE(renderer->IsVisible());
  // The four causes follow each other without the surface coming back into view, so together they
  // add a single "invisible".
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible", "visible"}));
}

TEST_F(VisibilityFixture, RendererWithoutGeometryIsNeverVisible) {
  GameObject* empty = w.t.Create("Empty");
  // Placed straight ahead of the camera, so the missing mesh filter is the reason it is not drawn,
  // not its position.
  empty->GetTransform().SetPosition({0, 0, 5});
  auto* bare = empty->AddComponent<MeshRenderer>();
  w.t.Frame();
  EXPECT_FALSE(bare->IsVisible());
  EXPECT_FALSE(bare->GetBounds().has_value());
}

// The callback changes the set of enabled cameras while the render system is still sending
// notifications, so that pass has to cope with such a change.
TEST_F(VisibilityFixture, ReceiverMayEnableACameraWhileBeingNotified) {
  // A platform mirror: switches its own camera on when its surface comes into view.
  struct Mirror : Behaviour, IVisibilityReceiver {
    void OnBecameVisible() override { mirrorCamera->SetEnabled(true); }
    void OnBecameInvisible() override { mirrorCamera->SetEnabled(false); }
    Camera* mirrorCamera = nullptr;
  };
  GameObject* cameraChild = w.t.Create("MirrorCamera");
  auto* own = cameraChild->AddComponent<Camera>();
  own->SetTargetTexture(std::make_shared<RenderTexture>(64, 64));
  // If this camera faced the surface, it would keep it visible once switched on, and the invisible
  // event that switches it off would not come.
  own->GetTransform().SetRotation(MathUtils::Euler(0, 180, 0));  // looks away from the surface
  own->SetEnabled(false);
  // The pointer is set before the first frame, because both callbacks use it without a null check.
  surface->AddComponent<Mirror>()->mirrorCamera = own;

  w.t.Frame();
  EXPECT_TRUE(own->IsEnabled());
  Look(180.0f);
  w.t.Frame();
  EXPECT_FALSE(own->IsEnabled()) << "its own camera does not keep the surface visible";
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible"}));
}

TEST_F(VisibilityFixture, NullBackendRecordsWhatItWouldDraw) {
  MakeQuad("Far", {0, 0, 50});
  MakeQuad("Aside", {0, 0, -10});
  w.t.Create("Lamp")->AddComponent<Light>();
  GameObject* overlay = w.t.Create("Overlay");
  overlay->AddComponent<Camera>()->SetDepth(5.0f);
  overlay->GetTransform().SetRotation(MathUtils::Euler(0, 180, 0));
  GameObject* mirror = w.t.Create("MirrorCamera");
  mirror->AddComponent<Camera>()->SetTargetTexture(std::make_shared<RenderTexture>(128, 64));
  // The highest depth of the three, yet this camera is expected first: drawing into a texture
  // comes before depth order.
  mirror->GetComponent<Camera>()->SetDepth(10.0f);

  w.t.Frame();
  const auto& frame = Backend().LastFrame();
  ASSERT_EQ(frame.cameras.size(), 3u);
  EXPECT_EQ(frame.cameras[0].name, "MirrorCamera") << "texture targets first";
  EXPECT_TRUE(frame.cameras[0].toTexture);
  EXPECT_EQ(frame.cameras[0].pixelWidth, 128);
  EXPECT_EQ(frame.cameras[1].name, "Viewer");
  EXPECT_EQ(frame.cameras[1].rendererCount, 2u) << "Mirror and Far";
  EXPECT_EQ(frame.cameras[2].name, "Overlay");
  EXPECT_EQ(frame.cameras[2].rendererCount, 1u) << "Aside";
  // Counts renderers, not draws: Mirror and Far from the viewer plus Aside from the overlay make
  // 3, although the texture camera faces Mirror as well.
  EXPECT_EQ(frame.visibleRendererCount, 3u);
  EXPECT_EQ(frame.lightCount, 1u);
  EXPECT_EQ(Backend().FramesRendered(), 1u);

  w.System().RenderFrame();  // wired twice: the frame is drawn once
  EXPECT_EQ(Backend().FramesRendered(), 1u);
  w.t.Frame();
  EXPECT_EQ(Backend().FramesRendered(), 2u);
}

TEST_F(VisibilityFixture, DestroyedRenderersLeaveTheSystemAndTheOthersStay) {
  // Offsets of 1 to either side at a distance of 10 are well inside the view, so all three quads
  // start visible.
  auto* second = MakeQuad("Second", {1, 0, 10})->GetComponent<MeshRenderer>();
  auto* third = MakeQuad("Third", {-1, 0, 10})->GetComponent<MeshRenderer>();
  w.t.Frame();
  ASSERT_EQ(w.System().GetRenderers().size(), 3u);
  // Removing the first entry tests that the remaining ones are still tracked correctly, whatever
  // happens to their positions in the list.
  w.t.world.Destroy(surface);  // the first one registered
  w.t.Frame();
  EXPECT_EQ(w.System().GetRenderers().size(), 2u);
  second->SetEnabled(false);
  w.t.Frame();
  EXPECT_FALSE(second->IsVisible());
  EXPECT_TRUE(third->IsVisible());
  w.t.world.Destroy(third);  // the component alone
  w.t.Frame();
  // The one left is the disabled renderer: disabling ends its visibility but not its registration,
  // while destroying ends both.
  ASSERT_EQ(w.System().GetRenderers().size(), 1u);
  EXPECT_EQ(w.System().GetRenderers().front(), second);
}

}  // namespace
}  // namespace engine
