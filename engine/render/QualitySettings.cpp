#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace engine {

namespace {

struct QualityState {
  std::vector<QualityLevel> levels;
  int current = 0;
  int masterTextureLimit = 0;
  int antiAliasing = 0;
  int vSyncCount = 1;
  QualityDetail detail;
};

// From cheapest to the full look. The highest is the look the game is authored for: 2x
// multisampling, eight lights per surface, every object at any distance, the mirrors at full
// size redrawn every other frame, only what is smaller than half a pixel left out. Below it the
// levels give up, in this order, multisampling, far small objects and half the lights, then the
// 3D view's and the mirrors' resolution and lighting by pixel.
std::vector<QualityLevel> DefaultLevels() {
  // name, texture, AA, vsync; 3D view scale, lights, per pixel, mirrors' scale, mirrors every
  // n frames, detail distance, smallest drawn pixels
  return {{"#Quality.Lowest", 2, 0, 1, {0.5f, 2, false, 0.5f, 4, 15.0f, 2.0f}},
          {"#Quality.Low", 1, 0, 1, {0.75f, 4, false, 0.5f, 4, 40.0f, 1.5f}},
          {"#Quality.Medium", 0, 0, 1, {1.0f, 4, true, 1.0f, 3, 100.0f, 1.0f}},
          {"#Quality.High", 0, 0, 1, {1.0f, 8, true, 1.0f, 2, 0.0f, 1.0f}},
          {"#Quality.Highest", 0, 2, 1, {1.0f, 8, true, 1.0f, 2, 0.0f, 0.5f}}};
}
constexpr int kDefaultLevel = 4;

QualityDetail Clamped(const QualityDetail& detail) {
  QualityDetail out;
  out.renderScale = std::clamp(detail.renderScale, 0.25f, 1.0f);
  out.lightsPerDraw = std::clamp(detail.lightsPerDraw, 1, 8);
  out.perPixelLighting = detail.perPixelLighting;
  out.textureCameraScale = std::clamp(detail.textureCameraScale, 0.25f, 1.0f);
  out.textureCameraInterval = std::clamp(detail.textureCameraInterval, 1, 8);
  out.detailDistance = std::max(detail.detailDistance, 0.0f);
  out.smallestDrawnPixels = std::clamp(detail.smallestDrawnPixels, 0.0f, 8.0f);
  return out;
}

// Rounds down to a supported count: 6 gives 4, while 1 and negative numbers give 0.
int SupportedSamples(int samples) {
  if (samples >= 8) return 8;
  if (samples >= 4) return 4;
  if (samples >= 2) return 2;
  return 0;
}

void Apply(QualityState& state, int index) {
  state.current = std::clamp(index, 0, static_cast<int>(state.levels.size()) - 1);
  const QualityLevel& level = state.levels[static_cast<std::size_t>(state.current)];
  state.masterTextureLimit = std::max(level.masterTextureLimit, 0);
  state.antiAliasing = SupportedSamples(level.antiAliasing);
  state.vSyncCount = std::clamp(level.vSyncCount, 0, 4);
  state.detail = Clamped(level.detail);
}

QualityState& State() {
  static QualityState state = [] {
    QualityState initial;
    initial.levels = DefaultLevels();
    // Works on the local object because calling State() here would re-enter the static's own
    // initialisation. Changed is not raised for these first values.
    Apply(initial, kDefaultLevel);
    return initial;
  }();
  return state;
}

}  // namespace

const std::vector<QualityLevel>& QualitySettings::GetLevels() { return State().levels; }

std::vector<std::string> QualitySettings::GetNames() {
  std::vector<std::string> names;
  for (const QualityLevel& level : State().levels) names.push_back(level.name);
  return names;
}

int QualitySettings::GetLevelCount() { return static_cast<int>(State().levels.size()); }

void QualitySettings::SetLevels(std::vector<QualityLevel> levels, int current) {
  if (levels.empty()) levels.push_back(QualityLevel{"Default", 0, 0, 1, {}});
  State().levels = std::move(levels);
  Apply(State(), current);
  Changed().Raise();
}

void QualitySettings::ResetToDefaults() { SetLevels(DefaultLevels(), kDefaultLevel); }

int QualitySettings::GetDefaultLevel() { return kDefaultLevel; }

int QualitySettings::GetQualityLevel() { return State().current; }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
  Apply(State(), index);
  Changed().Raise();
}

int QualitySettings::GetMasterTextureLimit() { return State().masterTextureLimit; }

void QualitySettings::SetMasterTextureLimit(int limit) {
  State().masterTextureLimit = std::max(limit, 0);
  Changed().Raise();
}

int QualitySettings::GetAntiAliasing() { return State().antiAliasing; }

// The current level index stays the same, so selecting that level again brings back the preset's
// value. Changed is raised even when the rounded count equals the old one.
void QualitySettings::SetAntiAliasing(int samples) {
  State().antiAliasing = SupportedSamples(samples);
  Changed().Raise();
}

int QualitySettings::GetVSyncCount() { return State().vSyncCount; }

void QualitySettings::SetVSyncCount(int count) {
  State().vSyncCount = std::clamp(count, 0, 4);
  Changed().Raise();
}

const QualityDetail& QualitySettings::GetDetail() { return State().detail; }

Event<>& QualitySettings::Changed() {
  static Event<> event;
  return event;
}

}  // namespace engine
