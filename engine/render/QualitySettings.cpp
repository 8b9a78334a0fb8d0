/*
 * Keeps one process-wide set of graphics values and the preset list they come from. Choosing a
 * level copies its values, brought into range, into the state; the single setters then change only
 * those copies, never the presets. Each change is stored before Changed is raised, so listeners
 * read the new values.
 */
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
};

std::vector<QualityLevel> DefaultLevels() {
  return {{"Very Low", 2, 0, 0}, {"Low", 1, 0, 0},       {"Medium", 0, 0, 1},
          {"High", 0, 2, 1},     {"Very High", 0, 4, 1}, {"Ultra", 0, 8, 1}};
}
// An index into DefaultLevels, so it must move along if presets are added or reordered before it.
constexpr int kDefaultLevel = 3;

// Rounds down to a supported count: 6 gives 4, while 1 and negative numbers give 0.
int SupportedSamples(int samples) {
  if (samples >= 8) return 8;
  if (samples >= 4) return 4;
  if (samples >= 2) return 2;
  return 0;
}

// Needs at least one level, as the clamp would otherwise have an upper bound of -1. With six
// presets, index 9 selects 5. Values set one by one earlier are overwritten.
void Apply(QualityState& state, int index) {
  state.current = std::clamp(index, 0, static_cast<int>(state.levels.size()) - 1);
  const QualityLevel& level = state.levels[static_cast<std::size_t>(state.current)];
  state.masterTextureLimit = std::max(level.masterTextureLimit, 0);
  state.antiAliasing = SupportedSamples(level.antiAliasing);
  state.vSyncCount = std::clamp(level.vSyncCount, 0, 4);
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
  // Keeps the list non-empty, which Apply relies on.
  if (levels.empty()) levels.push_back(QualityLevel{"Default"});
  State().levels = std::move(levels);
  Apply(State(), current);
  Changed().Raise();
}

void QualitySettings::ResetToDefaults() { SetLevels(DefaultLevels(), kDefaultLevel); }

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

Event<>& QualitySettings::Changed() {
  static Event<> event;
  return event;
}

}  // namespace engine
