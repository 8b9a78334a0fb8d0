#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/systems/TrainLighting.h"
#include "tests/support/TestWorld.h"

namespace looks_tests {
namespace {

namespace fs = std::filesystem;

// Built from the source directory macro, so the tests read the content in the source tree and not
// a copy beside the binary.
const fs::path kContent = fs::path(KOVRAIL_SOURCE_DIR) / "content";

// Every file under content/<folder>, as content paths.
std::vector<std::string> ContentFiles(const char* folder) {
  // Paths are made relative to the content root and given forward slashes, so they can be passed
  // straight to the asset database. The directory walk has no fixed order, so callers must not
  // depend on one.
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(kContent / folder))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      paths.push_back(fs::relative(entry.path(), kContent).generic_string());
  return paths;
}

const char* const kDressedPrefabs[] = {
    "prefabs/trains/81-717/HeadBody.json",
    "prefabs/trains/81-717/Interim.json",
    "prefabs/trains/M110/HeadBody.json",
    "prefabs/trains/M110/Interim.json",
    "prefabs/passengers/Passenger_A.json",
    "prefabs/passengers/Passenger_B.json",
    "prefabs/passengers/Passenger_A_Instanced.json",
    "prefabs/passengers/Passenger_B_Instanced.json",
    "prefabs/world/ShowroomHall.json",
};

class LooksContentTest : public ::testing::Test {
 protected:
  void SetUp() override { assets.SetContentRoot(kContent); }

  // A prefab copy that has not woken (under an inactive parent): its looks without its game
  // components' start-up.
  engine::GameObject* Asleep(const char* path) {
    auto prefab = assets.Load<engine::Prefab>(path);
    // Null is handed on so that the calling test can fail with the path in its trace.
    if (!prefab) return nullptr;
    engine::GameObject* parent = t.Create("Asleep");
    // Must come before Instantiate: under an active parent the copy's components would wake as
    // they are created.
    parent->SetActive(false);
    return prefab->Instantiate(t.world, parent);
  }

  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  void ExpectNoLog() {
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
    log.Clear();
  }

  engine::LogCapture log;
  testing_support::TestWorld t;
  // Bound from the world, so it has to be declared after it.
  engine::AssetDatabase& assets = t.world.GetService<engine::AssetDatabase>();
};

TEST_F(LooksContentTest, MaterialsLoadWithTheirPictures) {
  const std::vector<std::string> materials = ContentFiles("materials");
  // An empty list would let the loop below pass without checking a thing.
  ASSERT_FALSE(materials.empty());
  for (const std::string& path : materials) {
    SCOPED_TRACE(path);
    auto material = assets.Load<engine::Material>(path);
    ASSERT_NE(material, nullptr);
    // A material that names a picture must have it decoded.
    if (material->FindTexture(engine::Material::kMainTexture)) {
      EXPECT_NE(material->GetMainTexture(), nullptr);
    }
    ExpectNoLog();
  }
}

TEST_F(LooksContentTest, GeneratedMeshesAreWellFormed) {
  for (const char* folder : {"meshes/trains", "meshes/people", "meshes/world"}) {
    const std::vector<std::string> meshes = ContentFiles(folder);
    ASSERT_FALSE(meshes.empty()) << folder;
    for (const std::string& path : meshes) {
      SCOPED_TRACE(path);
      auto mesh = assets.Load<engine::Mesh>(path);
      ASSERT_NE(mesh, nullptr);
      std::string problem;
      EXPECT_TRUE(mesh->Validate(&problem)) << problem;
      EXPECT_GT(mesh->GetTriangleCount(), 0u);
      EXPECT_EQ(mesh->GetNormals().size(), mesh->GetPositions().size());
      EXPECT_EQ(mesh->GetUvs().size(), mesh->GetPositions().size());
      ExpectNoLog();
    }
  }
}

// Each renderer draws sub-mesh i with material slot i: a missing or unloadable material
// leaves part of a model undrawn.
TEST_F(LooksContentTest, DressedPrefabsGiveEveryMeshPartAMaterial) {
  for (const char* path : kDressedPrefabs) {
    SCOPED_TRACE(path);
    engine::GameObject* root = Asleep(path);
    ASSERT_NE(root, nullptr);
    int drawn = 0;
    // The copy sits under an inactive parent, hence the argument that takes in inactive objects.
    for (auto* renderer : root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      const engine::MeshFilter* filter = renderer->GetMeshFilter();
      ASSERT_NE(filter, nullptr);
      if (renderer->GetMaterialCount() == 0) continue;  // a placeholder shape left undrawn
      // Asked only after the placeholder skip, so a renderer without materials may also lack a
      // mesh.
      ASSERT_NE(filter->GetMesh(), nullptr) << renderer->GetGameObject().GetName();
      // Equality catches surplus materials as well as missing ones: three sub-meshes need exactly
      // three slots.
      EXPECT_EQ(renderer->GetMaterialCount(), filter->GetMesh()->GetSubMeshCount())
          << renderer->GetGameObject().GetName();
      for (std::size_t slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        EXPECT_NE(renderer->GetMaterialInSlot(slot), nullptr)
            << renderer->GetGameObject().GetName() << " slot " << slot;
      ++drawn;
    }
    // Guards against a prefab in which each renderer was skipped as a placeholder.
    EXPECT_GT(drawn, 0);
    ExpectNoLog();
  }
}

// The zone brightness darkens a car's saloon in the tunnels; the outside of the car is lit by
// the scene's own lights and must keep its full brightness.
TEST_F(LooksContentTest, ZoneBrightnessReachesTheSaloonButNotTheOutside) {
  for (const char* path :
       {"prefabs/trains/81-717/HeadBody.json", "prefabs/trains/81-717/Interim.json",
        "prefabs/trains/M110/HeadBody.json", "prefabs/trains/M110/Interim.json"}) {
    SCOPED_TRACE(path);
    engine::GameObject* wagon = Asleep(path);
    ASSERT_NE(wagon, nullptr);
    auto* lighting = wagon->GetComponentInChildren<Kovrail::TrainLighting>(true);
    ASSERT_NE(lighting, nullptr);
    // Registered by hand, because the sleeping wagon does not run its own start-up.
    lighting->AddObjectToLighting(*wagon);
    lighting->UpdateLights(0.3f);
    engine::Transform* shell = wagon->GetTransform().Find("Body/Shell");
    ASSERT_NE(shell, nullptr);
    auto* renderer = shell->GetGameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    int outside = 0, inside = 0;
    for (std::size_t slot = 0; slot < renderer->GetMaterialCount(); ++slot) {
      const engine::Material* material = renderer->GetMaterialInSlot(slot);
      // Slots without a picture are left out of the comparison and of both counts.
      if (!material->GetMainTexture()) continue;
      // The material's name decides the side, so an outside material must keep "Exterior" in its
      // name or it will be expected to dim.
      const bool exterior = material->GetName().find("Exterior") != std::string::npos;
      SCOPED_TRACE(material->GetName());
      // After UpdateLights(0.3) a saloon slot must read 0.3, while an outside slot stays at 0
      // because the zone value was not applied to it.
      EXPECT_FLOAT_EQ(renderer->ResolveFloat(slot, "_Power"), exterior ? 0.0f : 0.3f);
      ++(exterior ? outside : inside);
    }
    // Both kinds must turn up, or one half of the rule would go unchecked.
    EXPECT_GT(outside, 0);
    EXPECT_GT(inside, 0);
    ExpectNoLog();
  }
}

// Head lights sit in the switched head-light object where the model has one, so that they go
// out with it; a head car always carries some light ahead.
TEST_F(LooksContentTest, HeadCarsCarryHeadLights) {
  engine::GameObject* head717 = Asleep("prefabs/trains/81-717/HeadBody.json");
  ASSERT_NE(head717, nullptr);
  engine::Transform* switched = head717->GetTransform().Find("Body/Mask/HeadLights");
  ASSERT_NE(switched, nullptr);
  // Counted below the switched object, so lights placed elsewhere on the car do not satisfy this.
  EXPECT_GE(switched->GetGameObject().GetComponentsInChildren<engine::Light>(true).size(), 2u);
  engine::GameObject* headM110 = Asleep("prefabs/trains/M110/HeadBody.json");
  ASSERT_NE(headM110, nullptr);
  // No switched object is looked up for this model; lights anywhere in the car count.
  EXPECT_GE(headM110->GetComponentsInChildren<engine::Light>(true).size(), 2u);
  ExpectNoLog();
}

// The menu stands a three-car train (3 × 19.6 m) on each of the showroom's two tracks, 8 m
// apart, under the hall's own lamps.
TEST_F(LooksContentTest, ShowroomHallHasTwoLitTrainPlaces) {
  engine::GameObject* hall = Asleep("prefabs/world/ShowroomHall.json");
  ASSERT_NE(hall, nullptr);
  engine::Transform* first = hall->GetTransform().Find("TrainPlace1");
  engine::Transform* second = hall->GetTransform().Find("TrainPlace2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const glm::vec3 apart = second->GetLocalPosition() - first->GetLocalPosition();
  EXPECT_FLOAT_EQ(std::abs(apart.x), 8.0f);
  EXPECT_FLOAT_EQ(apart.y, 0.0f);
  EXPECT_FLOAT_EQ(apart.z, 0.0f);

  std::vector<engine::Light*> lamps;
  for (auto* light : hall->GetComponentsInChildren<engine::Light>(true))
    if (light->GetRange() > 0) lamps.push_back(light);
  EXPECT_GE(lamps.size(), 12u);

  // The pieces reach 30 m beyond the places either way along the tracks, and the renderer's
  // eight lights per piece are enough for every piece (a ninth would switch on and off).
  float nearEnd = 0, farEnd = 0;
  for (auto* filter : hall->GetComponentsInChildren<engine::MeshFilter>(true)) {
    if (!filter->GetMesh()) continue;
    const engine::Transform& piece = filter->GetGameObject().GetTransform();
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& p : filter->GetMesh()->GetPositions()) {
      const glm::vec3 at = piece.GetLocalPosition() + piece.GetLocalRotation() * p;
      lo = glm::min(lo, at);
      hi = glm::max(hi, at);
    }
    nearEnd = std::min(nearEnd, lo.z);
    farEnd = std::max(farEnd, hi.z);
    int reaching = 0;
    for (const engine::Light* light : lamps) {
      const glm::vec3 at = light->GetGameObject().GetTransform().GetLocalPosition();
      if (glm::length(glm::clamp(at, lo, hi) - at) < light->GetRange()) ++reaching;
    }
    EXPECT_LE(reaching, 8) << filter->GetGameObject().GetName();
  }
  EXPECT_LE(nearEnd, first->GetLocalPosition().z - 30.0f);
  EXPECT_GE(farEnd, first->GetLocalPosition().z + 30.0f);
  ExpectNoLog();
}

// The figure shader poses a passenger from what each vertex's texture coordinates carry:
// the limb in u's whole part, the figure's height in centimetres in v's, the palette swatch
// (row 0 of 16) in the fractions. Every limb must be there, each part of the body in place.
TEST_F(LooksContentTest, FigureMeshesCarryTheirLimbsAndHeight) {
  for (const char* path : {"meshes/people/Figure_A.json", "meshes/people/Figure_B.json"}) {
    SCOPED_TRACE(path);
    auto mesh = assets.Load<engine::Mesh>(path);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    std::vector<float> lowest(10, 1e9f), highest(10, -1e9f);
    float height = 0.0f;
    for (std::size_t i = 0; i < mesh->GetPositions().size(); ++i) {
      const glm::vec2 uv = mesh->GetUvs()[i];
      const int limb = static_cast<int>(std::floor(uv.x + 0.0005f));
      ASSERT_GE(limb, 0);
      ASSERT_LE(limb, 9);
      const float h = std::floor(uv.y + 0.0005f) * 0.01f;
      if (height == 0.0f) height = h;
      ASSERT_FLOAT_EQ(h, height) << "one height per figure";
      ASSERT_LT(uv.y - std::floor(uv.y), 1.0f / 16.0f) << "palette row 0";
      const float y = mesh->GetPositions()[i].y;
      lowest[static_cast<std::size_t>(limb)] = std::min(lowest[static_cast<std::size_t>(limb)], y);
      highest[static_cast<std::size_t>(limb)] =
          std::max(highest[static_cast<std::size_t>(limb)], y);
    }
    EXPECT_GT(height, 1.5f);
    EXPECT_LT(height, 1.9f);
    EXPECT_NEAR(mesh->GetBounds().GetMax().y, height, 0.05f);
    // Heights as shares of the figure: each limb between the joints that move it.
    const struct {
      int limb;
      float from, to;
    } kLimbs[] = {{1, 0.82f, 1.02f}, {2, 0.6f, 0.83f},  {3, 0.38f, 0.63f},
                  {6, 0.26f, 0.53f}, {7, 0.0f, 0.28f},  {4, 0.6f, 0.83f},
                  {5, 0.38f, 0.63f}, {8, 0.26f, 0.53f}, {9, 0.0f, 0.28f}};
    for (const auto& expected : kLimbs) {
      SCOPED_TRACE(expected.limb);
      const auto limb = static_cast<std::size_t>(expected.limb);
      EXPECT_GE(lowest[limb], expected.from * height - 0.005f);
      EXPECT_LE(highest[limb], expected.to * height + 0.005f);
    }
  }
}

}  // namespace
}  // namespace looks_tests
