/*
 * Renders small scenes through the GL backend and checks the resulting pixels: lighting, fog,
 * culling, shader values, texture offset, mirrors, screenshots and faulty meshes. A test builds
 * its objects with the fixture's helpers, calls Draw and reads the centre for the surface and a
 * corner for the background. Table-driven tests reuse one world for their cases, so they put back
 * or replace whatever the previous case changed. Expected values are mostly ranges, wide enough
 * for rounding but narrow enough to tell the outcomes apart.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFog.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

using engine::Color;
using engine::Vector3;
using render_testing::GlRenderTest;

// Builds scenes in the fixture's world, which holds the objects; the returned component pointers
// serve to change them between draws.
class GlSceneTest : public GlRenderTest {
 protected:
  // Clears to pure blue, so that an untouched pixel reads exactly (0, 0, 255, 255) and differs
  // from the surfaces placed in front of it.
  engine::Camera* MakeCamera(const char* name = "Camera", Vector3 position = Vector3(0.0f)) {
    engine::GameObject* object = world->t.Create(name);
    object->GetTransform().SetPosition(position);
    auto* camera = object->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    return camera;
  }

  // The size is that of the mesh and is centred on the position: size 2 at z = 5 puts the front
  // face at z = 4. Distances for light and fog are measured to that face.
  engine::MeshRenderer* MakeBox(const char* name, Vector3 position, Vector3 size,
                                std::shared_ptr<engine::Material> material) {
    engine::GameObject* object = world->t.Create(name);
    object->GetTransform().SetPosition(position);
    object->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::MeshFilter::Primitive::Box,
                                                             size);
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
  }

  // Makes a new material on each call, so values set on one case's material do not carry over to
  // the next.
  static std::shared_ptr<engine::Material> MakeMaterial(const char* shader, Color color) {
    auto material = std::make_shared<engine::Material>(shader, "Test");
    material->SetColor(color);
    return material;
  }

  // Leaves the intensity at the light's default; a test that needs another sets it on the returned
  // light.
  engine::Light* MakePointLight(Vector3 position, float range) {
    engine::GameObject* object = world->t.Create("Light");
    object->GetTransform().SetPosition(position);
    auto* light = object->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Point);
    light->SetRange(range);
    return light;
  }
};

TEST_F(GlSceneTest, LitBoxTakesAmbientAndTheLightsThatReachIt) {
  MakeCamera();
  MakeBox("Box", {0, 0, 5}, Vector3(2.0f), MakeMaterial("Standard", Color(1, 0, 0, 1)));
  world->t.world.GetService<engine::RenderSettings>().SetAmbientLight(Color(0.25f));
  struct Case {
    const char* name;
    float lightRange;  // 0: no light
    int samples;
    int minRed, maxRed;
  };
  // Ambient light of 0.25 on full red gives about 64, inside 55 to 75. The light at z = 2 is 2
  // units from the front face, so a range of 1.5 falls short and must change nothing, while 10
  // reaches it.
  const Case cases[] = {
      {"ambient only", 0.0f, 0, 55, 75},
      {"light out of range", 1.5f, 0, 55, 75},
      {"light in range", 10.0f, 0, 200, 255},
      {"light in range, multisampled", 10.0f, 4, 200, 255},
  };
  engine::Light* light = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::QualitySettings::SetAntiAliasing(c.samples);
    // The previous case's light is switched off first, as it would otherwise go on lighting the
    // box together with the new one.
    if (light) light->GetGameObject().SetActive(false);
    light = c.lightRange > 0 ? MakePointLight({0, 0, 2}, c.lightRange) : nullptr;
    Draw();
    glm::ivec4 centre = Centre();
    EXPECT_GE(centre.x, c.minRed);
    EXPECT_LE(centre.x, c.maxRed);
    // The box is pure red, so neither white light nor multisampling may bring in green or blue at
    // its centre.
    EXPECT_LT(centre.y, 10);
    EXPECT_LT(centre.z, 10);
    EXPECT_EQ(Pixel(2, 2), glm::ivec4(0, 0, 255, 255)) << "background around the box";
  }
}

// A surface lit several times over rolls off toward full brightness with its hue kept, where
// a plain clamp would turn an orange wall yellow-white in front of the head lights.
TEST_F(GlSceneTest, OverLitSurfaceKeepsItsColour) {
  MakeCamera();
  MakeBox("Box", {0, 0, 5}, Vector3(2.0f), MakeMaterial("Standard", Color(1, 0.5f, 0.1f, 1)));
  world->t.world.GetService<engine::RenderSettings>().SetAmbientLight(Color(0.25f));
  // Suppose the light summed to 4: the colour would be (4, 2, 0.4), and a plain clamp would make
  // that (1, 1, 0.4), which is yellow. The checks below want the 2 to 1 ratio of red to green to
  // survive, and blue to stay low.
  MakePointLight({0, 0, 2}, 10.0f)->SetIntensity(4.0f);
  Draw();
  const glm::ivec4 centre = Centre();
  EXPECT_GE(centre.x, 240);
  EXPECT_NEAR(centre.y, centre.x / 2, 12) << "green stays half of red";
  EXPECT_LT(centre.z, 45);
}

TEST_F(GlSceneTest, FogDarkensWithDistance) {
  engine::Camera* camera = MakeCamera();
  // Leaves plenty of room behind the box at 60, so the far plane cannot be what darkens it.
  camera->SetFarClipPlane(500.0f);
  engine::MeshRenderer* box =
      MakeBox("Box", {0, 0, 5}, Vector3(1.0f), MakeMaterial("Unlit", Color(1, 1, 1, 1)));
  struct Case {
    const char* name;
    engine::FogSettings fog;
    bool darkens;
  };
  const Color black(0, 0, 0, 1);
  // The fog is black and the box white, so red is the share of light that gets through. By the
  // usual formulas the face at 54 keeps about 0.46 with linear fog, exp(-1.08) = 0.34 with
  // exponential and exp(-1.17) = 0.31 with squared.
  const Case cases[] = {
      {"off", {engine::FogMode::Off, black, 0.0f, 0.0f, 0.0f}, false},
      {"linear", {engine::FogMode::Linear, black, 0.0f, 0.0f, 100.0f}, true},
      {"exponential", {engine::FogMode::Exponential, black, 0.02f, 0.0f, 0.0f}, true},
      {"exponential squared", {engine::FogMode::ExponentialSquared, black, 0.02f, 0, 0}, true},
  };
  auto& settings = world->t.world.GetService<engine::RenderSettings>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.SetFog(c.fog);
    // The same share of the view near and far: the box grows with its distance.
    box->GetTransform().SetPosition({0, 0, 5});
    box->GetTransform().SetLocalScale(Vector3(1.0f));
    Draw();
    int nearRed = Centre().x;
    box->GetTransform().SetPosition({0, 0, 60});
    // Scaled by 12, the front face is at 60 - 6 = 54, and 54 / 12 equals the near case's 4.5 / 1,
    // so the box looks equally large.
    box->GetTransform().SetLocalScale(Vector3(12.0f));
    Draw();
    int farRed = Centre().x;
    if (c.darkens) {
      EXPECT_GT(nearRed, farRed + 60);
      EXPECT_GT(farRed, 0) << "fog at 60 m does not swallow everything";
    } else {
      EXPECT_EQ(nearRed, 255);
      EXPECT_EQ(farRed, 255);
    }
  }
}

TEST_F(GlSceneTest, CameraFogOverridesTheScenesFog) {
  engine::Camera* camera = MakeCamera();
  MakeBox("Box", {0, 0, 50}, Vector3(20.0f), MakeMaterial("Unlit", Color(1, 1, 1, 1)));
  // The front face is at 50 - 10 = 40, where fog ending at 45 lets through 1 - 40 / 45 = 0.11, or
  // about 28 of 255.
  world->t.world.GetService<engine::RenderSettings>().SetFog(
      {engine::FogMode::Linear, Color(0, 0, 0, 1), 0.0f, 0.0f, 45.0f});
  Draw();
  EXPECT_LT(Centre().x, 40) << "scene fog";
  auto* own = camera->GetGameObject().AddComponent<engine::CameraFog>();
  // Mode Off on the camera's own component counts as a setting too: it turns the fog off for this
  // camera rather than falling back to the scene's.
  own->SetFog({engine::FogMode::Off, Color(0, 0, 0, 1), 0.0f, 0.0f, 0.0f});
  Draw();
  EXPECT_EQ(Centre().x, 255) << "the camera's own fog is off";
}

// Each case hides the same box in a different way, and both the picture and IsVisible must follow.
// This differs from objects dropped for small size by a quality level, which still count as
// visible.
TEST_F(GlSceneTest, CulledRenderersAreNotDrawnAndNotVisible) {
  engine::Camera* camera = MakeCamera();
  struct Case {
    const char* name;
    void (*cull)(engine::MeshRenderer&, engine::Camera&);
  };
  const Case cases[] = {
      {"layer outside the culling mask",
       [](engine::MeshRenderer& r, engine::Camera& c) {
         r.GetGameObject().SetLayer(5);
         // Clears the bit of layer 5 only, so the camera goes on seeing the other layers.
         c.SetCullingMask(~(1 << 5));
       }},
      {"renderer disabled", [](engine::MeshRenderer& r, engine::Camera&) { r.SetEnabled(false); }},
      {"object inactive",
       [](engine::MeshRenderer& r, engine::Camera&) { r.GetGameObject().SetActive(false); }},
      {"beside the view",
       [](engine::MeshRenderer& r, engine::Camera&) {
         r.GetTransform().SetPosition({40, 0, 5});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case narrows the mask, and the later ones need the full one back.
    camera->SetCullingMask(engine::Camera::kEverything);
    auto* box = MakeBox("Box", {0, 0, 5}, Vector3(2.0f), MakeMaterial("Unlit", Color(1, 0, 0, 1)));
    Draw();
    // The box must be seen before it is culled; otherwise the checks after the cull could pass for
    // a box that never showed.
    ASSERT_TRUE(box->IsVisible());
    ASSERT_EQ(Centre().x, 255);
    c.cull(*box, *camera);
    Draw();
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(Centre(), glm::ivec4(0, 0, 255, 255));
    world->t.world.Destroy(&box->GetGameObject());
    // The old box has to be gone before the next case. The one on layer 5 would show up again once
    // the mask is reset, and would hide the effect of the next cull.
    world->t.Frame();
  }
}

// Looks at where a shader value comes from: the renderer's property block goes before the
// material, and a global value adds the console light. The material's red is 1, so the red read
// back is the resulting brightness.
TEST_F(GlSceneTest, ShaderValuesResolveFromBlocksMaterialAndGlobals) {
  MakeCamera();
  struct Case {
    const char* name;
    const char* shader;
    float materialPower;  // negative: the material has no "_Power"
    float blockPower;     // negative: no override
    float pultLight;      // the global console light
    float lightFactor;    // negative: the material has no "_LightFactor"
    int minRed, maxRed;
  };
  // A missing power and a power of 0 are opposites, full brightness against dark, which is why
  // absence needs its own mark, a negative number. Half power gives 0.5 * 255 = 127.5, and the
  // console surface about 0.9 * 255 = 230.
  const Case cases[] = {
      {"no power value is full power", "Unlit", -1, -1, 0, -1, 250, 255},
      {"material power halves", "Unlit", 0.5f, -1, 0, -1, 120, 135},
      {"renderer override wins", "Unlit", 0.5f, 0.0f, 0, -1, 0, 5},
      // A lit surface at full brightness passes the tone curve's shoulder: 1 shows as 0.9.
      {"console light glows a console surface", "Kovrail/Pult", 0.0f, -1, 1, -1, 222, 238},
      {"console light leaves other surfaces dark", "Unlit", 0.0f, -1, 1, -1, 0, 5},
      {"light factor lights a dark sign", "Unlit", 0.0f, -1, 0, 1, 250, 255},
      {"light factor off leaves it dark", "Unlit", 0.0f, -1, 0, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto material = MakeMaterial(c.shader, Color(1, 0, 0, 1));
    // Set only when the case has a value, so that the material really lacks the property
    // otherwise.
    if (c.materialPower >= 0) material->SetFloat("_Power", c.materialPower);
    if (c.lightFactor >= 0) material->SetFloat("_LightFactor", c.lightFactor);
    // Written for every case, zero included, because a global value outlives the material and
    // would carry over from the case before.
    engine::Shader::SetGlobalFloat("_PultLight", c.pultLight);
    auto* box = MakeBox("Box", {0, 0, 5}, Vector3(2.0f), material);
    if (c.blockPower >= 0) {
      engine::MaterialPropertyBlock block;
      block.SetFloat("_Power", c.blockPower);
      box->SetPropertyBlock(block);
    }
    Draw();
    EXPECT_GE(Centre().x, c.minRed);
    EXPECT_LE(Centre().x, c.maxRed);
    world->t.world.Destroy(&box->GetGameObject());
    world->t.Frame();
  }
}

TEST_F(GlSceneTest, MainTextureOffsetMovesThePicture) {
  MakeCamera();
  // Red on the left half, green on the right (two texels each, so filtering keeps them pure).
  auto picture = std::make_shared<engine::Texture>(
      4, 1,
      std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255});
  // White leaves the texture's colours as they are.
  auto material = MakeMaterial("Unlit", Color(1.0f));
  material->SetMainTexture(picture);
  auto* quad = world->t.Create("Quad");
  quad->GetTransform().SetPosition({0, 0, 3});
  quad->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::MeshFilter::Primitive::Quad,
                                                         Vector3(4.0f));
  quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  Draw();
  // Sampled 25 pixels to either side of the middle, well away from the seam where filtering mixes
  // red and green.
  glm::ivec4 left = Pixel(frameWidth / 2 - 25, frameHeight / 2);
  glm::ivec4 right = Pixel(frameWidth / 2 + 25, frameHeight / 2);
  EXPECT_GT(left.x, 200);
  EXPECT_GT(right.y, 200);
  // Half a width of offset makes the left side read the green half, while the right side runs past
  // the edge and wraps round to red, so the two sides swap.
  material->SetMainTextureOffset({0.5f, 0.0f});
  Draw();
  EXPECT_GT(Pixel(frameWidth / 2 - 25, frameHeight / 2).y, 200);
  EXPECT_GT(Pixel(frameWidth / 2 + 25, frameHeight / 2).x, 200);
}

TEST_F(GlSceneTest, RenderTextureCameraFeedsAMirrorSurface) {
  // The mirror camera looks at a green box far to the side; the main camera sees only the
  // mirror quad, which shows the mirror camera's picture.
  auto target = std::make_shared<engine::RenderTexture>(64, 32);
  engine::Camera* mirrorCamera = MakeCamera("MirrorCamera", {100, 0, 0});
  mirrorCamera->SetTargetTexture(target);
  // Black instead of the helper's blue, so green in the target can come only from the box.
  mirrorCamera->SetBackgroundColor(Color(0, 0, 0, 1));
  MakeBox("Green", {100, 0, 30}, Vector3(20.0f), MakeMaterial("Unlit", Color(0, 1, 0, 1)));
  MakeCamera("Main");
  auto mirror = MakeMaterial("Kovrail/Mirror", Color(1.0f));
  mirror->SetMainTexture(target);
  auto* quad = world->t.Create("Mirror");
  quad->GetTransform().SetPosition({0, 0, 3});
  quad->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::MeshFilter::Primitive::Quad,
                                                         Vector3(1.0f));
  quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mirror);

  // Mirror surfaces read this global switch; it is set explicitly, as the value could be left over
  // from elsewhere.
  engine::Shader::SetGlobalFloat("_RenderingEnabled", 1.0f);
  Draw();
  std::vector<std::uint8_t> drawn = backend->ReadRenderTexturePixels(*target);
  ASSERT_EQ(drawn.size(), 64u * 32u * 4u);
  // Four bytes a pixel: row 16, column 32 is the middle of the 64 x 32 picture, and + 1 picks its
  // green byte. This checks the mirror camera's own drawing before the quad that shows it is
  // looked at.
  EXPECT_EQ(drawn[(16 * 64 + 32) * 4 + 1], 255) << "the mirror camera drew its box";
  EXPECT_GT(Centre().y, 240);
  EXPECT_EQ(Pixel(2, 2), glm::ivec4(0, 0, 255, 255));

  // The mirror quad still covers the centre, so the low green comes from its shader and not from a
  // missing surface.
  engine::Shader::SetGlobalFloat("_RenderingEnabled", 0.0f);
  Draw();
  EXPECT_LT(Centre().y, 40) << "a switched-off mirror shows dark glass";
}

TEST_F(GlSceneTest, ScreenshotWritesTheFrameShown) {
  MakeCamera();
  MakeBox("Box", {0, 0, 5}, Vector3(2.0f), MakeMaterial("Unlit", Color(1, 0, 0, 1)));
  Draw();
  // The process id keeps test runs going on at the same time from writing to one file.
  auto file = std::filesystem::temp_directory_path() /
              ("kovrail-shot-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(backend->SaveScreenshot(file));
  std::string bytes;
  {
    // The inner scope closes the stream before the file is removed.
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Removed as soon as the bytes are in memory, so a failed decode below leaves no file behind.
  std::filesystem::remove(file);
  engine::ReadContext context("shot.png");
  auto image = engine::Texture::DecodePng(bytes, context);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->Width(), kWidth);
  ASSERT_EQ(image->Height(), kHeight);
  // Reads the decoded image by column and by row counted from the top; the index is (row * width +
  // column) * 4 for RGBA bytes.
  auto at = [&](int x, int yFromTop) {
    const auto& p = image->Pixels();
    std::size_t i = (static_cast<std::size_t>(yFromTop) * kWidth + x) * 4;
    return glm::ivec4(p[i], p[i + 1], p[i + 2], p[i + 3]);
  };
  EXPECT_EQ(at(kWidth / 2, kHeight / 2), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(at(1, 1), glm::ivec4(0, 0, 255, 255));
  // No file can be created under /proc, so this takes the failing path, which must report false.
  EXPECT_FALSE(backend->SaveScreenshot("/proc/kovrail/none.png"));
}

// A mesh file the GPU cannot take is left out with its file and reason in the log, once.
TEST_F(GlSceneTest, AFaultyMeshFileIsNamedOnceAndNotDrawn) {
  struct Case {
    const char* name;
    const char* fields;
    const char* reason;
  };
  // The file has three positions, so valid indices are 0 to 2 and 99 is out of range, while a
  // normals list must match the positions in length. An empty reason marks the sound mesh, which
  // shows that the shared part of the file can be drawn.
  const Case cases[] = {
      {"sound", R"("Triangles": [[0, 1, 2]])", ""},
      {"index out of range", R"("Triangles": [[0, 1, 99]])", "sub-mesh 0 refers to vertex 99 of 3"},
      {"short normals", R"("Normals": [[0, 0, -1]], "Triangles": [[0, 1, 2]])",
       "has 1 normals for 3 positions"},
  };
  auto source = std::make_shared<engine::MemoryContentSource>();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string text = R"({"type": "Engine.Mesh", "fields": {"Name": "Desk", )";
    // One large triangle at depth 5 that covers the centre of the view, so a mesh that is drawn
    // turns the centre red.
    text.append(R"("Positions": [[-9, -9, 5], [0, 9, 5], [9, -9, 5]], )");
    text.append(cases[i].fields).append("}}");
    source->Add("meshes/Desk" + std::to_string(i) + ".json", text);
  }
  auto& assets = world->t.world.GetService<engine::AssetDatabase>();
  // The source has to be in place before the loads below, which find the files by these names.
  assets.SetContentSource(source);
  MakeCamera();
  engine::GameObject* object = world->t.Create("Desk");
  auto* filter = object->AddComponent<engine::MeshFilter>();
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
      MakeMaterial("Unlit", Color(1, 0, 0, 1)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string file = "meshes/Desk" + std::to_string(i) + ".json";
    filter->SetMesh(assets.Load<engine::Mesh>(file));
    // A new capture for each case, so that the counts below cover this mesh alone.
    engine::LogCapture log;
    Draw();
    // The second draw meets the same faulty mesh again and must not log it again; with a message
    // per draw the counts below would be 2.
    Draw();
    if (!*cases[i].reason) {
      EXPECT_EQ(Centre(), glm::ivec4(255, 0, 0, 255));
      EXPECT_TRUE(log.Messages().empty());
      continue;
    }
    EXPECT_EQ(Centre(), glm::ivec4(0, 0, 255, 255)) << "nothing drawn";
    // The whole line for the second case reads "meshes/Desk1.json: mesh 'Desk' sub-mesh 0 refers
    // to vertex 99 of 3; not drawn".
    EXPECT_EQ(log.Count(file + ": mesh 'Desk' " + cases[i].reason + "; not drawn"), 1u);
    // Together with the count above, this rules out further messages with other wording.
    EXPECT_EQ(log.Messages().size(), 1u);
  }
}

}  // namespace
