/*
 * Decodes PNG bytes into RGBA pixels through stb_image, and lets a texture drop those pixels and
 * get them back from its file. ReleasePixels empties the vector; the next call to Pixels() runs
 * DecodeAgain, which sends the file's bytes through DecodePng and takes over the result. Width and
 * height outlast a release, and a new decode must match them.
 */
#include "engine/assets/Texture.h"

#include <stb_image.h>

#include <cstring>
#include <string>

#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::Texture, "Engine.Texture", engine::Asset)

namespace engine {

void Texture::Reflect(TypeBuilder<Texture>&) {}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : m_width(width), m_height(height), m_pixels(std::move(rgba)) {}

bool Texture::ReleasePixels() {
  if (m_pixelsReleased) return true;
  if (!CanReadFileAgain()) return false;
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(m_pixels);
  m_pixelsReleased = true;
  return true;
}

void Texture::DecodeAgain() const {
  // Cleared before the attempt, so after a failure Pixels() returns an empty vector instead of
  // reading the file and reporting again on each call.
  m_pixelsReleased = false;
  ReadContext context(GetPath());
  std::string bytes, reason;
  if (!ReadFileAgain(bytes, reason)) {
    context.Error("cannot be read again: " + reason);
    return;
  }
  std::shared_ptr<Texture> decoded = DecodePng(bytes, context);
  if (!decoded) return;
  if (decoded->m_width != m_width || decoded->m_height != m_height) {
    context.Error("the image changed size since it was loaded; not read again");
    return;
  }
  m_pixels = std::move(decoded->m_pixels);
}

std::shared_ptr<Texture> Texture::DecodePng(std::string_view bytes, ReadContext& context) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, 8) != 0) {
    context.Error("not a PNG image");
    return nullptr;
  }
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    context.Error("PNG image too large");
    return nullptr;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Parses the header without decoding, so the size limit applies before pixel memory is
  // allocated.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
    context.Error(std::string("broken PNG image: ") + stbi_failure_reason());
    return nullptr;
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    context.Error("PNG image of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels; at most " + std::to_string(kMaxSide) + " on a side");
    return nullptr;
  }
  // The last argument asks for four channels whatever the file holds; `channels` receives the
  // file's own count, so the copy below multiplies by 4 instead.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!pixels) {
    context.Error(std::string("broken PNG image: ") + stbi_failure_reason());
    return nullptr;
  }
  std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return std::make_shared<Texture>(width, height, std::move(rgba));
}

}  // namespace engine
