#pragma once
// Grows the button of a horizontal list that sits under the centre marker and shrinks the others, every
// physics step, by each button's horizontal distance from the marker in world units. Scrolling itself is the
// scroll view's job.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;
class Button;
class RectTransform;

class ScrollListMagnifier : public Component {
    HH_COMPONENT_AS(ScrollListMagnifier, "ScrollRectSnap")
  public:
    std::vector<Ref<Button>> btn;  // the buttons of the list
    Ref<RectTransform> center;     // the centre marker
    float width = 1.0f;            // full scale at the marker, x
    float Height = 1.0f;           // full scale at the marker, y
    float speed = 10.0f;           // approach rate per second

    void Start() override;
    void FixedUpdate() override;

    // The scale a button reaches in one step from `oldSize` at distance d (marker x − button x).
    static Vec2 StepScale(float d, Vec2 oldSize, float width, float height, float speed, float step);
    const std::vector<float>& distances() const { return distance; }

    static void describe(Describer<ScrollListMagnifier>& d);

  private:
    std::vector<float> distance;
    Vec2 oldSize;
    Vec2 userSize;
};

}  // namespace hh
