#pragma once
// Drives a vehicle on Bullet's raycast vehicle: engine force through the driven wheels, brakes, steering that
// narrows with speed, suspension, and wheels that visibly spin and steer. The object needs a Rigidbody; the
// controller sets its mass and centre of mass from the fields below.
//
// Player input (keyboard, gamepad and the on-screen pedals through DriveInput) applies only while
// `driveInput` is on. `brakeInput` (0..1) is for game code, e.g. a full brake at the finish; it applies
// whatever `driveInput` says. With the component disabled the vehicle rolls freely on its suspension.
//
// The controller also keeps the driving camera informed: it reports the player vehicle when it first comes
// into play and on EnterVehicle, the camera button (ChangeCamera, the C key and the gamepad's Y) and the
// vehicle's collisions.
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/DriveInput.h"
#include "engine/physics/WorldHandle.h"
#include "engine/vehicle/VehicleWheel.h"

namespace hh {

class IDriveCamera;
class Rigidbody;
struct VehicleRig;

class VehicleController : public Component {
    HH_COMPONENT(VehicleController)
  public:
    VehicleController() = default;
    ~VehicleController() override;

    std::vector<VehicleWheel> wheels;

    // The defaults are the player's heavy truck: about 75 km/h flat out, 0-50 km/h in some 5 s, firm brakes,
    // a low centre of mass and steering that narrows with speed. Garage trucks override what differs.

    // Body.
    float mass = 3000.0f;                  // kilograms
    Vec3 centerOfMass{0.0f, 0.45f, 0.0f};  // in the vehicle's local axes; low keeps it on its wheels
    float airDrag = 2.5f;                  // newtons per (m/s)^2

    // Engine and brakes.
    float motorTorque = 4200.0f;       // newton metres at the driven wheels together
    float motorPower = 130.0f;         // kilowatts: the pull falls off as speed rises
    float topSpeed = 75.0f;            // km/h; the engine fades out over the last 15 %
    float reverseSpeed = 18.0f;        // km/h
    float brakeForce = 24000.0f;       // newtons over all wheels at full brake
    float rollingResistance = 0.015f;  // share of the brake force that slows a coasting vehicle

    // Steering.
    float maxSteerAngle = 32.0f;       // degrees at standstill
    float highSpeedSteerAngle = 8.0f;  // degrees at top speed
    float steerSpeed = 120.0f;         // degrees per second the wheels turn toward the wanted angle

    // Tyres and suspension.
    float frictionSlip = 1.4f;           // grip: about the peak sideways g the tyres hold
    float suspensionRestLength = 0.35f;  // metres
    float suspensionTravel = 0.25f;      // metres the suspension may compress
    float suspensionStiffness = 30.0f;   // per kilogram of the vehicle
    float suspensionCompression = 2.5f;  // damping while compressing
    float suspensionDamping = 3.3f;      // damping while extending
    float rollInfluence = 0.15f;         // 0 keeps side forces from rolling the body at all

    // Control.
    bool driveInput = true;     // off: no player input is applied
    float brakeInput = 0.0f;    // 0..1, from game code
    bool aiControlled = false;  // AI-driven vehicles don't talk to the driving camera

    static void describe(Describer<VehicleController>& d);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Operations for buttons and game code.
    void ChangeCamera();
    void EnterVehicle();

    // Signed speed along the vehicle's forward axis, km/h (negative in reverse).
    float speed() const;
    int WheelCount() const;
    bool IsWheelGrounded(int index) const;
    int GroundedWheelCount() const;
    // Current angle of the steered wheels in degrees (positive to the right).
    float steerAngle() const { return steer_; }
    // What the controller applied in the last physics step: engine pull (newtons, all wheels) and brake
    // (0..1).
    float appliedEngineForce() const { return appliedForce_; }
    float appliedBrake() const { return appliedBrake_; }
    // The pedal the engine answered in the last physics step: 0..1 pulling forward, -1..0 in reverse.
    float appliedThrottle() const { return appliedThrottle_; }
    // How much the tyres slide: 0 while every wheel on the ground grips, toward 1 as they scrub sideways or
    // lock (the share of the grip asked for that the road could not give).
    float Sliding() const;

    // Replaces player input for AI and tools (`driveInput` still gates it); cleared by ClearInputOverride.
    void SetInputOverride(const DriveInput& input);
    void ClearInputOverride();

  private:
    Rigidbody* Body() const;
    bool EnsureRig();
    void DropRig();
    void UpdateWheelVisuals();
    IDriveCamera* Camera();

    WorldHandle<VehicleRig> rig_;
    Ref<Component> camera_;
    float steer_ = 0.0f;
    float appliedForce_ = 0.0f;
    float appliedBrake_ = 0.0f;
    float appliedThrottle_ = 0.0f;
    DriveInput override_;
    bool hasOverride_ = false;
    bool warnedNoBody_ = false;
};

}  // namespace hh
