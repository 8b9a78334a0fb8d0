#include "engine/render/RendererProfile.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/render/QualitySettings.h"

namespace engine {

namespace {

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// On a software renderer a first run starts at the lowest level: it is the only one near 60
// frames per second. DesktopFrameBench, 1280 x 720, llvmpipe (LLVM 15, 15 threads) on the
// shared 15-core build machine at a load average of 38..44, median frame: lowest 46.6 ms,
// low 75.9, medium 92.0, high 100.9, highest 188.0 (the full look measured 59.5 ms on a
// quieter day, so the lowest would then come to about 15 ms).
constexpr int kSoftwareStartLevel = 0;

}  // namespace

bool RendererProfile::IsSoftware(std::string_view renderer) {
  constexpr std::array<std::string_view, 5> kSoftwareNames = {"llvmpipe", "softpipe", "swrast",
                                                              "software", "gdi generic"};
  return std::any_of(kSoftwareNames.begin(), kSoftwareNames.end(), [&](std::string_view name) {
    return ContainsIgnoringCase(renderer, name);
  });
}

int RendererProfile::FirstStartLevel(std::string_view renderer) {
  // A graphics card draws the full look far faster than 60 frames per second.
  return IsSoftware(renderer) ? kSoftwareStartLevel : QualitySettings::GetLevelCount() - 1;
}

}  // namespace engine
