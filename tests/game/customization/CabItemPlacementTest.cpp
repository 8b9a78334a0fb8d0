// The cab items of the 81-717 stand on the cab's own parts and leave its instruments in view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/customization/CustomizationData.h"
#include "game/customization/ItemInfo.h"
#include "tests/support/TestWorld.h"

namespace Kovrail::Customization {
namespace {

struct Box {
  glm::vec3 lo{std::numeric_limits<float>::max()};
  glm::vec3 hi{std::numeric_limits<float>::lowest()};
  void Add(const glm::vec3& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
};

// Corners of every drawn triangle under `root`, three by three, in the frame of `frame` (in
// the world without one).
std::vector<glm::vec3> Triangles(const engine::GameObject& root,
                                 const engine::Transform* frame = nullptr) {
  std::vector<glm::vec3> corners;
  for (engine::MeshFilter* filter : root.GetComponentsInChildren<engine::MeshFilter>(true)) {
    const std::shared_ptr<engine::Mesh>& mesh = filter->GetMesh();
    if (!mesh) continue;
    const engine::Transform& at = filter->GetGameObject().GetTransform();
    for (std::size_t sub = 0; sub < mesh->GetSubMeshCount(); ++sub)
      for (std::uint32_t index : mesh->GetIndices(sub)) {
        const glm::vec3 world = at.TransformPoint(mesh->GetPositions()[index]);
        corners.push_back(frame ? frame->InverseTransformPoint(world) : world);
      }
  }
  return corners;
}

Box BoundsOf(const std::vector<glm::vec3>& points) {
  Box box;
  for (const glm::vec3& p : points) box.Add(p);
  return box;
}

engine::GameObject* Named(engine::GameObject& under, const std::string& name) {
  if (under.GetName() == name) return &under;
  for (engine::Transform* child : under.GetTransform().GetChildren())
    if (engine::GameObject* found = Named(child->GetGameObject(), name)) return found;
  return nullptr;
}

class CabItemPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets.SetContentRoot(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content");
    auto prefab = assets.Load<engine::Prefab>("prefabs/trains/81-717/Head.json");
    ASSERT_NE(prefab, nullptr);
    head = prefab->Instantiate(t.world);
    ASSERT_NE(head, nullptr);
    catalogue = assets.Load<CustomizationData>("customization/81-717/Catalogue.json");
    ASSERT_NE(catalogue, nullptr);
    pult = Named(*head, "Pult");
    ASSERT_NE(pult, nullptr);
    // Every instrument drawn on the panel: needles, the ARS unit's lamps, the screen.
    for (engine::MeshFilter* filter : pult->GetComponentsInChildren<engine::MeshFilter>(true)) {
      engine::GameObject& part = filter->GetGameObject();
      const Box bounds = BoundsOf(Triangles(part, &pult->GetTransform()));
      if (bounds.lo.x <= bounds.hi.x) instruments.push_back({part.GetName(), bounds});
    }
    ASSERT_GE(instruments.size(), 10u);
  }

  std::vector<ItemInfo*> CabItems() const {
    std::vector<ItemInfo*> items;
    for (ReplacementType type :
         {ReplacementType::ARSBlock, ReplacementType::Controller, ReplacementType::Pneumatic})
      if (const auto* list = catalogue->GetItemsOfType(type))
        for (const auto& item : *list) items.push_back(item.Get());
    return items;
  }

  struct Instrument {
    std::string name;
    Box bounds;  // in the panel's frame: x along it, y up it, -z toward the driver
  };

  testing_support::TestWorld t;
  engine::AssetDatabase assets;
  std::shared_ptr<CustomizationData> catalogue;
  engine::GameObject* head = nullptr;
  engine::GameObject* pult = nullptr;
  std::vector<Instrument> instruments;
};

// Whether the segment from `from` to `to` passes through the triangle a-b-c before it gets
// to `to` (Moller-Trumbore).
bool Blocks(const glm::vec3& from, const glm::vec3& to, const glm::vec3& a, const glm::vec3& b,
            const glm::vec3& c) {
  const glm::vec3 direction = to - from, ab = b - a, ac = c - a;
  const glm::vec3 p = glm::cross(direction, ac);
  const float determinant = glm::dot(ab, p);
  if (std::abs(determinant) < 1e-12f) return false;
  const glm::vec3 s = from - a;
  const float u = glm::dot(s, p) / determinant;
  if (u < 0.0f || u > 1.0f) return false;
  const glm::vec3 q = glm::cross(s, ab);
  const float v = glm::dot(direction, q) / determinant;
  if (v < 0.0f || u + v > 1.0f) return false;
  const float along = glm::dot(ac, q) / determinant;
  return along > 0.0f && along < 0.999f;
}

// Inside the cab's shell, and nothing between the driver's eye and any instrument on the
// panel or the console: needles, lamps, the screen and their labels.
TEST_F(CabItemPlacementTest, EachCabItemStaysInTheCabAndLeavesTheInstrumentsInView) {
  engine::GameObject* cab = Named(*head, "CabInterior");
  engine::GameObject* eye = Named(*head, "CabEye");
  engine::GameObject* console = Named(*head, "Console");
  ASSERT_NE(cab, nullptr);
  ASSERT_NE(eye, nullptr);
  ASSERT_NE(console, nullptr);
  const Box shell = BoundsOf(Triangles(*cab, &head->GetTransform()));
  // What the driver reads, as points in the world: each drawn instrument's corners toward
  // the driver and its middle, and each label's middle.
  struct Sight {
    std::string name;
    glm::vec3 at;
  };
  std::vector<Sight> sights;
  const engine::Transform& panel = pult->GetTransform();
  for (const Instrument& instrument : instruments) {
    const Box& b = instrument.bounds;
    for (float x : {b.lo.x, b.hi.x})
      for (float y : {b.lo.y, b.hi.y})
        sights.push_back({instrument.name, panel.TransformPoint({x, y, b.lo.z})});
    sights.push_back({instrument.name, panel.TransformPoint((b.lo + b.hi) * 0.5f)});
  }
  // Labels sit on the cab's canvases, centred on the canvas at their anchored place (canvas
  // units, which the canvas object's scale makes metres).
  for (engine::GameObject* part : {pult, console})
    for (engine::Text* label : part->GetComponentsInChildren<engine::Text>(true)) {
      const engine::RectTransform* rect = label->GetRectTransform();
      const engine::RectTransform* canvas = rect ? rect->GetParentRectTransform() : nullptr;
      if (!canvas || label->GetText().empty()) continue;
      ASSERT_EQ(rect->GetAnchorMin(), glm::vec2(0.5f)) << label->GetText();
      ASSERT_EQ(rect->GetAnchorMax(), glm::vec2(0.5f)) << label->GetText();
      const glm::vec2 middle =
          rect->GetAnchoredPosition() + (glm::vec2(0.5f) - rect->GetPivot()) * rect->GetSizeDelta();
      sights.push_back({"label " + label->GetText(),
                        canvas->GetTransform().TransformPoint({middle.x, middle.y, 0.0f})});
    }
  const glm::vec3 from = eye->GetTransform().GetPosition();

  const std::vector<ItemInfo*> items = CabItems();
  ASSERT_EQ(items.size(), 6u);
  constexpr float kSlack = 0.001f;  // metres
  for (ItemInfo* item : items) {
    engine::GameObject* placed = item->SpawnItem(*head, true);
    ASSERT_NE(placed, nullptr) << item->Name;
    const Box body = BoundsOf(Triangles(*placed, &head->GetTransform()));
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(body.lo, shell.lo - kSlack)) &&
                glm::all(glm::lessThanEqual(body.hi, shell.hi + kSlack)))
        << item->Name << " leaves the cab";
    const std::vector<glm::vec3> corners = Triangles(*placed);
    for (const Sight& sight : sights) {
      bool hidden = false;
      for (std::size_t i = 0; i + 2 < corners.size() && !hidden; i += 3)
        hidden = Blocks(from, sight.at, corners[i], corners[i + 1], corners[i + 2]);
      EXPECT_FALSE(hidden) << item->Name << " hides " << sight.name;
    }
    t.world.Destroy(placed);
    t.Frame();
  }
}

// An ARS unit frames the cab's own unit round all its lamps; a controller stands on the
// lever's pivot.
TEST_F(CabItemPlacementTest, ArsUnitsAndControllersStandOnTheCabsOwnParts) {
  engine::GameObject* ars = Named(*pult, "ArsBlock");
  engine::GameObject* lever = Named(*head, "ControllerLever");
  ASSERT_NE(ars, nullptr);
  ASSERT_NE(lever, nullptr);
  const Box lamps = BoundsOf(Triangles(*ars, &pult->GetTransform()));
  const glm::vec3 pivot =
      head->GetTransform().InverseTransformPoint(lever->GetTransform().GetPosition());
  for (ItemInfo* item : CabItems()) {
    engine::GameObject* placed = item->SpawnItem(*head, true);
    ASSERT_NE(placed, nullptr) << item->Name;
    if (item->Type == ReplacementType::ARSBlock) {
      const Box frame = BoundsOf(Triangles(*placed, &pult->GetTransform()));
      EXPECT_TRUE(frame.lo.x < lamps.lo.x && frame.hi.x > lamps.hi.x && frame.lo.y < lamps.lo.y &&
                  frame.hi.y > lamps.hi.y)
          << item->Name << " does not frame the ARS unit";
    } else if (item->Type == ReplacementType::Controller) {
      const Box casing = BoundsOf(Triangles(*placed, &head->GetTransform()));
      EXPECT_TRUE(casing.lo.x < pivot.x && casing.hi.x > pivot.x && casing.lo.z < pivot.z &&
                  casing.hi.z > pivot.z && casing.hi.y > pivot.y - 0.02f &&
                  casing.hi.y < pivot.y + 0.06f)
          << item->Name << " is not under the controller lever";
    }
    t.world.Destroy(placed);
    t.Frame();
  }
}

}  // namespace
}  // namespace Kovrail::Customization
