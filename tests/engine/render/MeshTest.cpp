/*
 * Checks meshes built in code and meshes loaded from JSON content. The built ones are walked
 * triangle by triangle for winding, size and normals, and a box is put on a game object to see its
 * bounds in world space. The loaded ones come from an in-memory content source given to a world's
 * asset database, and show when a file's content arrives and how much of it stays. In the last
 * test the order of calls is the point, since one accessor can change what the mesh holds for the
 * next.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <functional>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

// Compares with a tolerance, because rotations, scales and normalised vectors carry rounding
// errors that an exact comparison would trip over.
void ExpectMeshVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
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
  // The expected sizes follow from the arguments: a radius of 0.5 makes the cylinder 1 wide on X
  // and Z, the plane lies in XZ and so has no height, and the quad stands in XY and so has no
  // depth.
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
    ExpectMeshVectorNear(c.mesh->GetBounds().GetSize(), c.size, 1e-3f);
    ExpectMeshVectorNear(c.mesh->GetBounds().center, Vector3(0.0f));
    const auto& p = c.mesh->GetPositions();
    const auto& n = c.mesh->GetNormals();
    const auto& indices = c.mesh->GetIndices();
    // Without this an empty mesh would skip the loop below and pass unchecked.
    ASSERT_GT(indices.size(), 0u);
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      std::uint32_t a = indices[i], b = indices[i + 1], d = indices[i + 2];
      // The cross product of two edges points out of one side of the triangle, decided by the
      // order of its corners. A positive dot product with the stored normal means that order and
      // the normal agree on which side is the front; swapping two corners would flip the sign. The
      // third corner is d because c is the case.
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
  // With these corners the edges are (0, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1),
  // the same front as the quad's.
  mesh.RecalculateNormals();
  ExpectMeshVectorNear(mesh.GetNormals().at(1), {0, 0, -1});

  // The second argument picks the sub-mesh, so the first one stays valid and the problem must name
  // sub-mesh 1. Three vertices allow indices 0 to 2, which makes 3 the smallest bad one.
  mesh.SetIndices({0, 1, 3}, 1);
  std::string problem;
  EXPECT_FALSE(mesh.Validate(&problem));
  EXPECT_EQ(problem, "mesh 'Triangle' sub-mesh 1 refers to vertex 3 of 3");
  EXPECT_EQ(mesh.GetSubMeshCount(), 2u);
  // A sub-mesh past the end yields an empty list, not a failure.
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
  // The box's half sizes are (1, 1, 2). Scaling makes them (1, 3, 2), and the quarter turn about Y
  // swaps X and Z, giving (2, 3, 1).
  std::optional<RenderBounds> bounds = renderer->GetBounds();
  ASSERT_TRUE(bounds.has_value());
  ExpectMeshVectorNear(bounds->center, {10, 0, 0});
  ExpectMeshVectorNear(bounds->extents, {2, 3, 1});  // long axis turned onto X, height scaled

  // Without a mesh there are no bounds at all, which a caller can tell apart from a box of zero
  // size.
  object->GetComponent<MeshFilter>()->SetMesh(nullptr);
  EXPECT_FALSE(renderer->GetBounds().has_value());
}

// Mesh files are read when the mesh is first looked at, by whichever accessor comes first.
TEST(Mesh, FilesAreReadByWhicheverAccessorComesFirst) {
  const std::string file = R"({"type": "Engine.Mesh", "fields": {"Name": "Tri",
      "Positions": [[0, 0, 0], [0, 2, 0], [4, 0, 0]], "Normals": [[0, 0, -1], [0, 0, -1],
      [0, 0, -1]], "Uvs": [[0, 0], [0, 1], [1, 0]], "Triangles": [[0, 1, 2]]}})";
  struct Case {
    const char* name;
    // The first accessor called in each check is the one that has to bring the file in.
    std::function<bool(Mesh&)> check;
  };
  const Case cases[] = {
      {"name", [](Mesh& m) { return m.GetName() == "Tri"; }},
      {"positions", [](Mesh& m) { return m.GetPositions().size() == 3; }},
      {"normals", [](Mesh& m) { return m.GetNormals().size() == 3; }},
      {"uvs", [](Mesh& m) { return m.GetUvs().size() == 3; }},
      {"sub-meshes", [](Mesh& m) { return m.GetSubMeshCount() == 1; }},
      {"indices", [](Mesh& m) { return m.GetIndices(0).size() == 3; }},
      {"triangles", [](Mesh& m) { return m.GetTriangleCount() == 1; }},
      {"bounds", [](Mesh& m) { return m.GetBounds().GetSize() == Vector3(4, 2, 0); }},
      {"validation", [](Mesh& m) { return m.Validate() && m.GetPositions().size() == 3; }},
      // What is set before the first look stays: the file is not read over it later.
      {"set positions",
       [](Mesh& m) {
         // One position against three normals: the value set by hand wins, while the rest still
         // comes from the file.
         m.SetPositions({{1, 1, 1}});
         return m.GetPositions().size() == 1 && m.GetNormals().size() == 3;
       }},
      {"set indices",
       [](Mesh& m) {
         // Filling sub-mesh 1 first must not keep the file's own triangle out of sub-mesh 0, hence
         // a count of two.
         m.SetIndices({0, 0, 0}, 1);
         return m.GetSubMeshCount() == 2 && m.GetIndices(0).size() == 3;
       }},
      {"set name",
       [](Mesh& m) {
         m.SetName("Mine");
         return m.GetName() == "Mine" && m.GetUvs().size() == 3;
       }},
  };
  World world;
  auto source = std::make_shared<MemoryContentSource>();
  // Every case gets its own path, so that no check meets a mesh which an earlier one has already
  // made read its file.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    source->Add("meshes/m" + std::to_string(i) + ".json", file);
  AssetDatabase& assets = world.GetService<AssetDatabase>();
  assets.SetContentSource(source);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::shared_ptr<Mesh> mesh = assets.Load<Mesh>("meshes/m" + std::to_string(i) + ".json");
    ASSERT_TRUE(mesh) << cases[i].name;
    EXPECT_TRUE(cases[i].check(*mesh)) << cases[i].name;
  }
}

// Culling asks every renderer down the line for its bounds: a mesh file read for them alone
// keeps only the bounds and the vertex count, and gives its geometry to whoever asks later.
TEST(Mesh, MeasuringAFileKeepsNoGeometry) {
  World world;
  auto source = std::make_shared<MemoryContentSource>();
  const std::string file = R"({"type": "Engine.Mesh", "fields": {"Positions": [[0, 0, 0],
      [0, 2, 0], [4, 0, 0]], "Triangles": [[0, 1, 2]]}})";
  source->Add("meshes/Bounds.json", file);
  source->Add("meshes/Count.json", file);
  AssetDatabase& assets = world.GetService<AssetDatabase>();
  assets.SetContentSource(source);
  auto measured = assets.Load<Mesh>("meshes/Bounds.json");
  auto counted = assets.Load<Mesh>("meshes/Count.json");
  ASSERT_TRUE(measured && counted);

  EXPECT_EQ(measured->GetBounds().GetSize(), Vector3(4, 2, 0));
  EXPECT_TRUE(measured->IsGeometryReleased());
  EXPECT_EQ(counted->GetVertexCount(), 3u);
  EXPECT_TRUE(counted->IsGeometryReleased());
  // Asked after the geometry was let go, the bounds still come out in full.
  EXPECT_EQ(counted->GetBounds().GetSize(), Vector3(4, 2, 0));

  // Counting triangles needs the indices, so this call turns a measured mesh into one that holds
  // its geometry. The vertex count after it must not release that again, though the same call on
  // an unread mesh does.
  EXPECT_EQ(measured->GetTriangleCount(), 1u);
  EXPECT_FALSE(measured->IsGeometryReleased());
  EXPECT_EQ(measured->GetVertexCount(), 3u);
  EXPECT_FALSE(measured->IsGeometryReleased()) << "read for the geometry: kept";
}

}  // namespace
}  // namespace engine
