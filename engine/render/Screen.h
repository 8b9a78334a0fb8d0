#pragma once

namespace engine {

// The size of the window (or of the headless frame) in pixels. The desktop backend sets it
// when the window opens or is resized; headless runs and tests set it themselves.
// Main thread only.
class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  static int GetWidth();
  static int GetHeight();
  // Sizes below 1 pixel are taken as 1.
  static void SetResolution(int width, int height);
};

}  // namespace engine
