#pragma once
// A scroll view: dragging moves the `content` rectangle inside the `viewport` (the scroll view's own
// rectangle when none is set); released, it coasts and slows down, and an elastic view springs back to its
// edges. The children of the scroll view are clipped to its rectangle. Movement runs on unscaled time, so a
// list still scrolls while the game is paused. Positions are in the content's parent's units.
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/OperationBinding.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiGeometry.h"

namespace hh {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

template <>
struct EnumNames<ScrollMovement> {
    static constexpr std::pair<ScrollMovement, const char*> kValues[] = {
        {ScrollMovement::Unrestricted, "Unrestricted"},
        {ScrollMovement::Elastic, "Elastic"},
        {ScrollMovement::Clamped, "Clamped"},
    };
};

class ScrollRect : public Component {
    HH_COMPONENT(ScrollRect)
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = false;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the speed kept after one second
    // Called with the horizontal (or, for a vertical-only view, the vertical) normalized position on change.
    std::vector<OperationBinding> onValueChanged;
    UiEvent<Vec2> valueChanged;
    Vec2 velocity;  // units per second

    // 0 with the content's left (bottom) edge at the view's, 1 with its right (top) edge at the view's.
    // Setting one stops the list coasting along that axis.
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    Vec2 normalizedPosition() const;
    void SetHorizontalNormalizedPosition(float n) { SetNormalized(0, n); }
    void SetVerticalNormalizedPosition(float n) { SetNormalized(1, n); }
    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    // The pointer, in screen pixels (called by the UI service).
    void BeginDrag(Vec2 screenPosition);
    void Drag(Vec2 screenPosition);
    void EndDrag();

    void LateUpdate() override;
    void OnDisable() override;

    static void describe(Describer<ScrollRect>& d);

  private:
    // The view and the content as boxes in the content's parent's units (y up).
    struct Bounds {
        UiRect view, content;
        UiAffine parentToScreen;
    };
    bool ComputeBounds(Bounds& out) const;
    // How far the content must move, per axis, to be back inside its limits after moving by `delta`.
    Vec2 Offset(const Bounds& b, Vec2 delta) const;
    void SetNormalized(int axis, float n);
    void NotifyIfMoved();

    bool dragging_ = false;
    Vec2 pointerStart_;  // parent units
    Vec2 contentStart_;
    Vec2 previousPosition_;
    bool havePrevious_ = false;
    Vec2 lastNormalized_;
    bool haveNormalized_ = false;
};

}  // namespace hh
