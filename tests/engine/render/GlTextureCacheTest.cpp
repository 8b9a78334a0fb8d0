#include "engine/render/gl/GlTextureCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/Texture.h"
#include "engine/core/World.h"
#include "tests/engine/render/GlTestSupport.h"
#include "tests/support/Png.h"

namespace {

using render_testing::GlRenderTest;
using testing_support::PngBytes;

// A picture read from a file lives once: in its file until it is first drawn, then on the GPU.
// Its pixels come back from the file for whoever asks for them (a hit test on a sprite's
// alpha). A picture made in code (a chart drawn at run time) keeps its pixels.
TEST_F(GlRenderTest, UploadedTexturesFromFilesKeepNoPixelsAndDecodeTheirFileAgain) {
  const std::vector<std::uint8_t> pixels = {255, 0, 0,   255, 0, 255, 0, 128,
                                            0,   0, 255, 0,   9, 8,   7, 6};
  engine::World files;
  auto source = std::make_shared<engine::MemoryContentSource>();
  source->Add("textures/Sign.png", PngBytes(2, 2, pixels));
  auto& assets = files.GetService<engine::AssetDatabase>();
  assets.SetContentSource(source);
  const auto read = assets.Load<engine::Texture>("textures/Sign.png");
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->ArePixelsReleased()) << "not drawn yet: left in the file";
  EXPECT_EQ(read->Width(), 2);
  const auto made = std::make_shared<engine::Texture>(2, 2, pixels);

  engine::GlTextureCache cache;
  const unsigned handle = cache.Get(read);
  EXPECT_NE(handle, cache.White());
  EXPECT_NE(cache.Get(made), cache.White());
  EXPECT_TRUE(read->ArePixelsReleased());
  EXPECT_FALSE(made->ArePixelsReleased());
  EXPECT_EQ(read->Width(), 2);
  EXPECT_EQ(cache.Get(read), handle) << "drawn again from the GPU copy, the file unread";
  EXPECT_TRUE(read->ArePixelsReleased());

  EXPECT_EQ(read->Pixels(), pixels);
  EXPECT_FALSE(read->ArePixelsReleased());
  EXPECT_EQ(made->Pixels(), pixels);
}

}  // namespace
