#pragma once
// A camera that orbits its target while the player drags on the screen (the garage and showroom views). The
// drag comes from the scene's first event trigger; the pointer's movement is read from the "Mouse X" and
// "Mouse Y" axes. The camera eases toward its goal pose, also after the drag has ended.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;
class EventTrigger;
struct PointerEventData;

class DragOrbitCamera : public Component {
    HH_COMPONENT_AS(DragOrbitCamera, "MouseOrbitScript")
  public:
    Ref<GameObject> target;
    float distance = 10.0f;
    float lerpSpeed = 15.0f;
    float xSpeed = 250.0f;
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    bool isDrag = false;  // a drag is in progress
    Quat rotation;        // the goal rotation
    Vec3 position;        // the goal position

    // Wraps the angle once into [-360, 360], then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);

    void OnPointerDrag(const PointerEventData& eventData);
    void OnEndDrag(const PointerEventData& eventData);

    // Orbit yaw and pitch, degrees.
    float orbitYaw() const { return x_; }
    float orbitPitch() const { return y_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void describe(Describer<DragOrbitCamera>& d);

  private:
    float x_ = 0.0f;
    float y_ = 0.0f;
    Ref<EventTrigger> trigger_;
    int dragListener_ = 0;
    int endDragListener_ = 0;
};

}  // namespace hh
