#include "game/world/TrafficWaypointDriver.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Describer.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"

namespace hh {

void TrafficWaypointDriver::describe(Describer<TrafficWaypointDriver>& d) {
    d.field("accel", &TrafficWaypointDriver::accel)
        .field("inertia", &TrafficWaypointDriver::inertia)
        .field("speedLimit", &TrafficWaypointDriver::speedLimit)
        .field("minSpeed", &TrafficWaypointDriver::minSpeed)
        .field("rotationDamping", &TrafficWaypointDriver::rotationDamping)
        .field("smoothRotation", &TrafficWaypointDriver::smoothRotation)
        .field("waypoints", &TrafficWaypointDriver::waypoints);
}

// A car's dented shell and the route's signals both lie on the layer the look-ahead rays ignore (2), and are
// kept apart there: a signal is counted from the car's own trigger, and nothing on either side hears the
// shell in a signal, which would otherwise cost a hull test for every signal a shell drives through, every
// step.
void TrafficWaypointDriver::Awake() {
    Physics::IgnoreLayerCollision(Physics::kIgnoreRaycastLayer, Physics::kIgnoreRaycastLayer);
}

void TrafficWaypointDriver::Start() {
    functionState_ = 0;
}

void TrafficWaypointDriver::Update() {
    // The pose is read once and written once: the same values, bit for bit, as reading the transform anew
    // at every step of the frame, without walking the parent chain each time. The waypoint steered to is
    // read with it, so the district's chain they share is checked once for both.
    Vec3 position, target;
    Quat rotation;
    GameObject* const wp = smoothRotation ? waypoint_.get() : nullptr;
    {
        TransformReadPass reads;
        position = transform().position();
        rotation = transform().rotation();
        if (wp) target = wp->transform().position();
    }
    LookAhead(position, rotation * Vec3::Forward());
    if (functionState_ == 0) {
        Accelerate(position, rotation, wp, target);
    } else if (functionState_ == 1) {
        SlowDown(position, rotation);
    }
    // The waypoint steered to is refreshed last, so it lags the index by one frame.
    if (waypoints.empty()) {
        if (!warnedNoRoute_) {
            warnedNoRoute_ = true;
            Log::Warning(std::string(kTypeName) + " on " + gameObject().Path() +
                         ": no waypoints, driving straight on");
        }
        waypoint_ = nullptr;
        return;
    }
    if (WPindexPointer_ < 0 || WPindexPointer_ >= static_cast<int>(waypoints.size())) WPindexPointer_ = 0;
    // Taken over only when it names another object: a handle to the same one reads the same, and copying it
    // every frame would touch the target's bookkeeping for nothing.
    const Ref<GameObject>& next = waypoints[static_cast<size_t>(WPindexPointer_)];
    if (!(waypoint_ == next)) waypoint_ = next;
}

// The rule: each of the three rays that hits an obstacle ("Hardle", "Truck") sets the slow state, and a miss
// of the third ray sets the driving state whatever the others saw. So the third ray is cast first: when it
// misses, or itself hits an obstacle, the other two cannot change the outcome and are not cast at all. The
// probe remembers the static solids around the car, so a ray on an open road costs a few box tests.
void TrafficWaypointDriver::LookAhead(Vec3 position, Vec3 forward) {
    auto obstacle = [](const RaycastHit& h) {
        Transform* t = h.transform();
        return t && (t->gameObject().CompareTag("Hardle") || t->gameObject().CompareTag("Truck"));
    };
    RaycastHit third;
    if (!Physics::Raycast(probe_, position + kRayOffsets[2], forward, third, kLookAhead)) {
        functionState_ = 0;
        return;
    }
    if (!obstacle(third)) {
        for (int i = 0; i < 2; ++i) {
            RaycastHit h;
            if (Physics::Raycast(probe_, position + kRayOffsets[i], forward, h, kLookAhead) && obstacle(h)) {
                functionState_ = 1;
                break;
            }
        }
    } else {
        functionState_ = 1;
    }
    hit_ = third;  // the last ray examined, as when all three are cast in order
}

void TrafficWaypointDriver::Accelerate(Vec3 position, Quat rotation, const GameObject* wp, Vec3 target) {
    const float dt = Time::DeltaTime();
    Transform& t = transform();
    const Transform* parent = t.parent();
    if (wp) {
        const Vec3 toward = target - position;
        // Standing on the waypoint gives no direction to look along: keep the heading.
        if (toward.SqrMagnitude() > 1e-8f) {
            const Quat wanted = Quat::LookRotation(toward, Vec3::Up());
            t.SetRotation(Quat::Slerp(rotation, wanted, rotationDamping * dt));
            // The world rotation as the transform gives it back, without walking its own chain again.
            rotation = parent ? parent->rotation() * t.localRotation() : t.localRotation();
        }
    }
    currentSpeed_ += accel * accel;
    transform().SetPosition(position + (rotation * Vec3::Forward()) * (dt * currentSpeed_));
    // Capped after the move: the frame that crosses the limit still moves at the uncapped speed.
    if (currentSpeed_ >= speedLimit) currentSpeed_ = speedLimit;
}

void TrafficWaypointDriver::SlowDown(Vec3 position, Quat rotation) {
    const float dt = Time::DeltaTime();
    currentSpeed_ *= inertia;
    transform().SetPosition(position + (rotation * Vec3::Forward()) * (dt * currentSpeed_));
    if (currentSpeed_ <= minSpeed) {
        currentSpeed_ = 0.0f;
        functionState_ = 0;
    }
}

void TrafficWaypointDriver::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("signal")) return;
    functionState_ = 1;
    const int count = static_cast<int>(waypoints.size());
    WPindexPointer_ = WPindexPointer_ + 1 >= count ? 0 : WPindexPointer_ + 1;
}

}  // namespace hh
