#pragma once

#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace Kovrail {

class DriveTape;

// Draws a drive's tape as a chart, with our own drawing into an RGBA image: speed (blue)
// and the speed limit in force (red step line) against distance, platforms as shaded bands
// with their station number and stop mark, door openings (green), announcements (violet)
// and penalties (red, named) above the plot, the braking stage as a strip below it, the
// distance axis at the bottom and the time axis at the top. A second tape, when given, is
// drawn under the first in grey with the time gained or lost at each station against it.
class TapeChart {
 public:
  struct View {
    int width = 1600;  // pixels
    int height = 480;
    float from = 0.0f;  // metres; from >= to: the whole tape
    float to = 0.0f;
    const DriveTape* compare = nullptr;
  };

  static std::shared_ptr<engine::Texture> Draw(const DriveTape& tape, const View& view);
  static bool WritePng(const engine::Texture& image, const std::string& path, std::string& error);
  // Writes the tape to FILE.png (the whole drive) or FILE.csv; false with the reason.
  static bool Export(const DriveTape& tape, const std::string& path, std::string& error,
                     const DriveTape* compare = nullptr);
};

}  // namespace Kovrail
