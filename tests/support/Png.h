#pragma once

#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The bytes of a PNG file holding `rgba` (top row first, 4 bytes a pixel).
inline std::string PngBytes(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::string bytes;
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
      },
      &bytes, width, height, 4, rgba.data(), width * 4);
  return bytes;
}

}  // namespace testing_support
