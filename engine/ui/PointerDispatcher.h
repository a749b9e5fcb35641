#pragma once
// Turns the pointer (the mouse, or a touch reported as the mouse) into widget events. Each frame it hit-tests
// the laid-out canvases top-most first (higher canvas sorting order, then later in the hierarchy), finds the
// widget that takes the event by walking up from the hit object, and delivers: press and release, a click
// when press and release land on the same widget without a drag in between, hover, and the drag sequence
// (after the pointer has moved `kDragThreshold` pixels; a slider follows the pointer at once). A drag that
// belongs to another widget than the press (a scroll view under a button) cancels the press.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiLayout.h"

namespace hh {

class GameObject;

struct PointerSample {
    Vec2 position;  // screen pixels, y down
    bool held = false;
    bool known = false;  // the pointer has reported itself (moved or pressed) at least once
};

class PointerDispatcher {
  public:
    static constexpr float kDragThreshold = 10.0f;

    void Process(const std::vector<UiNode>& nodes, const PointerSample& sample);
    // Forgets the current press (a scene change); held drive buttons are released.
    void Reset();

    // Index of the top-most node under the point that catches the pointer, or -1.
    static int HitTest(const std::vector<UiNode>& nodes, Vec2 screenPoint);
    // The widgets that take a press (buttons, toggles, sliders, drive buttons, event triggers) or a drag
    // (sliders, scroll views, event triggers): the hit object or its nearest ancestor with one.
    static GameObject* PressHandler(GameObject* hit);
    static GameObject* DragHandler(GameObject* hit);

    GameObject* hovered() const { return hovered_.get(); }

  private:
    void Press(GameObject& target, const PointerEventData& e);
    void Release(GameObject& target, const PointerEventData& e);
    void Click(GameObject& target, const PointerEventData& e);
    void BeginDrag(GameObject& target, const PointerEventData& e, const std::vector<UiNode>& nodes);
    void Drag(GameObject& target, const PointerEventData& e, const std::vector<UiNode>& nodes);
    void EndDrag(GameObject& target, const PointerEventData& e);
    void Hover(GameObject* target, const PointerEventData& e);
    void UpdateHeldLook(bool inside);

    Ref<GameObject> pressTarget_;
    Ref<GameObject> dragTarget_;
    Ref<GameObject> hovered_;
    bool wasHeld_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    Vec2 pressPosition_;
    Vec2 lastPosition_;
};

}  // namespace hh
