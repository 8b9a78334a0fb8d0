#pragma once

namespace engine {

// An off-screen colour + depth target. With more than one sample it draws into multisampled
// buffers and Resolve() copies the result into the plain colour texture that is sampled,
// read back or shown. Needs a current GL context for its whole life.
class GlRenderTarget {
 public:
  GlRenderTarget() = default;
  ~GlRenderTarget();
  GlRenderTarget(const GlRenderTarget&) = delete;
  GlRenderTarget& operator=(const GlRenderTarget&) = delete;

  // Reallocates only when something changed. Sizes below 1 are taken as 1; samples 0 or 1
  // mean no multisampling, and the count is capped by what the driver supports.
  void Ensure(int width, int height, int samples);
  void BindForDrawing() const;
  void Resolve() const;
  // Resolves the multisampled picture into another framebuffer of the same size (the window)
  // instead of its own; false when the driver refuses (then nothing was drawn there).
  bool ResolveInto(unsigned framebuffer) const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Samples() const { return m_samples; }
  unsigned ColorTexture() const { return m_colorTexture; }
  // The framebuffer holding the resolved picture (read back, blit to the window).
  unsigned ResolvedFramebuffer() const { return m_resolveFramebuffer; }

 private:
  void Release();

  int m_width = 0;
  int m_height = 0;
  int m_samples = 0;
  unsigned m_resolveFramebuffer = 0;  // owns m_colorTexture (+ depth when not multisampled)
  unsigned m_colorTexture = 0;
  unsigned m_depthBuffer = 0;
  unsigned m_msFramebuffer = 0;  // multisampled colour + depth, when m_samples > 1
  unsigned m_msColor = 0;
  unsigned m_msDepth = 0;
};

}  // namespace engine
