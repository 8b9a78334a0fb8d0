#include "engine/render/RendererProfile.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/render/QualitySettings.h"

namespace engine {

namespace {

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// On a software renderer a first run starts at the lowest level: it is the only one that comes
// near 60 frames per second. DesktopFrameBench at 1280 x 720 with llvmpipe (LLVM 15) on the
// shared 15-core build machine, pinned to 8 cores with 8 rasterizer threads, load average
// 15..28, median frame over repeated runs: lowest 17.6..24.1 ms (most near 19), low 29.6..37.4,
// medium 34.8..56.2, high 37.5..80.0, highest 64.2..154; the lowest with 2 rasterizer threads
// on 2 cores 27.0 ms. The main thread's own processor time at the lowest is about 9.5 ms (the
// driver sets up the triangles there); the rasterizer threads take about 33 ms between them.
constexpr int kSoftwareStartLevel = 0;

}  // namespace

bool RendererProfile::IsSoftware(std::string_view renderer) {
  constexpr std::array<std::string_view, 5> kSoftwareNames = {"llvmpipe", "softpipe", "swrast",
                                                              "software", "gdi generic"};
  return std::any_of(kSoftwareNames.begin(), kSoftwareNames.end(),
                     [&](std::string_view name) { return ContainsIgnoringCase(renderer, name); });
}

int RendererProfile::FirstStartLevel(std::string_view renderer) {
  // A graphics card draws the full look far faster than 60 frames per second.
  return IsSoftware(renderer) ? kSoftwareStartLevel : QualitySettings::GetLevelCount() - 1;
}

}  // namespace engine
