#pragma once

#include <filesystem>

#include "engine/core/Event.h"

namespace engine {

// The player's graphics choice kept between runs: the quality level and the texture and
// anti-aliasing values chosen after it, as a small JSON file beside the preferences:
//   {"level": 3, "textureLimit": 0, "antiAliasing": 2}
// Desktop runs only; headless runs never read or write it.
class QualityConfigFile {
 public:
  explicit QualityConfigFile(std::filesystem::path file);
  QualityConfigFile(const QualityConfigFile&) = delete;
  QualityConfigFile& operator=(const QualityConfigFile&) = delete;

  // "quality.json" in the given data directory.
  static std::filesystem::path In(const std::filesystem::path& dataDirectory);
  const std::filesystem::path& Path() const { return m_file; }

  // Applies the stored choice to the quality settings; without a file, `defaultLevel`. A
  // damaged file, or one naming a level or value the engine does not have, starts at
  // `defaultLevel` with a warning that names the file and the reason. True when the stored
  // choice was applied.
  bool Load(int defaultLevel);
  // Writes the current values into a temporary file beside it and renames that over the
  // file, so a run killed while writing leaves the previous choice. False, with a warning,
  // when it cannot.
  bool Save() const;
  // From now on every change of the quality settings is written at once.
  void SaveChanges();

 private:
  std::filesystem::path m_file;
  Subscription m_changed;
};

}  // namespace engine
