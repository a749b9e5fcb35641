/*
 * Moves a content rectangle under a view by writing its anchoredPosition. Each operation first
 * measures view and content in the content's parent's units and does nothing when that fails. A
 * drag runs BeginDrag, Drag and EndDrag, placing the content directly, while LateUpdate samples
 * its speed. After release, LateUpdate uses that speed to coast, or springs the content back when
 * it lies past a limit. Code placement, dragging and LateUpdate all end in NotifyIfMoved, which
 * reports only a changed normalized position.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiService.h"

namespace hh {

namespace {

// Returns a reference, so the per-axis loops can write x or y by index.
float& Axis(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Min(const UiRect& r, int axis) {
    return axis == 0 ? r.x : r.y;
}
float Size(const UiRect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}

// How far a dragged edge shows past its limit: it gives way less the further it is pulled.
float RubberDelta(float overStretching, float viewSize) {
    // The result nears viewSize but does not reach it, and it keeps the sign of the pull. In a
    // view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5. An empty view gives no
    // stretch and avoids the division by zero.
    if (viewSize <= 0.0f) return 0.0f;
    float s = std::fabs(overStretching);
    return (1.0f - 1.0f / (s * 0.55f / viewSize + 1.0f)) * viewSize * (overStretching < 0.0f ? -1.0f : 1.0f);
}

// A critically damped approach to `target` that finishes in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smooth time is zero or negative.
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A rational approximation of exp(-x), which stays between 0 and 1 however long the frame is.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (out > target)) {  // overshot: stop at the target
        out = target;
        velocity = 0.0f;
    }
    return out;
}

}  // namespace

// Converts both boxes through screen space, so the view and the content need not share a parent.
// Returns false without content, a parent, a layout node or an invertible parent transform;
// callers must then leave `out` alone. Success therefore guarantees that parentToScreen can be
// inverted.
bool ScrollRect::ComputeBounds(Bounds& out) const {
    RectTransform* c = content.get();
    if (!c || !attached() || !c->transform().parent()) return false;
    const Vec2 screen = UiService::ScreenSize();
    auto contentNode = UiLayout::NodeOf(c->gameObject(), screen);
    auto parentNode = UiLayout::NodeOf(c->transform().parent()->gameObject(), screen);
    RectTransform* v = viewport.get();
    auto viewNode = UiLayout::NodeOf(v ? v->gameObject() : gameObject(), screen);
    if (!contentNode || !parentNode || !viewNode || !parentNode->toScreen.Invertible()) return false;
    const UiAffine toParent = parentNode->toScreen.Inverse();
    out.content = BoundsOf(toParent * contentNode->toScreen, contentNode->localMin, contentNode->localMax);
    out.view = BoundsOf(toParent * viewNode->toScreen, viewNode->localMin, viewNode->localMax);
    out.parentToScreen = parentNode->toScreen;
    return true;
}

// With a view of 0..100 and content 300 wide, a content minimum of 20 yields -20, and a minimum of
// -250 (right edge at 50) yields +50. Axes that do not scroll, and unrestricted views, yield no
// correction.
Vec2 ScrollRect::Offset(const Bounds& b, Vec2 delta) const {
    Vec2 off;
    if (movementType == ScrollMovement::Unrestricted) return off;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        float cmin = Min(b.content, axis) + Axis(delta, axis), csize = Size(b.content, axis);
        float vmin = Min(b.view, axis), vsize = Size(b.view, axis);
        float cmax = cmin + csize, vmax = vmin + vsize;
        float o = 0.0f;
        if (csize <= vsize) {
            // Content smaller than the view rests at the start: the left edge, or the top for a vertical
            // list.
            o = axis == 0 ? vmin - cmin : vmax - cmax;
        } else if (cmin > vmin) {
            o = vmin - cmin;
        } else if (cmax < vmax) {
            o = vmax - cmax;
        }
        Axis(off, axis) = o;
    }
    return off;
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds b;
    if (!ComputeBounds(b)) return {};
    Vec2 n;
    for (int axis = 0; axis < 2; ++axis) {
        // With a view of 0..100 and content 300 wide starting at -50, hidden is 200 and behind is
        // 50, giving 0.25. The result is not clamped, so content pulled past an edge reads below 0
        // or above 1. When nothing is hidden there is no range to divide by, so it reads 0 or 1.
        float hidden = Size(b.content, axis) - Size(b.view, axis);
        float behind = Min(b.view, axis) - Min(b.content, axis);
        Axis(n, axis) = hidden > 0.0f ? behind / hidden : (behind > 0.0f ? 1.0f : 0.0f);
    }
    return n;
}

void ScrollRect::SetNormalized(int axis, float n) {
    Bounds b;
    if (std::isnan(n) || !ComputeBounds(b)) return;
    float hidden = Size(b.content, axis) - Size(b.view, axis);
    if (hidden <= 0.0f) return;
    // The inverse of normalizedPosition: n = 0.25 with 200 hidden and the view at 0 wants the
    // content at -50. Only the difference from the present place is added, so anchors and pivot
    // need no special handling.
    float wantedMin = Min(b.view, axis) - n * hidden;
    Axis(content->anchoredPosition, axis) += wantedMin - Min(b.content, axis);
    Axis(velocity, axis) = 0.0f;  // placed by code: no coasting away from where it was put
    NotifyIfMoved();
}

void ScrollRect::BeginDrag(Vec2 screenPosition) {
    Bounds b;
    if (!isActiveAndEnabled() || !ComputeBounds(b)) return;
    // The pointer is kept in parent units, the same units as the content's position, so canvas
    // scale does not change how far a drag moves it.
    pointerStart_ = b.parentToScreen.Inverse().Apply(screenPosition);
    contentStart_ = {b.content.x, b.content.y};
    // Grabbing the content stops any coasting at once.
    velocity = {};
    dragging_ = true;
}

void ScrollRect::Drag(Vec2 screenPosition) {
    Bounds b;
    if (!dragging_ || !ComputeBounds(b)) return;
    const Vec2 pointer = b.parentToScreen.Inverse().Apply(screenPosition);
    const Vec2 current{b.content.x, b.content.y};
    Vec2 wanted = current;
    // Measured from where the drag began rather than from the previous call, so the rubber band's
    // shortening does not build up over successive moves.
    if (horizontal) wanted.x = contentStart_.x + (pointer.x - pointerStart_.x);
    if (vertical) wanted.y = contentStart_.y + (pointer.y - pointerStart_.y);
    Vec2 off = Offset(b, wanted - current);
    if (movementType != ScrollMovement::Unrestricted) {
        // This puts the content on its limit; the elastic case then lets part of the pull show
        // again. Dragged 100 past the left edge of a 100-wide view, off.x is -100 and the content
        // ends about 35.5 past it.
        wanted = wanted + off;
        if (movementType == ScrollMovement::Elastic) {
            if (off.x != 0.0f) wanted.x -= RubberDelta(off.x, b.view.width);
            if (off.y != 0.0f) wanted.y -= RubberDelta(off.y, b.view.height);
        }
    }
    content->anchoredPosition = content->anchoredPosition + (wanted - current);
    NotifyIfMoved();
}

void ScrollRect::EndDrag() {
    // The velocity is left in place for LateUpdate to coast on.
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {};
    // Forgetting the old position keeps a later drag from deriving a speed from where the content
    // stood before it was disabled.
    havePrevious_ = false;
}

void ScrollRect::LateUpdate() {
    Bounds b;
    if (!ComputeBounds(b)) return;
    const float dt = Time::UnscaledDeltaTime();
    Vec2 position{b.content.x, b.content.y};
    // The damping and the speed sample both divide by or scale with the frame time, so a zero step
    // changes nothing.
    if (dt > 0.0f) {
        const Vec2 off = Offset(b, {});
        if (!dragging_ && (off != Vec2{} || velocity != Vec2{})) {
            Vec2 next = position;
            for (int axis = 0; axis < 2; ++axis) {
                float& v = Axis(velocity, axis);
                if (axis == 0 ? !horizontal : !vertical) {
                    v = 0.0f;
                } else if (movementType == ScrollMovement::Elastic && Axis(off, axis) != 0.0f) {
                    Axis(next, axis) = SmoothDamp(Axis(position, axis),
                                                  Axis(position, axis) + Axis(off, axis), v, elasticity, dt);
                    if (std::fabs(v) < 1.0f) v = 0.0f;
                } else if (inertia) {
                    // Raising to the power dt makes the slowdown independent of frame rate: at
                    // 0.135, a speed of 400 becomes about 147 after half a second, in one step or
                    // many.
                    v *= std::pow(Mathf::Clamp01(decelerationRate), dt);
                    if (std::fabs(v) < 1.0f) v = 0.0f;
                    Axis(next, axis) += v * dt;
                } else {
                    v = 0.0f;
                }
            }
            // Corrects the planned step before it is applied, so coasting cannot carry a clamped
            // view past its edge.
            if (movementType == ScrollMovement::Clamped) next = next + Offset(b, next - position);
            content->anchoredPosition = content->anchoredPosition + (next - position);
            position = next;
        }
        if (dragging_ && inertia && havePrevious_) {
            // The speed comes from how far the content moved since the last LateUpdate, blended in
            // to smooth jitter. Five units in 0.02 s is 250 per second, and from rest one sample
            // raises the velocity to 50.
            Vec2 moved = (position - previousPosition_) * (1.0f / dt);
            velocity = Vec2::Lerp(velocity, moved, dt * 10.0f);
        }
    }
    previousPosition_ = position;
    havePrevious_ = true;
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    const Vec2 n = normalizedPosition();
    // The first call only records a starting value and reports nothing. The new value is stored
    // before the callbacks run, so a callback that sets the same position again does not notify
    // forever.
    if (haveNormalized_ && n == lastNormalized_) return;
    const bool first = !haveNormalized_;
    lastNormalized_ = n;
    haveNormalized_ = true;
    if (first) return;
    // Bindings take a single number: y for a vertical-only view, otherwise x, even when both axes
    // scroll. Code listeners get both.
    const double reported = (!horizontal && vertical) ? n.y : n.x;
    for (const OperationBinding& b : onValueChanged) b.Invoke(reported);
    for (auto& fn : valueChanged.Snapshot()) fn(n);
}

void ScrollRect::describe(Describer<ScrollRect>& d) {
    d.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("onValueChanged", &ScrollRect::onValueChanged);
    d.operation("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
    d.operation("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
    d.operation("StopMovement", &ScrollRect::StopMovement);
}

}  // namespace hh
