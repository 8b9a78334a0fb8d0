/*
 * Feeds renderer names to the profile and checks both answers it derives from them: whether the
 * renderer is software, and which quality level a first start should use.
 */
#include "engine/render/RendererProfile.h"

#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

TEST(RendererProfile, TellsSoftwareRenderersByTheirNames) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // Case must not matter, and the word LLVM alone proves nothing, since the AMD driver names it
  // too. An empty name is treated as a GPU.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.7, 256 bits)", true},
      {"LLVMPIPE (LLVM 12.0.0, 128 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"GDI Generic", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7, DRM 3.49)", false},
      {"", false},
  };
  // Resets the presets, so that the level count compared below is that of the built-in ones.
  render_testing::RenderGlobalsGuard guard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer);
    EXPECT_EQ(RendererProfile::IsSoftware(c.renderer), c.software);
    const int level = RendererProfile::FirstStartLevel(c.renderer);
    if (c.software) {
      EXPECT_LT(level, QualitySettings::GetLevelCount() - 1) << "software starts lower";
    } else {
      EXPECT_EQ(level, QualitySettings::GetLevelCount() - 1) << "a GPU starts at the full look";
    }
  }
}

}  // namespace
}  // namespace engine
