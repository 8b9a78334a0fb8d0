#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtils.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Mesh, PrimitivesWindClockwiseFromTheirFrontAndFillTheirSize) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vector3 size;
  };
  const Case cases[] = {
      {"box", Mesh::CreateBox({2, 3, 4}), {2, 3, 4}},
      {"cylinder", Mesh::CreateCylinder(0.5f, 2.0f, 12), {1, 2, 1}},
      {"plane", Mesh::CreatePlane(10, 6), {10, 0, 6}},
      {"quad", Mesh::CreateQuad(1, 2), {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    EXPECT_TRUE(c.mesh->Validate(&problem)) << problem;
    ExpectNear(c.mesh->GetBounds().GetSize(), c.size, 1e-3f);
    ExpectNear(c.mesh->GetBounds().center, Vector3(0.0f));
    const auto& p = c.mesh->GetPositions();
    const auto& n = c.mesh->GetNormals();
    const auto& indices = c.mesh->GetIndices();
    ASSERT_GT(indices.size(), 0u);
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      std::uint32_t a = indices[i], b = indices[i + 1], d = indices[i + 2];
      Vector3 face = glm::cross(p[b] - p[a], p[d] - p[a]);
      ASSERT_GT(glm::dot(face, n[a]), 0.0f) << "triangle " << i / 3 << " faces inward";
    }
  }
  EXPECT_EQ(Mesh::CreateQuad()->GetNormals().front(), Vector3(0, 0, -1)) << "faces a +Z camera";
}

TEST(Mesh, RecalculatedNormalsAndValidation) {
  Mesh mesh("Triangle");
  mesh.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  mesh.SetIndices({0, 1, 2});
  mesh.RecalculateNormals();
  ExpectNear(mesh.GetNormals().at(1), {0, 0, -1});

  mesh.SetIndices({0, 1, 3}, 1);
  std::string problem;
  EXPECT_FALSE(mesh.Validate(&problem));
  EXPECT_EQ(problem, "mesh 'Triangle' sub-mesh 1 refers to vertex 3 of 3");
  EXPECT_EQ(mesh.GetSubMeshCount(), 2u);
  EXPECT_TRUE(mesh.GetIndices(5).empty());
}

TEST(Mesh, RendererBoundsFollowTheObjectInWorldSpace) {
  render_testing::RenderedWorld w;
  GameObject* object = w.t.Create("Box");
  object->AddComponent<MeshFilter>()->SetPrimitive(MeshFilter::Primitive::Box, {2, 2, 4});
  auto* renderer = object->AddComponent<MeshRenderer>();
  object->GetTransform().SetPosition({10, 0, 0});
  object->GetTransform().SetRotation(MathUtils::Euler(0, 90, 0));
  object->GetTransform().SetLocalScale({1, 3, 1});
  std::optional<RenderBounds> bounds = renderer->GetBounds();
  ASSERT_TRUE(bounds.has_value());
  ExpectNear(bounds->center, {10, 0, 0});
  ExpectNear(bounds->extents, {2, 3, 1});  // long axis turned onto X, height scaled

  object->GetComponent<MeshFilter>()->SetMesh(nullptr);
  EXPECT_FALSE(renderer->GetBounds().has_value());
}

}  // namespace
}  // namespace engine
