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

// SOFTWARE_LEVEL_PLACEHOLDER
constexpr int kSoftwareStartLevel = 1;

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
