#pragma once
// An offscreen framebuffer: a colour buffer and a depth buffer of one size, optionally multisampled. Without
// samples the colour is a texture, so a later pass can read it. Needs a current GL context.
#include <epoxy/gl.h>

#include "engine/render/Image.h"

namespace hh {

class RenderTarget {
  public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    ~RenderTarget();

    // (Re)creates the buffers when the size or sample count differs; false when the driver refuses.
    bool Ensure(int width, int height, int samples);
    void Bind() const;
    // Copies the colour into another target (resolving samples) or, with nullptr, into the window.
    void BlitTo(const RenderTarget* other) const;
    // The colour buffer, rows from the top. Only for targets without samples.
    Image Read() const;

    GLuint fbo() const { return fbo_; }
    // The colour texture (0 for multisampled targets).
    GLuint colorTexture() const { return colorTexture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    bool valid() const { return fbo_ != 0; }

  private:
    void Release();
    GLuint fbo_ = 0;
    GLuint color_ = 0;         // multisampled colour
    GLuint colorTexture_ = 0;  // single-sampled colour
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
};

}  // namespace hh
