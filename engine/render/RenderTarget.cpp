/*
 * Makes, binds, copies and reads a framebuffer that is either offscreen or the window's own.
 * Ensure and UseWindow switch between the two through Release, which returns every field to its
 * empty state. Window mode keeps fbo_ at 0, GL's default framebuffer, so Bind, BlitTo and Read
 * need no case of their own for it.
 */
#include "engine/render/RenderTarget.h"

#include <string>

#include "engine/core/Log.h"

namespace hh {

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second Release, or the destructor after one, do nothing.
    fbo_ = color_ = depth_ = colorTexture_ = 0;
    width_ = height_ = samples_ = 0;
    window_ = false;
}

void RenderTarget::UseWindow(int width, int height) {
    // Buffers are freed only on the switch to window mode; later calls just update the size.
    if (!window_) Release();
    window_ = true;
    width_ = width;
    height_ = height;
}

bool RenderTarget::Ensure(int width, int height, int samples) {
    // Clamped before the comparison below, so asking for 0x0 twice finds the stored 1x1 and keeps
    // the buffers.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (fbo_ && !window_ && width == width_ && height == height_ && samples == samples_) return true;
    Release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &depth_);
    if (samples > 0) {
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    } else {
        glGenTextures(1, &colorTexture_);
        glBindTexture(GL_TEXTURE_2D, colorTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter expects mipmaps; with only level 0 allocated, the texture
        // would be incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth must have the same sample count as the colour, or the framebuffer is incomplete.
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (samples > 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::string what = "render target " + std::to_string(width) + "x" + std::to_string(height) +
                           " with " + std::to_string(samples) + " samples";
        Log::ErrorOnce(what, what + " is not supported by the driver");
        // Leaves valid() false, and the next Ensure tries again from nothing.
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::BlitTo(const RenderTarget* other) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // A window target has fbo_ 0, the same binding as nullptr, but brings its own size; nullptr
    // takes this target's size, so nothing is stretched.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, other ? other->fbo_ : 0);
    int w = other ? other->width_ : width_;
    int h = other ? other->height_ : height_;
    // A smaller scene is stretched smoothly over a larger target.
    const GLenum filter = w == width_ && h == height_ ? GL_NEAREST : GL_LINEAR;
    // GL does not stretch while resolving: a multisampled source needs a destination of equal
    // size.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image RenderTarget::Read() const {
    // glReadPixels cannot read a multisampled framebuffer, so that case gives an empty image, as
    // does a target with no buffers.
    if (!valid() || samples_ > 0) return {};
    Image img(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL returns the bottom row first.
    img.FlipVertically();
    return img;
}

}  // namespace hh
