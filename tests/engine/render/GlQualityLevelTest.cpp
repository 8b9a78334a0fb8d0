/*
 * Draws small scenes at the different quality levels and reads pixels back to see what a level may
 * change: the size of the 3D view and of texture cameras, the number of lights on a surface, and
 * which small or distant objects are left out. The current level is static state in
 * QualitySettings, so it has to be set before the draw that is measured. Scenes are mostly red
 * boxes on a blue background, which lets the red value at the centre tell whether a box was drawn.
 * The last test checks the turn-taking of texture cameras by arithmetic alone, without drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/DebugOverlay.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

using engine::Color;
using engine::QualitySettings;
using engine::Vector3;

// Adds scene builders to the GL fixture. The objects belong to the fixture's world, and the
// returned pointers are for changing them between draws.
class GlQualityLevelTest : public render_testing::GlRenderTest {
 protected:
  // The solid blue background has no red in it, so a red value near 0 at the centre means nothing
  // was drawn there.
  engine::Camera* MakeCamera(const char* name, Vector3 position) {
    engine::GameObject* object = world->t.Create(name);
    object->GetTransform().SetPosition(position);
    auto* camera = object->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    return camera;
  }

  // The size goes into the mesh and the transform's scale stays untouched, so a test that sets a
  // local scale later multiplies this size: 0.5 scaled by 3 is 1.5.
  engine::MeshRenderer* MakeBox(Vector3 position, float size, const char* shader, Color color) {
    engine::GameObject* object = world->t.Create("Box");
    object->GetTransform().SetPosition(position);
    object->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::MeshFilter::Primitive::Box,
                                                             Vector3(size));
    auto material = std::make_shared<engine::Material>(shader, "Test");
    material->SetColor(color);
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    return renderer;
  }
};

TEST_F(GlQualityLevelTest, RenderScaleShrinksThe3DViewAndTheMirrorsButNotTheInterface) {
  auto mirrorTexture = std::make_shared<engine::RenderTexture>(64, 32);
  // This camera stands 100 units to the side and draws into its own texture, so it adds nothing to
  // the picture being measured.
  MakeCamera("Mirror camera", {100, 0, 0})->SetTargetTexture(mirrorTexture);
  MakeCamera("Main", {0, 0, 0});
  MakeBox({0, 0, 5}, 2.0f, "Unlit", Color(1, 0, 0, 1));
  auto& overlay = world->t.world.GetService<engine::DebugOverlay>();
  // A one pixel wide interface line stays one pixel wide only when drawn at full size.
  engine::Subscription line = world->t.world.LateFrame().Subscribe([&] {
    overlay.AddRect({{10.0f, 0.0f}, {1.0f, static_cast<float>(kHeight)}}, Color(1.0f));
  });
  for (int level = 0; level < QualitySettings::GetLevelCount(); ++level) {
    SCOPED_TRACE(level);
    QualitySettings::SetQualityLevel(level);
    const engine::QualityDetail& detail = QualitySettings::GetDetail();
    Draw();
    EXPECT_EQ(frameWidth, kWidth);
    EXPECT_EQ(frameHeight, kHeight);
    EXPECT_EQ(backend->SceneWidth(), std::lround(kWidth * detail.renderScale));
    EXPECT_EQ(backend->SceneHeight(), std::lround(kHeight * detail.renderScale));
    // Column 10 fully white and column 11 pure background show that the line was not resampled
    // along with the scaled view, which would blend the two columns.
    EXPECT_EQ(Pixel(10, 20), glm::ivec4(255, 255, 255, 255));
    EXPECT_EQ(Pixel(11, 20), glm::ivec4(0, 0, 255, 255)) << "background next to the line";
    EXPECT_GT(Centre().x, 200) << "the box, scaled up with the view";
    // The byte count reveals the scaled size, at four bytes a pixel: a scale of 0.5 would give 32
    // * 16 * 4 = 2048.
    EXPECT_EQ(backend->ReadRenderTexturePixels(*mirrorTexture).size(),
              static_cast<std::size_t>(std::lround(64 * detail.textureCameraScale) *
                                       std::lround(32 * detail.textureCameraScale) * 4));
  }
}

TEST_F(GlQualityLevelTest, LevelsLightASurfaceWithAsManyLightsAsTheyAllow) {
  MakeCamera("Main", {0, 0, 0});
  MakeBox({0, 0, 5}, 2.0f, "Standard", Color(1, 1, 1, 1));
  // Without ambient light the red measured below comes from the point lights alone.
  world->t.world.GetService<engine::RenderSettings>().SetAmbientLight(Color(0.0f));
  for (int i = 0; i < 8; ++i) {  // eight equal lights in a ring in front of the box
    engine::GameObject* object = world->t.Create("Light");
    // Steps of 0.785 are about an eighth of a turn, so the ring closes, and the lights are equally
    // far from the centre of the box's front face and add equal shares there.
    const float angle = static_cast<float>(i) * 0.785f;
    object->GetTransform().SetPosition({std::cos(angle) * 0.5f, std::sin(angle) * 0.5f, 2.0f});
    auto* light = object->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Point);
    light->SetRange(10.0f);
    light->SetIntensity(0.1f);
  }
  std::vector<int> red;
  for (int level = 0; level < QualitySettings::GetLevelCount(); ++level) {
    QualitySettings::SetQualityLevel(level);
    Draw();
    red.push_back(Centre().x);
  }
  for (int level = 1; level < QualitySettings::GetLevelCount(); ++level) {
    SCOPED_TRACE(level);
    QualitySettings::SetQualityLevel(level - 1);
    // Copied by value, because the level changes on the next line while the lower level's numbers
    // are still needed.
    const engine::QualityDetail cheaper = QualitySettings::GetDetail();
    QualitySettings::SetQualityLevel(level);
    const engine::QualityDetail& detail = QualitySettings::GetDetail();
    if (detail.lightsPerDraw > cheaper.lightsPerDraw) {
      EXPECT_GT(red[level], red[level - 1] + 10);
    } else if (detail.perPixelLighting == cheaper.perPixelLighting) {
      // With the same kind of lighting and no extra lights the brightness must stay put. Where the
      // kind of lighting differs and no lights were added, the two levels are not compared.
      EXPECT_NEAR(red[level], red[level - 1], 2);
    }
  }
  EXPECT_GT(red.front(), 20) << "lit per vertex, by two lights";
  // Four times the lights would give about four times the red; asking for three leaves room for
  // the change from vertex to pixel lighting.
  EXPECT_GT(red.back(), 3 * red.front()) << "8 lights against 2";
}

TEST_F(GlQualityLevelTest, SmallFarObjectsAreLeftOutButStillCountAsSeen) {
  engine::Camera* camera = MakeCamera("Main", {0, 0, 0});
  // Keeps the far plane well behind the box, so that only the level's detail distance can drop it.
  camera->SetFarClipPlane(1000.0f);
  camera->SetFieldOfView(5.0f);  // the far box covers the middle of the picture
  engine::MeshRenderer* passenger = MakeBox({0, 0, 70}, 1.0f, "Unlit", Color(1, 0, 0, 1));
  for (int level = 0; level < QualitySettings::GetLevelCount(); ++level) {
    SCOPED_TRACE(level);
    QualitySettings::SetQualityLevel(level);
    const float reach = QualitySettings::GetDetail().detailDistance;
    Draw();
    const bool drawn = Centre().x > 200;
    // The reach scales with the object's size, here 1: a detail distance of 50 would drop this box
    // at 70, while 80 would keep it. Zero means no limit.
    EXPECT_EQ(drawn, reach == 0.0f || reach * 1.0f >= 70.0f);
    EXPECT_TRUE(passenger->IsVisible()) << "game logic sees it whatever the level";
  }
  QualitySettings::SetQualityLevel(0);
  // The near checks below prove something only at a level that does thin out detail.
  ASSERT_GT(QualitySettings::GetDetail().detailDistance, 0.0f);
  passenger->GetTransform().SetPosition({0, 0, 5});
  Draw();
  EXPECT_GT(Centre().x, 200) << "near, it is drawn at every level";
  // A desk needle: a few centimetres, an arm's length away.
  passenger->GetTransform().SetPosition({0, 0, 1});
  passenger->GetTransform().SetLocalScale(glm::vec3(0.02f));
  // The box is now 2 cm wide, and a 5 degree view is about 8.7 cm high at 1 m, so it still covers
  // the centre pixel when drawn.
  Draw();
  EXPECT_GT(Centre().x, 200) << "right before the viewer even small pieces are drawn";
}

// A level's smallest drawn size counts pixels of the picture drawn into: a box that covers
// fewer is left out (and still seen by game logic); a bigger one, or the same one in a larger
// picture, is drawn.
TEST_F(GlQualityLevelTest, ObjectsCoveringFewerPixelsThanTheLevelAllowsAreLeftOut) {
  QualitySettings::SetLevels({{"Coarse", 0, 0, 1, {1.0f, 8, true, 1.0f, 1, 0.0f, 8.0f}},
                              {"Half view", 0, 0, 1, {0.5f, 8, true, 1.0f, 1, 0.0f, 8.0f}}},
                             0);
  engine::Camera* camera = MakeCamera("Main", {0, 0, 0});
  camera->SetFieldOfView(60.0f);
  // 120 pixels over 60 degrees: a box of side s, 20 m away, spans about 9 s pixels.
  engine::MeshRenderer* box = MakeBox({0, 0, 20}, 0.5f, "Unlit", Color(1, 0, 0, 1));
  // At 20 m the view is 23.1 m high, or 5.2 pixels a metre. The factor 9 matches the box's
  // corner-to-corner diagonal: 5.2 * 1.73 = 9.
  Draw();
  EXPECT_LT(Centre().x, 50) << "about 4.5 pixels: left out";
  EXPECT_TRUE(box->IsVisible());
  box->GetTransform().SetLocalScale(glm::vec3(3.0f));
  Draw();
  EXPECT_GT(Centre().x, 200) << "about 13 pixels: drawn";
  QualitySettings::SetQualityLevel(1);
  // The box's 13.5 pixels become 6.75 in the half-size view, so the limit falls between those two.
  Draw();
  EXPECT_LT(Centre().x, 50) << "the half-size view counts half the pixels";
  EXPECT_TRUE(box->IsVisible());
}

// Beyond its far distance a mesh gives way to its plainer stand-in at every level; a mesh
// without a stand-in is left out there only at the levels that thin out far detail.
TEST_F(GlQualityLevelTest, FarMeshesStandInBeyondTheirDistance) {
  MakeCamera("Main", {0, 0, 0});
  engine::MeshRenderer* car = MakeBox({0, 0, 20}, 2.0f, "Unlit", Color(1, 0, 0, 1));
  auto* filter = car->GetGameObject().GetComponent<engine::MeshFilter>();
  auto standIn = engine::Mesh::CreateBox(Vector3(0.01f));  // too small to reach the middle
  for (int level = 0; level < QualitySettings::GetLevelCount(); ++level) {
    SCOPED_TRACE(level);
    QualitySettings::SetQualityLevel(level);
    const bool thinned = QualitySettings::GetDetail().detailDistance > 0.0f;
    filter->SetFar(standIn, 10.0f);
    car->GetTransform().SetPosition({0, 0, 20});
    Draw();
    EXPECT_LT(Centre().x, 50) << "beyond the far distance, the stand-in";
    car->GetTransform().SetPosition({0, 0, 5});
    Draw();
    EXPECT_GT(Centre().x, 200) << "within it, the mesh itself";
    // The distance stays at 10 but there is no mesh to switch to, so the level alone decides what
    // happens at 20.
    filter->SetFar(nullptr, 10.0f);
    car->GetTransform().SetPosition({0, 0, 20});
    Draw();
    EXPECT_EQ(Centre().x > 200, !thinned) << "no stand-in: left out only where detail thins";
  }
}

// Each texture camera redraws once per cycle of max(interval, cameras) frames and no frame
// redraws two: a station's mirrors added to the cab's do not add pictures per frame.
TEST(TextureCameraTurns, EachCameraOncePerCycleAndNeverTwoInOneFrame) {
  struct Case {
    std::size_t cameras;
    int interval;
    std::uint64_t cycle;
  };
  // An interval below the number of cameras is stretched to that number, as with 3 cameras at
  // interval 2, and an interval of 0 acts like 1.
  for (const Case& c : {Case{1, 2, 2}, Case{2, 2, 2}, Case{3, 2, 3}, Case{5, 4, 5}, Case{2, 4, 4},
                        Case{3, 1, 3}, Case{1, 0, 1}}) {
    std::vector<int> draws(c.cameras, 0);
    // Six whole cycles give exactly six draws per camera wherever the count starts; frame 100 is
    // in the middle of a cycle of 3. Two cameras at interval 4 draw 12 times in 24 frames, leaving
    // half the frames without a redraw.
    for (std::uint64_t frame = 100; frame < 100 + 6 * c.cycle; ++frame) {
      int inFrame = 0;
      for (std::size_t camera = 0; camera < c.cameras; ++camera)
        if (engine::GlRenderBackend::TextureCameraTurn(camera, c.cameras, frame, c.interval)) {
          ++draws[camera];
          ++inFrame;
        }
      EXPECT_LE(inFrame, 1) << c.cameras << " cameras, interval " << c.interval;
    }
    for (int count : draws) EXPECT_EQ(count, 6) << c.cameras << " cameras, interval " << c.interval;
  }
}

}  // namespace
