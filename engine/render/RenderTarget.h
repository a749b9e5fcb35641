#pragma once
// An offscreen framebuffer: a colour buffer and a depth buffer of one size, optionally multisampled. Without
// samples the colour is a texture, so a later pass can read it. A target may also stand for the window's
// own back buffer (UseWindow), so passes draw into either the same way. Needs a current GL context.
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
    // Frees the buffers and stands for the window's back buffer of this size instead.
    void UseWindow(int width, int height);
    // Frees the buffers (an unused target costs no memory).
    void Release();
    void Bind() const;
    // Copies the colour into another target (resolving samples, stretching when the sizes differ) or, with
    // nullptr, into the window.
    void BlitTo(const RenderTarget* other) const;
    // The colour buffer, rows from the top. Only for targets without samples.
    Image Read() const;

    GLuint fbo() const { return fbo_; }
    // The colour texture (0 for multisampled targets).
    GLuint colorTexture() const { return colorTexture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    bool valid() const { return fbo_ != 0 || window_; }
    bool isWindow() const { return window_; }

  private:
    GLuint fbo_ = 0;
    GLuint color_ = 0;         // multisampled colour
    GLuint colorTexture_ = 0;  // single-sampled colour
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    bool window_ = false;
};

}  // namespace hh
