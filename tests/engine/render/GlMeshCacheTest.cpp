#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
