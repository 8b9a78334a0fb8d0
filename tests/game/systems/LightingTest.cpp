// Lighting zones and the wagons' lit materials, and the trackside signals.

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Texture.h"
#include "engine/math/MathUtils.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "game/systems/LightSignal.h"
#include "game/systems/LightTrigger.h"
#include "game/systems/TrainLighting.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

// LitWagon uses this layer by default, and it is the only layer the zone's mask admits, so a wagon
// built on another number serves as the control.
constexpr int kTrainLayer = 8;

// The main texture is what makes a slot eligible for lighting, and the name is what exclusions are
// matched against, so both matter to the tests. Each call returns a separate material.
std::shared_ptr<engine::Material> Textured(const char* name) {
  auto material = std::make_shared<engine::Material>("Kovrail/Lit", name);
  material->SetMainTexture(std::make_shared<engine::Texture>());
  return material;
}

// A zone 10 m long along its local X, placed at x = 100, brightening from 0.2 to 1.
struct Zone {
  // The object stays inactive until its box, mask and curve are set, so the trigger wakes fully
  // configured. Unrotated, the box reaches from x = 95 to x = 105.
  explicit Zone(testing_support::TestWorld& t, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    engine::GameObject* object = t.Create("Zone");
    object->SetActive(false);
    object->GetTransform().SetPosition({100, 0, 0});
    object->GetTransform().SetRotation(rotation);
    box = object->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({10, 4, 4});
    trigger = object->AddComponent<World::LightTrigger>();
    trigger->trainMask = engine::LayerMask::FromLayer(kTrainLayer);
    // The curve takes the fraction along the zone, not metres: 0 at the near face gives 0.2, 0.5
    // at the centre gives 0.6, and 1 at the far face gives 1.
    trigger->lightCurve = engine::FloatCurve::Linear(0.0f, 0.2f, 1.0f, 1.0f);
    object->SetActive(true);
  }
  engine::BoxCollider* box = nullptr;
  World::LightTrigger* trigger = nullptr;
};

TEST(LightTriggerTest, BrightnessByFractionAlongTheAxisHoldingTheEndsBeyond) {
  testing_support::TestWorld t;
  Zone straight(t);
  Zone turned(t, engine::MathUtils::Euler(0, 90, 0));  // local X runs along world -Z
  struct Case {
    float along;  // metres from the zone's centre along its axis
    float light;
  };
  // At 2.5 m past the centre the fraction is (2.5 + 5) / 10 = 0.75, so the light is 0.2 + 0.8 *
  // 0.75 = 0.8. The 8 and -9 cases lie outside the 10 m box and must clamp to the end values.
  const Case cases[] = {{-5, 0.2f}, {5, 1.0f}, {0, 0.6f}, {2.5f, 0.8f}, {8, 1.0f}, {-9, 0.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.along);
    // Off the axis sideways makes no difference.
    EXPECT_NEAR(straight.trigger->GetLightValue({100 + c.along, 1.5f, -1.0f}), c.light, 1e-5f);
    // The axis runs along -Z here, so a positive distance becomes a negative z; the extra 0.5 in x
    // is now the sideways offset.
    EXPECT_NEAR(turned.trigger->GetLightValue({100.5f, 0, -c.along}), c.light, 1e-5f);
  }
  // The length must come from the chosen axis: y = 1 is (1 + 2) / 4 = 0.75 of the height, again
  // 0.8. Dividing by the 10 m of X would give another value.
  straight.trigger->alongAxis = VectorAxis::Y;  // 4 m tall
  EXPECT_NEAR(straight.trigger->GetLightValue({100, 1, 0}), 0.8f, 1e-5f);
}

// A wagon with a collider on the train layer and a body of three material slots.
struct LitWagon {
  // Components, exclusions and the body with its materials are all in place before activation, so
  // the lighting wakes on a complete wagon.
  explicit LitWagon(testing_support::TestWorld& t, int layer = kTrainLayer) {
    object = t.Create("Wagon");
    object->SetActive(false);
    object->SetLayer(layer);
    object->AddComponent<engine::BoxCollider>()->SetSize({3, 3, 19});
    lighting = object->AddComponent<TrainLighting>();
    lighting->_excludeMaterials = {engine::AssetRef<engine::Material>(
        std::make_shared<engine::Material>("Kovrail/Glass", "Glass"), "materials/Glass.json")};
    engine::GameObject* body = t.Create("Body");
    body->GetTransform().SetParent(&object->GetTransform(), false);
    body->SetActive(false);  // inactive parts are lit too
    renderer = body->AddComponent<engine::MeshRenderer>();
    auto untextured = std::make_shared<engine::Material>("Kovrail/Lit", "Plain");
    // Slot order is what the tests index by: 0 is lit, 1 is excluded because its name contains
    // "Glass" although it is a different material object, and 2 has no texture.
    renderer->SetSharedMaterials({Textured("Body"), Textured("Glass (Instance)"), untextured});
    object->SetActive(true);
  }
  // Reads the value back through the renderer, so a test checks what reaches the slot and not what
  // TrainLighting has stored.
  float Power(std::size_t slot) const { return renderer->ResolveFloat(slot, "_Power"); }

  engine::GameObject* object = nullptr;
  TrainLighting* lighting = nullptr;
  engine::MeshRenderer* renderer = nullptr;
};

TEST(LightTriggerTest, WagonsInsideAreLitAndKeepTheLastValueOnLeaving) {
  testing_support::TestWorld t(0.02f);
  Zone zone(t);
  LitWagon wagon(t);
  LitWagon other(t, 3);  // not a train layer
  // The global is not tied to this world, so it is set to a known zero before the unlit readings
  // are compared with 0.
  engine::Shader::SetGlobalFloat("_Power", 0.0f);
  for (LitWagon* w : {&wagon, &other}) w->object->GetTransform().SetPosition({60, 0, 0});
  t.Frames(2);
  EXPECT_EQ(wagon.Power(0), 0.0f);

  // 2.5 m inside the near face is a fraction of 0.25, so 0.2 + 0.8 * 0.25 = 0.4. The other wagon
  // stands in the same place and differs only in its layer.
  for (LitWagon* w : {&wagon, &other}) w->object->GetTransform().SetPosition({97.5f, 0, 0});
  t.Frames(2);
  EXPECT_NEAR(wagon.Power(0), 0.4f, 1e-5f);
  EXPECT_EQ(other.Power(0), 0.0f);
  wagon.object->GetTransform().SetPosition({102.5f, 0, 0});
  t.Frames(1);
  EXPECT_NEAR(wagon.Power(0), 0.8f, 1e-5f);

  // Out through the far face: the last value it got stays.
  while (wagon.object->GetTransform().GetPosition().x < 130.0f) {
    // Half-metre steps matter. The wagon's box reaches 1.5 m either side of its centre, so it
    // still overlaps the zone when the centre passes x = 105, where the curve has reached 1. A
    // single jump out could leave the earlier 0.8 as the last value.
    wagon.object->GetTransform().Translate({0.5f, 0, 0});
    t.Frames(1);
  }
  EXPECT_TRUE(zone.trigger->cachedLightings.empty());
  const float left = wagon.Power(0);
  EXPECT_NEAR(left, 1.0f, 1e-5f);
  // A different curve separates a kept value from a recomputed one: outside, the wagon must hold
  // its old brightness, and only re-entry may bring 0.1.
  zone.trigger->lightCurve = engine::FloatCurve::Constant(0.0f, 1.0f, 0.1f);
  t.Frames(3);
  EXPECT_EQ(wagon.Power(0), left);
  wagon.object->GetTransform().SetPosition({100, 0, 0});
  t.Frames(2);
  EXPECT_NEAR(wagon.Power(0), 0.1f, 1e-6f);
}

TEST(LightTriggerTest, AnUndrawnWorldLeavesTheBrightnessUntilItIsDrawnAgain) {
  testing_support::TestWorld t(0.02f);
  auto& rendering = t.world.GetService<engine::RenderSystem>();
  // Drawing is off before the zone and wagon exist, so this covers objects that wake in an undrawn
  // world as well as the later switch.
  rendering.SetRenderingEnabled(false);
  Zone zone(t);
  LitWagon wagon(t);
  auto* wagonBox = wagon.object->GetComponent<engine::BoxCollider>();
  wagon.object->GetTransform().SetPosition({97.5f, 0, 0});
  t.Frames(3);
  // Neither box takes part in the physics while nobody looks; both stay switched on.
  EXPECT_FALSE(zone.box->IsRegistered());
  EXPECT_FALSE(wagonBox->IsRegistered());
  EXPECT_TRUE(zone.box->IsEnabled());
  EXPECT_TRUE(wagonBox->IsEnabled());
  EXPECT_TRUE(zone.trigger->cachedLightings.empty());
  EXPECT_EQ(wagon.Power(0), 0.0f);

  rendering.SetRenderingEnabled(true);
  // The wagon has not moved since it was placed, so its overlap must be found when the boxes
  // return to the physics, without a fresh crossing of the face.
  t.Frames(2);
  EXPECT_TRUE(zone.box->IsRegistered());
  EXPECT_TRUE(wagonBox->IsRegistered());
  EXPECT_NEAR(wagon.Power(0), 0.4f, 1e-5f);

  // Going undrawn again ends the stay; a box made switched off is left off.
  rendering.SetRenderingEnabled(false);
  t.Frames(1);
  EXPECT_TRUE(zone.trigger->cachedLightings.empty());
  EXPECT_NEAR(wagon.Power(0), 0.4f, 1e-5f);
  engine::GameObject* parked = t.Create("Parked");
  parked->SetActive(false);
  parked->SetLayer(kTrainLayer);
  auto* parkedBox = parked->AddComponent<engine::BoxCollider>();
  // Switched off before TrainLighting wakes, so the return of drawing must restore each box's own
  // state and not simply enable every box.
  parkedBox->SetEnabled(false);
  parked->AddComponent<TrainLighting>();
  parked->SetActive(true);
  rendering.SetRenderingEnabled(true);
  t.Frames(1);
  EXPECT_FALSE(parkedBox->IsEnabled());
  EXPECT_FALSE(parkedBox->IsRegistered());
  EXPECT_TRUE(wagonBox->IsRegistered());
}

TEST(TrainLightingTest, ExcludedAndUntexturedSlotsKeepTheirOwnLook) {
  testing_support::TestWorld t;
  LitWagon wagon(t);
  wagon.lighting->UpdateLights(0.7f);
  EXPECT_NEAR(wagon.Power(0), 0.7f, 1e-6f);
  EXPECT_FALSE(wagon.renderer->HasPropertyBlock(1)) << "its name contains an excluded name";
  EXPECT_FALSE(wagon.renderer->HasPropertyBlock(2)) << "no main texture";
  // Stops the test here if the optional is empty, since the next line dereferences it. One entry
  // is expected from a body of three slots.
  ASSERT_TRUE(wagon.lighting->_lightingMatProps.has_value());
  EXPECT_EQ(wagon.lighting->_lightingMatProps->size(), 1u);
}

TEST(TrainLightingTest, ObjectAddedLaterIsLitAtOnceWithTheCurrentBrightness) {
  testing_support::TestWorld t;
  LitWagon wagon(t);
  // Brightness is set before the mask exists, so the mask can only get 0.35 if the lighting
  // remembers it and applies it on adding.
  wagon.lighting->UpdateLights(0.35f);
  engine::GameObject* mask = t.Create("Mask");
  mask->GetTransform().SetParent(&wagon.object->GetTransform(), false);
  auto* maskRenderer = mask->AddComponent<engine::MeshRenderer>();
  maskRenderer->SetSharedMaterial(Textured("Mask"));
  wagon.lighting->AddObjectToLighting(*mask);
  EXPECT_NEAR(maskRenderer->ResolveFloat(0, "_Power"), 0.35f, 1e-6f);
  // A later update must reach the added mask and the original body alike.
  wagon.lighting->UpdateLights(0.9f);
  EXPECT_NEAR(maskRenderer->ResolveFloat(0, "_Power"), 0.9f, 1e-6f);
  EXPECT_NEAR(wagon.Power(0), 0.9f, 1e-6f);
}

TEST(LightSignalTest, ShowsOnlyItsBlueLensAtPointThreeAfterPointSixSeconds) {
  testing_support::TestWorld t(0.02f);
  engine::GameObject* object = t.Create("Signal");
  object->SetActive(false);
  auto* signal = object->AddComponent<Signalling::LightSignal>();
  using Name = Signalling::LightSignal::LenseName;
  // The order fixes the indices used below: 0 red, 1 yellow, 2 blue, 3 green. The range given to
  // each light here is the one it must return to when lit.
  for (Name name : {Name::Red, Name::Yellow, Name::Blue, Name::Green}) {
    engine::GameObject* lens = t.Create("Lens");
    lens->GetTransform().SetParent(&object->GetTransform(), false);
    auto* light = lens->AddComponent<engine::Light>();
    light->SetRange(0.3f);
    signal->Lenses.push_back({});
    signal->Lenses.back().Name = name;
    signal->Lenses.back().Lense = light;
  }
  object->SetActive(true);
  // 15 frames of 0.02 s are 0.3 s, half of the fade, so the range must lie strictly between dark
  // and full.
  t.Frames(15);
  const float halfway = signal->Lenses[2].Lense->GetRange();
  EXPECT_GT(halfway, 0.0f);
  EXPECT_LT(halfway, 0.3f);
  // 31 frames in total make 0.62 s, just past the 0.6 s fade. The comparisons below are exact, so
  // the fade has to land on its end value and not merely approach it.
  t.Frames(16);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(signal->Lenses[i].Lense->GetRange(), i == 2 ? 0.3f : 0.0f) << i;

  signal->SetLights(Name::Red | Name::Yellow);  // lights both, leaves blue alone
  t.Frames(31);
  EXPECT_EQ(signal->Lenses[0].Lense->GetRange(), 0.3f);
  EXPECT_EQ(signal->Lenses[1].Lense->GetRange(), 0.3f);
  EXPECT_EQ(signal->Lenses[2].Lense->GetRange(), 0.3f);
  EXPECT_EQ(signal->Lenses[3].Lense->GetRange(), 0.0f);
}

}  // namespace
}  // namespace Kovrail
