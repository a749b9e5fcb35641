#pragma once
// The rectangle of a UI object inside its parent's rectangle. Anchors are fractions of the parent rectangle;
// when both anchors coincide the size is `sizeDelta`, otherwise the size is the anchored span plus
// `sizeDelta`. `anchoredPosition` places the pivot relative to the anchors' reference point (the anchors
// blended by the pivot). Units are canvas units with y up. The object's transform scale (x, y) scales the
// rectangle and its children about the pivot, and its rotation turns them, as the game animates them.
//
// The layout keeps the transform's local position equal to the pivot's place in the parent's rectangle, so a
// world position read from the transform follows the UI; a local position written by game code or an
// animation is taken back into `anchoredPosition` at the next layout pass.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;
struct UiLayoutPass;

class RectTransform : public Component {
    HH_COMPONENT(RectTransform)
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Fill the parent rectangle (anchors 0..1, no extra size, no offset).
    void Stretch();
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    static void describe(Describer<RectTransform>& d);

  private:
    friend class UiLayout;
    friend struct UiLayoutPass;
    // What the layout last wrote into the transform's local position; a difference means someone moved it.
    Vec3 syncedLocalPosition_;
    bool synced_ = false;
};

}  // namespace hh
