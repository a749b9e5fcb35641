#pragma once
// The root of a UI tree: everything below it is laid out against a reference resolution and drawn after the
// 3D scene. The canvas scales with the screen, blending between matching its width and its height (0 = width,
// 1 = height) in log space, so a 1280x720 layout keeps its proportions on any landscape screen.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;

class Canvas : public Component {
    HH_COMPONENT(Canvas)
  public:
    Vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    // Off: one canvas unit is `scaleFactor` pixels whatever the screen size.
    bool scaleWithScreenSize = true;
    float scaleFactor = 1.0f;
    // Higher orders draw on top and are hit first; equal orders keep scene order.
    int sortingOrder = 0;
    // World size of one canvas unit: the canvas keeps its own transform scale at this value so components
    // that read UI objects' world positions (a scroll list measuring its buttons) get small, stable numbers.
    float worldScale = 0.01f;

    // Pixels per canvas unit on a screen of this size; bad settings fall back to 1 with one logged line.
    float ScaleFactorFor(Vec2 screenSize) const;

    static void describe(Describer<Canvas>& d);

  private:
    void Enlist(bool listed) override;
};

}  // namespace hh
