/*
 * Checks that the render and animation types can be found by name in the type registry and can be
 * authored as scene data. The first test asks the registry directly. The second sends a JSON scene
 * through the object tree reader into a rendered world, runs one frame, and then reads the values
 * back from the live components.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

TEST(RenderRegistration, EveryRenderAndAnimationTypeIsRegistered) {
  const char* creatable[] = {"Engine.Camera",
                             "Engine.MeshRenderer",
                             "Engine.MeshFilter",
                             "Engine.Material",
                             "Engine.Mesh",
                             "Engine.RenderTexture",
                             "Engine.Light",
                             "Engine.Animator",
                             "Engine.AnimatorController",
                             "Engine.GpuAnimationPlayer"};
  for (const char* name : creatable) {
    const TypeInfo* type = TypeRegistry::Instance().Find(name);
    ASSERT_NE(type, nullptr) << name;
    EXPECT_TRUE(type->CanCreate()) << name;
  }
  const TypeInfo* base = TypeRegistry::Instance().Find("Engine.Renderer");
  ASSERT_NE(base, nullptr);
  // The base type is registered so that its kinds can be tested against it with IsA, but it cannot
  // be created itself.
  EXPECT_FALSE(base->CanCreate()) << "only its kinds are made";
  EXPECT_TRUE(TypeRegistry::Instance().Find("Engine.MeshRenderer")->IsA(*base));
}

TEST(RenderRegistration, CamerasLightsAndPlayersAreAuthoredInScenes) {
  render_testing::RenderedWorld w;
  auto scene = nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "Cab", "tag": "MainCamera", "components": [
      {"id": 2, "type": "Engine.Camera", "fields": {"FieldOfView": 75, "NearClipPlane": 0.05,
        "FarClipPlane": 400, "Depth": 2, "CullingMask": 5, "Rect": [0, 0, 0.5, 1]}}]},
    {"id": 3, "name": "Lens", "components": [
      {"id": 4, "type": "Engine.Light", "fields": {"Type": 0, "Range": 0.3, "SpotAngle": 40,
        "Color": [1, 0, 0, 1], "Intensity": 2}}]},
    {"id": 5, "name": "Passenger", "components": [
      {"id": 6, "type": "Engine.GpuAnimationPlayer", "fields": {"DefaultAnimation": "idle",
        "Animations": [{"Name": "idle", "Length": 2, "FrameRate": 24, "Loop": true}]}}]}]})");
  ReadContext context("line.json");
  // The reader runs between BeginConstruction and EndConstruction, and the roots it returns are
  // handed to the closing call.
  w.t.world.BeginConstruction();
  auto roots = ObjectTreeReader::Read(w.t.world, w.t.world.GetActiveScene(), scene, context);
  w.t.world.EndConstruction(roots);
  // The streamed message is evaluated only when the assertion fails, so front() is not called on
  // an empty error list.
  ASSERT_FALSE(context.HasErrors()) << context.Errors().front();
  w.t.Frame();

  Camera* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 75.0f);
  EXPECT_FLOAT_EQ(camera->GetNearClipPlane(), 0.05f);
  EXPECT_FLOAT_EQ(camera->GetFarClipPlane(), 400.0f);
  EXPECT_FLOAT_EQ(camera->GetDepth(), 2.0f);
  // The authored mask 5 is binary 101, so bits 0 and 2 are set: layer 2 is seen and layer 1 is
  // not.
  EXPECT_TRUE(camera->SeesLayer(2));
  EXPECT_FALSE(camera->SeesLayer(1));
  EXPECT_FLOAT_EQ(camera->GetRect().width, 0.5f);

  // Roots come back in the order of the JSON array, so index 1 is Lens and index 2 is Passenger.
  auto* light = roots.at(1)->GetComponent<Light>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->GetType(), LightType::Spot);
  EXPECT_FLOAT_EQ(light->GetRange(), 0.3f);
  EXPECT_EQ(light->GetColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(w.System().GetLights().size(), 1u);

  auto* player = roots.at(2)->GetComponent<GpuAnimationPlayer>();
  ASSERT_NE(player, nullptr);
  // Nothing here starts an animation; the name comes from DefaultAnimation, which matches the one
  // authored entry.
  EXPECT_EQ(player->GetCurrentAnimationName(), "idle");
  EXPECT_FLOAT_EQ(player->GetAnimations().at(0).frameRate, 24.0f);
}

}  // namespace
}  // namespace engine
