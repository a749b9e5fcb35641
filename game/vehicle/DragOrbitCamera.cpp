/*
 * Orbits a target under pointer drags. Start takes yaw and pitch from the scene pose and listens
 * on an event trigger, whose callbacks switch isDrag. Update reads the mouse axes while that flag
 * is set, turns the two angles into a goal pose and eases the transform toward it. OnDestroy
 * removes the listeners by the ids Start kept.
 */
#include "game/vehicle/DragOrbitCamera.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventTrigger.h"
#include "game/flow/GameSettings.h"

namespace hh {

// At most one turn is added or removed. With limits -20 and 80, -370 becomes -10, while 800
// becomes 440 and ends at 80. An angle of 350 is not wrapped and ends at 80 too, so pitch has to
// be passed in signed form.
float DragOrbitCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Mathf::Clamp(angle, min, max);
}

void DragOrbitCamera::Start() {
    const Vec3 angles = transform().eulerAngles();
    x_ = angles.y;
    // Euler angles read back in [0, 360): a camera tilted up 10° reads 350°, which the clamp would turn into
    // looking steeply down. Taken as -10° it stays where the scene put it.
    y_ = angles.x > 180.0f ? angles.x - 360.0f : angles.x;

    // Listeners hold a handle, not the component, so a trigger that outlives this camera calls nothing.
    if (EventTrigger* trigger = runtime().FindObjectOfType<EventTrigger>(true)) {
        trigger_ = trigger;
        Ref<DragOrbitCamera> self(this);
        dragListener_ = trigger->AddListener(EventTriggerType::Drag, [self](const PointerEventData& e) {
            if (DragOrbitCamera* s = self.get()) s->OnPointerDrag(e);
        });
        endDragListener_ = trigger->AddListener(EventTriggerType::EndDrag, [self](const PointerEventData& e) {
            if (DragOrbitCamera* s = self.get()) s->OnEndDrag(e);
        });
    } else {
        Log::Warning(std::string(kTypeName) + " on '" + gameObject().Path() +
                     "': the scene has no event trigger to drag on; the camera will not turn");
    }
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->freezeRotation = true;
    Time::SetTimeScale(1.0f);
}

void DragOrbitCamera::OnDestroy() {
    // Empty when Start found no trigger; there is nothing to detach then.
    if (EventTrigger* trigger = trigger_.get()) {
        trigger->RemoveListener(EventTriggerType::Drag, dragListener_);
        trigger->RemoveListener(EventTriggerType::EndDrag, endDragListener_);
    }
}

void DragOrbitCamera::OnPointerDrag(const PointerEventData&) {
    Log::Info("Drag");
    isDrag = true;
}

void DragOrbitCamera::OnEndDrag(const PointerEventData&) {
    isDrag = false;
}

void DragOrbitCamera::Update() {
    if (isDrag) {
        // The player's camera sensitivity scales the pointer's movement.
        const float sensitivity = GameSettings::CameraSensitivity();
        x_ += Input::GetAxis("Mouse X") * sensitivity * xSpeed * 0.02f;
        // Subtracted because a larger pitch looks further down. At sensitivity 1 and ySpeed 120
        // one axis unit is 2.4 degrees.
        y_ -= Input::GetAxis("Mouse Y") * sensitivity * ySpeed * 0.02f;
    }
    // Runs without a drag as well, so a start pitch outside the limits is pulled in on the first
    // frame.
    y_ = ClampAngle(y_, yMinLimit, yMaxLimit);

    GameObject* t = target.get();
    if (!t) return;
    rotation = Quat::Euler(y_, x_, 0.0f);
    position = rotation * Vec3(0.0f, 0.0f, -distance) + t->transform().position();

    const float blend = lerpSpeed * Time::DeltaTime();
    transform().SetRotation(Quat::Lerp(transform().rotation(), rotation, blend));
    // A straight-line blend: at lerpSpeed 15 and a 0.02 s frame it covers 30% of the gap, so on a
    // large turn the camera cuts inside the orbit circle.
    transform().SetPosition(Vec3::Lerp(transform().position(), position, blend));
}

void DragOrbitCamera::describe(Describer<DragOrbitCamera>& d) {
    d.field("target", &DragOrbitCamera::target)
        .field("distance", &DragOrbitCamera::distance)
        .field("lerpSpeed", &DragOrbitCamera::lerpSpeed)
        .field("xSpeed", &DragOrbitCamera::xSpeed)
        .field("ySpeed", &DragOrbitCamera::ySpeed)
        .field("yMinLimit", &DragOrbitCamera::yMinLimit)
        .field("yMaxLimit", &DragOrbitCamera::yMaxLimit)
        .field("isDrag", &DragOrbitCamera::isDrag)
        .field("rotation", &DragOrbitCamera::rotation)
        .field("position", &DragOrbitCamera::position);
}

}  // namespace hh
