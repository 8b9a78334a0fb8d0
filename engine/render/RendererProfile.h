#pragma once

#include <string_view>

namespace engine {

// What the engine makes of the graphics driver's renderer name (GL_RENDERER): whether the
// frame is drawn by the processor, and the quality level a first run starts at there.
class RendererProfile {
 public:
  // Mesa's llvmpipe, softpipe and swrast, and any renderer that calls itself software
  // ("Software Rasterizer", Microsoft's "GDI Generic"). Case does not matter.
  static bool IsSoftware(std::string_view renderer);
  // The level of the built-in quality presets for a first run on that renderer.
  static int FirstStartLevel(std::string_view renderer);
};

}  // namespace engine
