/*
 * Uploads decoded RGBA pictures to GL on first request and hands the same handle back while the
 * picture lives. Get finds an entry by the picture's address, confirms it through the weak owner,
 * and otherwise has Upload build the texture with its mip chain. Collect has to be called from
 * outside to free copies whose picture is gone. A change of the quality setting uploads nothing
 * again; it moves the base mip level of the cached textures.
 */
#include "engine/render/gl/GlTextureCache.h"

#include <algorithm>
#include <bit>

#include <epoxy/gl.h>

#include "engine/assets/Texture.h"
#include "engine/render/QualitySettings.h"

namespace engine {

namespace {

// The bit width of the longer side is the length of the full mip chain: 256 x 64 gives 9 levels, 1
// x 1 gives 1.
int MipLevelCount(int width, int height) {
  return std::bit_width(static_cast<unsigned>(std::max(width, height)));
}

// Stays within the existing levels: a limit of 3 on a 2 x 2 texture, which has 2, samples level 1.
// Leaves the texture bound.
void SetBaseLevel(unsigned handle, int levels) {
  glBindTexture(GL_TEXTURE_2D, handle);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                  std::clamp(QualitySettings::GetMasterTextureLimit(), 0, levels - 1));
}

}  // namespace

GlTextureCache::GlTextureCache() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &m_white);
  glBindTexture(GL_TEXTURE_2D, m_white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter wants mipmaps; without them this texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  m_qualityChanged = QualitySettings::Changed().Subscribe([this] { ApplyTextureLimit(); });
}

GlTextureCache::~GlTextureCache() {
  for (auto& [key, entry] : m_entries) glDeleteTextures(1, &entry.handle);
  glDeleteTextures(1, &m_white);
}

unsigned GlTextureCache::Get(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return m_white;
  auto it = m_entries.find(texture.get());
  if (it != m_entries.end()) {
    if (it->second.owner.lock() == texture) return it->second.handle;
    glDeleteTextures(1, &it->second.handle);  // a new texture where a freed one lived
    m_entries.erase(it);
  }
  // Too few bytes would make the upload read past the buffer. No entry is stored, so a later call
  // tries again.
  if (texture->Pixels().size() < static_cast<std::size_t>(texture->Width()) * texture->Height() * 4)
    return m_white;
  Entry entry;
  entry.owner = texture;
  entry.handle = Upload(*texture, entry.levels);
  // The GPU copy lives as long as the texture, so its own copy is not needed again.
  texture->ReleasePixels();
  m_entries.emplace(texture.get(), entry);
  return entry.handle;
}

unsigned GlTextureCache::Upload(const Texture& texture, int& levels) const {
  unsigned handle = 0;
  glGenTextures(1, &handle);
  glBindTexture(GL_TEXTURE_2D, handle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture.Pixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  levels = MipLevelCount(texture.Width(), texture.Height());
  SetBaseLevel(handle, levels);
  return handle;
}

void GlTextureCache::ApplyTextureLimit() {
  for (auto& [key, entry] : m_entries) SetBaseLevel(entry.handle, entry.levels);
}

void GlTextureCache::Collect() {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.handle);
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
