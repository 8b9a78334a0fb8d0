#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/QualityDetail.h"

namespace engine {

// One named graphics preset. The name is a localization key ("#Quality.High").
struct QualityLevel {
  std::string name;
  int masterTextureLimit = 0;  // 0 full-size textures, each step halves them
  int antiAliasing = 0;        // multisample count: 0 (off), 2, 4 or 8
  int vSyncCount = 1;          // 0 off, else wait for that many vertical blanks per frame
  QualityDetail detail;
};

// The graphics quality in use: a current level from a list of presets, and the values a
// level sets, which can also be changed one by one (the settings window does both). Values
// are held here and read by the backend; Changed fires after every change so a backend can
// rebuild what depends on them. Process-wide; main thread only.
class QualitySettings {
 public:
  static const std::vector<QualityLevel>& GetLevels();
  static std::vector<std::string> GetNames();
  static int GetLevelCount();
  // Replaces the presets (at least one is kept) and applies `current`.
  static void SetLevels(std::vector<QualityLevel> levels, int current);
  // The built-in five presets, "#Quality.Lowest" to "#Quality.Highest", at the highest.
  static void ResetToDefaults();
  // The level of the built-in presets a run starts at when nothing else is chosen.
  static int GetDefaultLevel();

  static int GetQualityLevel();
  // Clamped to the presets; applies the level's texture limit, anti-aliasing, vsync and detail.
  // The values change at once whatever `applyExpensiveChanges` says; a backend that must
  // rebuild buffers does so before its next frame.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);

  static int GetMasterTextureLimit();
  // Negative values are taken as 0.
  static void SetMasterTextureLimit(int limit);
  static int GetAntiAliasing();
  // Rounded down to 0 (off), 2, 4 or 8.
  static void SetAntiAliasing(int samples);
  static int GetVSyncCount();
  // Clamped to 0..4.
  static void SetVSyncCount(int count);
  // The current level's detail values (clamped to their ranges).
  static const QualityDetail& GetDetail();

  static Event<>& Changed();
};

}  // namespace engine
