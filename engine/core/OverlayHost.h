#pragma once
// The service that draws the frame and lets others paint over the finished 3D scene (the renderer; the UI and
// full-screen ads are overlays). The UI finds it with GetService<OverlayHost>() and so needs no renderer.
//
// Overlays run in `order` (lower first) at the end of the drawing step, with the GL context current and the
// frame's framebuffer bound with viewport (0, 0, width(), height()).
#include <cstdint>
#include <functional>

namespace hh {

class OverlayHost {
  public:
    using OverlayId = uint32_t;
    virtual OverlayId AddOverlay(std::function<void()> draw, int order = 0) = 0;
    virtual void RemoveOverlay(OverlayId id) = 0;
    // Size in pixels of the frame being drawn (or last drawn).
    virtual int width() const = 0;
    virtual int height() const = 0;

  protected:
    ~OverlayHost() = default;
};

}  // namespace hh
