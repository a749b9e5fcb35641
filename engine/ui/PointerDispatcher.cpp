/*
 * Turns each frame's pointer sample into calls on the widgets of the laid-out nodes. Process
 * hit-tests, walks up to the press and drag handlers, updates hover, then takes one path: press,
 * hold or release. The targets chosen at the press are kept in Refs, so a hold acts on the widget
 * that was pressed, whatever is now under the pointer. Nodes must come from a current layout,
 * since their object pointers are used directly.
 */
#include "engine/ui/PointerDispatcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OnScreenDriveButton.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace hh {

namespace {

template <class T>
bool HasEnabled(const GameObject& o) {
    for (T* c : o.GetComponents<T>())
        if (c->enabled()) return true;
    return false;
}

// Wider than TakesPress: an object may stop the hit test here and still have no press handler
// above it, in which case the press goes to nobody.
bool CatchesPointer(const GameObject& o) {
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->enabled() && g->raycastTarget) return true;
    return HasEnabled<Selectable>(o) || HasEnabled<ScrollRect>(o) || HasEnabled<EventTrigger>(o);
}

// Looks at enabled() only, so a button that is not interactable still takes the press;
// Button::Click then queues nothing.
bool TakesPress(const GameObject& o) {
    return HasEnabled<Button>(o) || HasEnabled<Toggle>(o) || HasEnabled<Slider>(o) ||
           HasEnabled<OnScreenDriveButton>(o) || HasEnabled<EventTrigger>(o);
}

bool TakesDrag(const GameObject& o) {
    return HasEnabled<Slider>(o) || HasEnabled<ScrollRect>(o) || HasEnabled<EventTrigger>(o);
}

// Walks up from the hit object, staying inside its canvas.
template <class Pred>
GameObject* FirstUp(GameObject* hit, Pred pred) {
    for (GameObject* o = hit; o;) {
        if (pred(*o)) return o;
        // pred sees the root canvas's own object before the walk ends; a canvas that is not its
        // own root lets the walk go on.
        if (o->GetComponent<Canvas>() && UiLayout::RootCanvasOf(*o) == o->GetComponent<Canvas>())
            return nullptr;
        Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

template <class T, class Fn>
void ForEach(GameObject& o, Fn fn) {
    for (T* c : o.GetComponents<T>())
        if (c->enabled()) fn(*c);
}

void Trigger(GameObject& o, EventTriggerType type, const PointerEventData& e) {
    ForEach<EventTrigger>(o, [&](EventTrigger& t) { t.Dispatch(type, e); });
}

// A slider follows the pointer: the value under it, set at the next update step like every UI event.
void SlideTo(GameObject& o, Vec2 screenPoint, const std::vector<UiNode>& nodes) {
    const UiNode* node = nullptr;
    for (const UiNode& n : nodes)
        if (n.object == &o) node = &n;
    if (!node) return;
    ForEach<Slider>(o, [&](Slider& s) {
        if (!s.IsInteractable()) return;
        const Vec2 p = node->ToLocal(screenPoint);
        const Vec2 size = node->size();
        const bool vertical =
            s.direction == SliderDirection::BottomToTop || s.direction == SliderDirection::TopToBottom;
        const bool reversed =
            s.direction == SliderDirection::RightToLeft || s.direction == SliderDirection::TopToBottom;
        const float extent = vertical ? size.y : size.x;
        if (extent <= 0.0f) return;
        // With localMin.x -100, width 200 and p.x 50, n is 0.75, or 0.25 when reversed. n is not
        // clamped here, so a pointer past the edge hands ValueAt a number below 0 or above 1.
        float n = vertical ? (p.y - node->localMin.y) / extent : (p.x - node->localMin.x) / extent;
        if (reversed) n = 1.0f - n;
        const float v = s.ValueAt(n);
        // The value is fixed now, from this layout; the Ref covers a slider destroyed before the
        // queue runs.
        s.runtime().QueueOperation([ref = Ref<Slider>(&s), v] {
            if (Slider* target = ref.get()) target->SetValue(v);
        });
    });
}

}  // namespace

int PointerDispatcher::HitTest(const std::vector<UiNode>& nodes, Vec2 screenPoint) {
    // Later nodes lie on top, so the search runs backwards: if nodes 3 and 7 both match, 7 is
    // returned.
    for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
        const UiNode& n = nodes[static_cast<size_t>(i)];
        if (n.parent < 0) continue;  // the canvas itself catches nothing
        if (n.Contains(screenPoint) && CatchesPointer(*n.object)) return i;
    }
    return -1;
}

GameObject* PointerDispatcher::PressHandler(GameObject* hit) {
    return FirstUp(hit, TakesPress);
}
GameObject* PointerDispatcher::DragHandler(GameObject* hit) {
    return FirstUp(hit, TakesDrag);
}

void PointerDispatcher::Process(const std::vector<UiNode>& nodes, const PointerSample& sample) {
    const int hitIndex = sample.known ? HitTest(nodes, sample.position) : -1;
    GameObject* hit = hitIndex >= 0 ? nodes[static_cast<size_t>(hitIndex)].object : nullptr;
    GameObject* underPointer = PressHandler(hit);

    PointerEventData e;
    e.position = sample.position;
    e.pressPosition = pressPosition_;
    e.delta = sample.position - lastPosition_;
    e.dragging = dragging_;

    // Hover reads wasHeld_ as the previous frame left it, so it must come before the update below;
    // a widget pressed in this frame is still entered as unheld.
    if (sample.known) Hover(underPointer, e);

    const bool pressedNow = sample.held && !wasHeld_;
    const bool releasedNow = !sample.held && wasHeld_;
    wasHeld_ = sample.held;

    if (pressedNow) {
        pressPosition_ = lastPosition_ = sample.position;
        e.pressPosition = sample.position;
        e.delta = {};
        pressTarget_ = underPointer;
        dragTarget_ = DragHandler(hit);
        dragging_ = false;
        eligibleForClick_ = true;
        // Scroll views stop on the press itself, before it is known whether a drag will follow.
        if (GameObject* d = dragTarget_.get())
            ForEach<ScrollRect>(*d, [](ScrollRect& s) { s.StopMovement(); });
        if (GameObject* p = pressTarget_.get()) Press(*p, e);
        // A slider needs no threshold: the value jumps to the pointer on the press itself.
        if (GameObject* d = dragTarget_.get(); d && HasEnabled<Slider>(*d)) {
            dragging_ = true;
            e.dragging = true;
            BeginDrag(*d, e, nodes);
        }
        // This call, not Press, is what sets a drive button held.
        UpdateHeldLook(true);
        return;
    }

    if (sample.held) {
        GameObject* d = dragTarget_.get();
        if (!dragging_ && d) {
            Vec2 moved = sample.position - pressPosition_;
            // From a press at (100, 100), a pointer at (106, 108) has moved 10 pixels and starts
            // the drag. The click is then lost for this press, even if the pointer comes back.
            if (moved.Magnitude() >= kDragThreshold) {
                dragging_ = true;
                eligibleForClick_ = false;
                e.dragging = true;
                BeginDrag(*d, e, nodes);
                if (GameObject* p = pressTarget_.get(); p && p != d) {
                    Release(*p, e);
                    // Cleared so that neither UpdateHeldLook nor the release branch acts on the
                    // cancelled widget again.
                    pressTarget_ = nullptr;
                }
            }
        }
        if (dragging_ && d && e.delta != Vec2{}) {
            e.dragging = true;
            Drag(*d, e, nodes);
        }
        lastPosition_ = sample.position;
        // Unless a drag cancelled the press, pressTarget_ is kept while the pointer is outside, so
        // sliding off a drive button releases it and sliding back presses it again.
        UpdateHeldLook(pressTarget_.get() && underPointer == pressTarget_.get());
        return;
    }

    if (releasedNow) {
        if (GameObject* p = pressTarget_.get()) {
            // Release comes first, so PointerUp is queued before PointerClick, and EndDrag last.
            Release(*p, e);
            if (eligibleForClick_ && underPointer == p) Click(*p, e);
        }
        if (GameObject* d = dragTarget_.get(); d && dragging_) EndDrag(*d, e);
        pressTarget_ = nullptr;
        dragTarget_ = nullptr;
        dragging_ = false;
        eligibleForClick_ = false;
    }
}

// Drops the press without sending PointerUp, PointerExit or EndDrag. wasHeld_ goes back to false,
// so a pointer still down counts as a new press in the next Process.
void PointerDispatcher::Reset() {
    if (GameObject* p = pressTarget_.get())
        ForEach<OnScreenDriveButton>(*p, [](OnScreenDriveButton& b) { b.SetHeld(false); });
    pressTarget_ = nullptr;
    dragTarget_ = nullptr;
    hovered_ = nullptr;
    wasHeld_ = false;
    dragging_ = false;
    eligibleForClick_ = false;
}

void PointerDispatcher::UpdateHeldLook(bool inside) {
    GameObject* p = pressTarget_.get();
    if (!p) return;
    ForEach<Selectable>(*p, [inside](Selectable& s) { s.pointerInside_ = inside; });
    ForEach<OnScreenDriveButton>(*p, [inside](OnScreenDriveButton& b) { b.SetHeld(inside); });
}

void PointerDispatcher::Press(GameObject& target, const PointerEventData& e) {
    ForEach<Selectable>(target, [](Selectable& s) {
        s.pointerDown_ = true;
        s.pointerInside_ = true;
    });
    Trigger(target, EventTriggerType::PointerDown, e);
}

void PointerDispatcher::Release(GameObject& target, const PointerEventData& e) {
    ForEach<Selectable>(target, [](Selectable& s) { s.pointerDown_ = false; });
    ForEach<OnScreenDriveButton>(target, [](OnScreenDriveButton& b) { b.SetHeld(false); });
    Trigger(target, EventTriggerType::PointerUp, e);
}

void PointerDispatcher::Click(GameObject& target, const PointerEventData& e) {
    ForEach<Button>(target, [](Button& b) { b.Click(); });
    ForEach<Toggle>(target, [](Toggle& t) { t.Click(); });
    Trigger(target, EventTriggerType::PointerClick, e);
}

void PointerDispatcher::BeginDrag(GameObject& target, const PointerEventData& e,
                                  const std::vector<UiNode>& nodes) {
    ForEach<ScrollRect>(target, [&](ScrollRect& s) { s.BeginDrag(e.position); });
    Trigger(target, EventTriggerType::BeginDrag, e);
    SlideTo(target, e.position, nodes);
}

void PointerDispatcher::Drag(GameObject& target, const PointerEventData& e,
                             const std::vector<UiNode>& nodes) {
    ForEach<ScrollRect>(target, [&](ScrollRect& s) { s.Drag(e.position); });
    Trigger(target, EventTriggerType::Drag, e);
    SlideTo(target, e.position, nodes);
}

void PointerDispatcher::EndDrag(GameObject& target, const PointerEventData& e) {
    ForEach<ScrollRect>(target, [](ScrollRect& s) { s.EndDrag(); });
    Trigger(target, EventTriggerType::EndDrag, e);
}

void PointerDispatcher::Hover(GameObject* target, const PointerEventData& e) {
    GameObject* old = hovered_.get();
    // The target is the press handler, not the raw hit, so moving between plain children of one
    // button sends neither exit nor enter.
    if (old == target) return;
    if (old) {
        // The pressed widget keeps its look while the press lasts; UpdateHeldLook follows the pointer.
        if (old != pressTarget_.get())
            ForEach<Selectable>(*old, [](Selectable& s) { s.pointerInside_ = false; });
        Trigger(*old, EventTriggerType::PointerExit, e);
    }
    hovered_ = target;
    if (target) {
        // A widget entered during a hold gets PointerEnter but not the inside flag, which
        // UpdateHeldLook manages for the pressed widget meanwhile.
        if (!wasHeld_) ForEach<Selectable>(*target, [](Selectable& s) { s.pointerInside_ = true; });
        Trigger(*target, EventTriggerType::PointerEnter, e);
    }
}

}  // namespace hh
