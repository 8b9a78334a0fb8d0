/*
 * Keeps a texture-backed framebuffer and, when multisampling is on, a second framebuffer of
 * renderbuffers that is drawn into first. Ensure must run before the other calls: it fixes the
 * size and sample count that the binding and both resolves read. After drawing, a resolve blits
 * the samples down to single pixels, either into the texture or into a framebuffer the caller
 * names.
 */
#include "engine/render/gl/GlRenderTarget.h"

#include <algorithm>

#include <epoxy/gl.h>

namespace engine {

GlRenderTarget::~GlRenderTarget() { Release(); }

// Zeroing the names and sizes makes a second call harmless and makes the next Ensure build
// everything anew.
void GlRenderTarget::Release() {
  if (m_msFramebuffer) glDeleteFramebuffers(1, &m_msFramebuffer);
  if (m_msColor) glDeleteRenderbuffers(1, &m_msColor);
  if (m_msDepth) glDeleteRenderbuffers(1, &m_msDepth);
  if (m_resolveFramebuffer) glDeleteFramebuffers(1, &m_resolveFramebuffer);
  if (m_colorTexture) glDeleteTextures(1, &m_colorTexture);
  if (m_depthBuffer) glDeleteRenderbuffers(1, &m_depthBuffer);
  m_msFramebuffer = m_msColor = m_msDepth = m_resolveFramebuffer = m_colorTexture = m_depthBuffer =
      0;
  m_width = m_height = m_samples = 0;
}

void GlRenderTarget::Ensure(int width, int height, int samples) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for 8 where the driver allows 4 gives 4; 1, 0 and negative counts all become 0, so
  // switching between them reallocates nothing.
  samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
  if (m_resolveFramebuffer && width == m_width && height == m_height && samples == m_samples)
    return;
  Release();
  m_width = width;
  m_height = height;
  m_samples = samples;

  glGenTextures(1, &m_colorTexture);
  glBindTexture(GL_TEXTURE_2D, m_colorTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists, and the default minifying filter expects mipmaps, which would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &m_resolveFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
  // Without multisampling the scene is drawn straight into this framebuffer, so it needs its own
  // depth.
  if (samples == 0) {
    glGenRenderbuffers(1, &m_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    return;
  }
  glGenFramebuffers(1, &m_msFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_msFramebuffer);
  glGenRenderbuffers(1, &m_msColor);
  glBindRenderbuffer(GL_RENDERBUFFER, m_msColor);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msColor);
  glGenRenderbuffers(1, &m_msDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, m_msDepth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_msDepth);
}

void GlRenderTarget::BindForDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, m_samples > 1 ? m_msFramebuffer : m_resolveFramebuffer);
}

// Leaves the read and draw bindings on different framebuffers, so bind again before drawing more.
// The scissor test also clips the blit.
void GlRenderTarget::Resolve() const {
  if (m_samples <= 1) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFramebuffer);
  glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
}

}  // namespace engine

namespace engine {

bool GlRenderTarget::ResolveInto(unsigned framebuffer) const {
  if (m_samples <= 1) return false;
  // Empties errors left by earlier calls, so the check at the end reports only this resolve.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
