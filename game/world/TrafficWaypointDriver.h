#pragma once
// A traffic vehicle that drives a looped route of waypoints without physics forces: it turns smoothly toward
// the current waypoint, gains speed every frame up to its limit, and slows down while something marked as an
// obstacle ("Hardle", "Truck") is ahead. "signal" triggers along the route move it on to the next waypoint.
//
// The per-frame speed gain (accel squared) is not scaled by the frame time, exactly as the route timings were
// tuned; the movement itself is.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayProbe.h"

namespace hh {

template <class T>
class Describer;

class TrafficWaypointDriver : public Component {
    HH_COMPONENT_AS(TrafficWaypointDriver, "WayPointsCSharp")
  public:
    static constexpr float kLookAhead = 8.0f;  // metres each ray reaches
    // Ray starts relative to the vehicle's position, in world axes (they do not turn with the vehicle).
    static constexpr Vec3 kRayOffsets[3] = {{0.6f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, {-0.6f, 0.5f, 0.0f}};

    float accel = 0.8f;    // speed gained per frame: accel squared
    float inertia = 0.9f;  // share of the speed kept each frame while slowing
    float speedLimit = 10.0f;
    float minSpeed = 1.0f;
    float rotationDamping = 6.0f;
    bool smoothRotation = true;
    std::vector<Ref<GameObject>> waypoints;

    static void describe(Describer<TrafficWaypointDriver>& d);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Run-time state, read by tests and the debug view.
    float currentSpeed() const { return currentSpeed_; }
    int functionState() const { return functionState_; }
    int WPindexPointer() const { return WPindexPointer_; }
    GameObject* waypoint() const { return waypoint_.get(); }

  private:
    // The car's world position and rotation at the start of the frame; with smooth rotation, the waypoint
    // steered to (none: keep the heading) and where it stood then.
    void LookAhead(Vec3 position, Vec3 forward);
    void Accelerate(Vec3 position, Quat rotation, const GameObject* wp, Vec3 target);
    void SlowDown(Vec3 position, Quat rotation);

    float currentSpeed_ = 0.0f;
    int functionState_ = 0;  // 0 driving, 1 slowing
    Ref<GameObject> waypoint_;
    int WPindexPointer_ = 0;
    RaycastHit hit_;
    RayProbe probe_;  // what the look-ahead rays remember of the statics around the car
    bool warnedNoRoute_ = false;
};

}  // namespace hh
