#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlMeshCache.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

using render_testing::GlRenderTest;

// The GPU copies of scenery the train has left behind are freed after a while unused, and a
// mesh that comes back into view is uploaded again.
TEST_F(GlRenderTest, MeshCopiesUnusedForLongerThanTheIdleTimeAreFreedAndMadeAgain) {
  engine::GlMeshCache cache;
  const auto seen = engine::Mesh::CreateBox();
  const auto passed = engine::Mesh::CreateBox();
  ASSERT_NE(cache.Get(seen, 1), nullptr);
  ASSERT_NE(cache.Get(passed, 1), nullptr);
  EXPECT_EQ(cache.Size(), 2u);

  cache.Collect(601, 600);  // exactly the idle time: both kept
  EXPECT_EQ(cache.Size(), 2u);
  ASSERT_NE(cache.Get(seen, 650), nullptr);
  cache.Collect(700, 600);
  EXPECT_EQ(cache.Size(), 1u) << "the mesh unused since frame 1 is freed";
  cache.Collect(5000, 0);
  EXPECT_EQ(cache.Size(), 1u) << "no idle time: kept however long unused";

  EXPECT_NE(cache.Get(passed, 5001), nullptr) << "back in view: uploaded again";
  EXPECT_EQ(cache.Size(), 2u);
}

// Once on the GPU, a mesh read from a file keeps no vertex lists of its own: culling still
// gets its bounds and vertex count, and anything that asks for the geometry, or an upload
// made again after the copy was freed, reads the file again. A mesh made or changed in code
// has no file to go back to and keeps its lists.
TEST_F(GlRenderTest, UploadedMeshesFromFilesKeepNoCopyAndReadTheirFileAgain) {
  engine::World files;
  auto source = std::make_shared<engine::MemoryContentSource>();
  source->Add("meshes/Tri.json", R"({"type": "Engine.Mesh", "fields": {"Name": "Tri",
      "Positions": [[0, 0, 0], [0, 2, 0], [4, 0, 0]], "Triangles": [[0, 1, 2]]}})");
  source->Add("meshes/Edited.json", R"({"type": "Engine.Mesh", "fields": {
      "Positions": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "Triangles": [[0, 1, 2]]}})");
  auto& assets = files.GetService<engine::AssetDatabase>();
  assets.SetContentSource(source);
  const auto read = assets.Load<engine::Mesh>("meshes/Tri.json");
  const auto edited = assets.Load<engine::Mesh>("meshes/Edited.json");
  const auto made = engine::Mesh::CreateBox();
  ASSERT_TRUE(read && edited);
  edited->SetIndices({0, 2, 1});

  engine::GlMeshCache cache;
  ASSERT_NE(cache.Get(read, 1), nullptr);
  ASSERT_NE(cache.Get(edited, 1), nullptr);
  ASSERT_NE(cache.Get(made, 1), nullptr);
  EXPECT_TRUE(read->IsGeometryReleased());
  EXPECT_FALSE(edited->IsGeometryReleased()) << "changed in code: the file is not what it holds";
  EXPECT_FALSE(made->IsGeometryReleased());
  EXPECT_EQ(made->GetVertexCount(), 24u);

  EXPECT_EQ(read->GetVertexCount(), 3u);
  EXPECT_EQ(read->GetBounds().GetSize(), engine::Vector3(4, 2, 0));
  EXPECT_TRUE(read->IsGeometryReleased()) << "bounds and count come without reading the file";
  EXPECT_NE(cache.Get(read, 2), nullptr) << "the copy on the GPU still draws";
  EXPECT_TRUE(read->IsGeometryReleased());

  cache.Collect(1000, 600);
  EXPECT_EQ(cache.Size(), 0u);
  ASSERT_NE(cache.Get(read, 1001), nullptr) << "back in view: the file is read again";
  EXPECT_TRUE(read->IsGeometryReleased());
  EXPECT_EQ(read->GetPositions().size(), 3u);
  EXPECT_EQ(read->GetName(), "Tri");
  EXPECT_FALSE(read->IsGeometryReleased());

  // A change after the upload is a new revision: uploaded again, and then kept.
  read->SetPositions({{0, 0, 0}, {0, 3, 0}, {3, 0, 0}});
  ASSERT_NE(cache.Get(read, 1002), nullptr);
  EXPECT_FALSE(read->IsGeometryReleased());
  EXPECT_EQ(read->GetBounds().GetSize(), engine::Vector3(3, 3, 0));
}

}  // namespace
