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

// On a software renderer a first run starts at the lowest level: it is the only one that holds
// 60 frames per second. DesktopFrameBench at 1280 x 720 with llvmpipe (LLVM 15) on the 15-core
// build machine, 13 cores free, median frame: lowest 12.3..13.0 ms, low 19.8..21.0, medium
// 25.0..25.1, high 31.2..32.1, highest 56.3..59.0; the lowest with 2 rasterizer threads
// (LP_NUM_THREADS=2) 20.0..20.3 ms. The main thread's own processor time at the lowest is about
// 10 ms (the driver sets up the triangles there).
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
