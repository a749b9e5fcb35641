/*
 * Runs a Bullet raycast vehicle on the object's rigid body. Each FixedUpdate first has EnsureRig
 * match the rig to the current body, then turns pedals and steering into a force, a brake impulse
 * and an angle per wheel. LateUpdate reads the wheel state back from Bullet and poses the wheel
 * objects. The rig hangs on `rig_` as an owning raw pointer, so whoever frees it must also clear
 * that handle. Camera calls go through Camera(), which finds the driving camera again when the
 * remembered one is gone.
 */
#include "engine/vehicle/VehicleController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/IDriveCamera.h"

namespace hh {

namespace {

constexpr float kKmh = 3.6f;
// Below this forward speed (m/s) the brake pedal engages reverse instead of braking.
constexpr float kReverseBelow = 0.5f;

// Wheel rays for the raycast vehicle: solid shapes only (a trigger under a wheel is not ground) and never the
// vehicle's own colliders.
class WheelRaycaster : public btVehicleRaycaster {
  public:
    WheelRaycaster(PhysicsWorld& world, Rigidbody& body) : world_(&world), body_(&body) {}

    // Bullet takes a null return as no ground under the wheel and otherwise reads the hit from
    // `result`.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        RaycastHit hit;
        Vec3 f = FromBt(from), t = FromBt(to);
        if (!world_->WheelRay(f, t, body_, hit)) return nullptr;
        float length = Vec3::Distance(f, t);
        result.m_hitPointInWorld = ToBt(hit.point);
        result.m_hitNormalInWorld = ToBt(hit.normal);
        // Bullet wants the hit as a share of the ray, so 0.3 m along a 0.6 m ray gives 0.5. A ray
        // of no length gives 0 instead of a division by zero.
        result.m_distFraction = length > 0 ? hit.distance / length : 0;
        return hit.collider;
    }

  private:
    PhysicsWorld* world_;
    Rigidbody* body_;
};

// Eases from 0 at `edge0` to 1 at `edge1`, flat at both ends; a quarter of the way gives about
// 0.16. The edges must differ.
float Smoothstep(float edge0, float edge1, float x) {
    float t = Mathf::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

}  // namespace

// The Bullet side of a controller, alive while its rigid body is in the world.
struct VehicleRig {
    struct Wheel {
        GameObject* object = nullptr;
        // Tells whether the object still exists; check it before using the raw `object` pointer.
        Ref<GameObject> ref;
        Vec3 restPosition;  // wheel centre with the suspension out, in the vehicle's axes
        Quat restRotation;  // relative to the vehicle
        bool steer = false;
        bool drive = false;
        // Can differ from the place in the controller's `wheels` list, since entries without an
        // object are skipped: if entry 1 is empty, entry 2 becomes index 1.
        int index = -1;  // in the Bullet vehicle
    };
    // Declared before `vehicle` so that it is destroyed after it, because the vehicle keeps a
    // pointer to it.
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRaycastVehicle::btVehicleTuning tuning;
    // The body the rig was built on; EnsureRig compares it with the current one to notice a
    // rebuild.
    btRigidBody* body = nullptr;
    PhysicsWorld* world = nullptr;
    std::vector<Wheel> wheels;
    int drivenCount = 0;
};

void VehicleController::describe(Describer<VehicleController>& d) {
    d.field("wheels", &VehicleController::wheels)
        .field("mass", &VehicleController::mass)
        .field("centerOfMass", &VehicleController::centerOfMass)
        .field("airDrag", &VehicleController::airDrag)
        .field("motorTorque", &VehicleController::motorTorque)
        .field("motorPower", &VehicleController::motorPower)
        .field("topSpeed", &VehicleController::topSpeed)
        .field("reverseSpeed", &VehicleController::reverseSpeed)
        .field("brakeForce", &VehicleController::brakeForce)
        .field("rollingResistance", &VehicleController::rollingResistance)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .field("steerSpeed", &VehicleController::steerSpeed)
        .field("frictionSlip", &VehicleController::frictionSlip)
        .field("suspensionRestLength", &VehicleController::suspensionRestLength)
        .field("suspensionTravel", &VehicleController::suspensionTravel)
        .field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .field("suspensionCompression", &VehicleController::suspensionCompression)
        .field("suspensionDamping", &VehicleController::suspensionDamping)
        .field("rollInfluence", &VehicleController::rollInfluence)
        .field("driveInput", &VehicleController::driveInput)
        .field("brakeInput", &VehicleController::brakeInput)
        .field("aiControlled", &VehicleController::aiControlled);
    d.operation("ChangeCamera", &VehicleController::ChangeCamera)
        .operation("EnterVehicle", &VehicleController::EnterVehicle);
}

VehicleController::~VehicleController() {
    delete rig_.get();
}

Rigidbody* VehicleController::Body() const {
    return GetComponent<Rigidbody>();
}

// ============================================================================================ lifecycle

void VehicleController::Start() {
    // If the body is not in the world yet this builds nothing, and FixedUpdate tries again each
    // step.
    EnsureRig();
    if (aiControlled) return;
    if (IDriveCamera* cam = Camera()) cam->OnVehicleSpawned(gameObject());
}

void VehicleController::OnEnable() {
    if (Rigidbody* rb = Body()) {
        rb->mass = mass;
        rb->centerOfMass = centerOfMass;
    }
}

void VehicleController::OnDisable() {
    if (!gameObject().activeInHierarchy()) {
        DropRig();  // the object is going away: so is its body
        return;
    }
    // Switched off on a live vehicle: the wheels keep carrying it but nothing drives, brakes or steers.
    if (VehicleRig* rig = rig_.get()) {
        for (const auto& w : rig->wheels) {
            rig->vehicle->applyEngineForce(0, w.index);
            rig->vehicle->setBrake(0, w.index);
        }
    }
    // Keeps the applied-force, brake and throttle readings from showing the last driven step. The
    // steering angle is left as it was.
    appliedForce_ = 0;
    appliedBrake_ = 0;
    appliedThrottle_ = 0;
}

void VehicleController::OnDestroy() {
    DropRig();
}

// The action leaves the world before the rig is freed, or the world would step a deleted vehicle.
// Calling this without a rig does nothing.
void VehicleController::DropRig() {
    VehicleRig* rig = rig_.get();
    if (!rig) return;
    rig->world->RemoveBodyAction(rig->vehicle.get());
    rig_.set(nullptr);
    delete rig;
}

// Returns true when a rig stands on the current Bullet body, building or rebuilding it if needed.
// The usual call ends at the pointer comparison, so it is cheap enough for every physics step.
bool VehicleController::EnsureRig() {
    Rigidbody* rb = Body();
    if (!rb) {
        // FixedUpdate comes here every step, so the error is logged once per controller.
        if (!warnedNoBody_)
            Log::Error("VehicleController on '" + gameObject().Path() + "' needs a Rigidbody on its object");
        warnedNoBody_ = true;
        return false;
    }
    // Written on every call, so a mass changed while running reaches the rigid body at the next
    // step.
    rb->mass = mass;
    rb->centerOfMass = centerOfMass;
    PhysicsWorld& world = PhysicsWorld::Of(runtime());
    btRigidBody* body = world.BulletBodyOf(*rb);
    if (VehicleRig* rig = rig_.get()) {
        if (rig->body == body) return true;
        DropRig();  // the body was rebuilt (re-enabled): start over on the new one
    }
    if (!body) return false;

    auto rig = std::make_unique<VehicleRig>();
    rig->world = &world;
    rig->body = body;
    rig->raycaster = std::make_unique<WheelRaycaster>(world, *rb);
    // The suspension and grip fields are handed to Bullet when the rig is built; later changes to
    // them reach its wheels with the next rebuild.
    rig->tuning.m_suspensionStiffness = suspensionStiffness;
    rig->tuning.m_suspensionCompression = suspensionCompression;
    rig->tuning.m_suspensionDamping = suspensionDamping;
    // Bullet takes the travel in centimetres: 0.25 m becomes 25.
    rig->tuning.m_maxSuspensionTravelCm = suspensionTravel * 100.0f;
    rig->tuning.m_frictionSlip = frictionSlip;
    // Bullet's suspension force already scales with the vehicle's mass; this cap only guards against spikes.
    rig->tuning.m_maxSuspensionForce = mass * 9.81f * 4.0f;
    rig->vehicle = std::make_unique<btRaycastVehicle>(rig->tuning, body, rig->raycaster.get());
    // Axis indices for right, up and forward: x, y and z.
    rig->vehicle->setCoordinateSystem(0, 1, 2);

    const Transform& root = transform();
    Quat inv = Quat::Inverse(root.rotation());
    for (size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& spec = wheels[i];
        GameObject* w = spec.wheel.get();
        if (!w) {
            Log::Error("VehicleController on '" + gameObject().Path() + "': wheel " + std::to_string(i) +
                       " names no object; the vehicle runs without it");
            continue;
        }
        float radius = spec.radius > 0.01f ? spec.radius : 0.5f;
        VehicleRig::Wheel wheel;
        wheel.object = w;
        wheel.ref = w;
        // Takes out the vehicle's position and rotation but not its scale, so the offset stays in
        // world metres, as UpdateWheelVisuals needs when it adds it back.
        wheel.restPosition = inv * (w->transform().position() - root.position());
        wheel.restRotation = (inv * w->transform().rotation()).Normalized();
        wheel.steer = spec.steer;
        wheel.drive = spec.drive;
        // Bullet works from the suspension's top mount, at the body's centre of mass.
        Vec3 mount = wheel.restPosition - centerOfMass + Vec3::Up() * suspensionRestLength;
        btWheelInfo& info = rig->vehicle->addWheel(ToBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                   suspensionRestLength, radius, rig->tuning, spec.steer);
        info.m_suspensionStiffness = suspensionStiffness;
        info.m_wheelsDampingCompression = suspensionCompression;
        info.m_wheelsDampingRelaxation = suspensionDamping;
        info.m_frictionSlip = frictionSlip;
        // Bullet's tuning struct has no roll influence, so it has to be set on the wheel itself.
        info.m_rollInfluence = rollInfluence;
        // Bullet leaves a new wheel's ground contact unset until the vehicle's first step (a level opens
        // paused behind its objective): the wheel hangs at rest, touching nothing, until then.
        info.m_raycastInfo.m_suspensionLength = suspensionRestLength;
        info.m_raycastInfo.m_isInContact = false;
        info.m_raycastInfo.m_groundObject = nullptr;
        wheel.index = rig->vehicle->getNumWheels() - 1;
        if (spec.drive) ++rig->drivenCount;
        rig->wheels.push_back(wheel);
    }
    if (rig->wheels.empty())
        Log::Warning("VehicleController on '" + gameObject().Path() + "' has no wheels; it cannot drive");
    btRaycastVehicle* action = rig->vehicle.get();
    // From here `rig_` holds the only owning pointer. It is set before the action is registered so
    // that the callback below finds the rig.
    VehicleRig* raw = rig.release();
    rig_.set(raw);
    world.AddBodyAction(*rb, action, [this] {
        // Here the world itself is letting go of the action, so the rig is freed without
        // RemoveBodyAction. The handle is cleared first, as in DropRig.
        VehicleRig* gone = rig_.get();
        rig_.set(nullptr);
        delete gone;
    });
    return true;
}

// ============================================================================================ driving

void VehicleController::SetInputOverride(const DriveInput& input) {
    override_ = input;
    hasOverride_ = true;
}

void VehicleController::ClearInputOverride() {
    hasOverride_ = false;
}

float VehicleController::speed() const {
    Rigidbody* rb = Body();
    if (!rb) return 0.0f;
    // Only motion along the nose counts: sliding purely sideways reads 0, and 10 m/s forward reads
    // 36.
    return Vec3::Dot(rb->velocity(), transform().forward()) * kKmh;
}

void VehicleController::FixedUpdate() {
    if (!EnsureRig()) return;
    VehicleRig& rig = *rig_.get();
    Rigidbody* rb = Body();
    const float dt = Time::DeltaTime();

    DriveInput in;
    if (driveInput) in = hasOverride_ ? override_ : DriveInput::Read();
    const float v = speed() / kKmh;  // forward m/s
    const float kmh = std::fabs(v) * kKmh;

    // Pedals: the brake pedal brakes while rolling forward and reverses from a stop; the throttle brakes a
    // vehicle rolling backward before it drives forward.
    float engine = 0.0f;  // -1..1
    float brake = 0.0f;   // 0..1
    float throttle = Mathf::Clamp01(in.throttle);
    float pedal = Mathf::Clamp01(in.brake);
    // Rolling back at 2 m/s, a throttle of 0.8 becomes a brake of 0.8; at 0.3 m/s back it already
    // pulls forward.
    if (throttle > 0.0f) {
        if (v < -kReverseBelow)
            brake = throttle;
        else
            engine = throttle;
    }
    // With the throttle also pressed this pedal brakes even at a standstill, so pressing both
    // holds the vehicle instead of reversing it.
    if (pedal > 0.0f) {
        if (v > kReverseBelow || throttle > 0.0f)
            brake = std::max(brake, pedal);
        else
            engine = -pedal;
    }
    // A brake value that is not a finite number counts as no brake, which keeps it out of the
    // forces below.
    float gameBrake = std::isfinite(brakeInput) ? Mathf::Clamp01(brakeInput) : 0.0f;
    brake = std::max(brake, gameBrake);
    if (brake > 0.0f) engine = 0.0f;  // Bullet lets a wheel either pull or brake, and braking must win

    // Engine pull: torque-limited from a stop, power-limited above, fading out near the top speed.
    float pull = 0.0f;
    // With a top speed of 75 km/h the fade starts at 63.75 km/h and has halved the pull at about
    // 69.4. Reverse fades from 70 % of its own limit.
    if (engine > 0.0f) {
        float fade = 1.0f - Smoothstep(0.85f * topSpeed, topSpeed, kmh);
        pull = engine * fade;
    } else if (engine < 0.0f) {
        float fade = 1.0f - Smoothstep(0.7f * reverseSpeed, reverseSpeed, kmh);
        pull = engine * fade;
    }
    float radius = 0.5f;
    if (!wheels.empty() && wheels[0].radius > 0.01f) radius = wheels[0].radius;
    // By default torque allows 4200 / 0.5 = 8400 N and power 130000 W / speed, so power becomes
    // the limit above about 15.5 m/s (56 km/h). The floor of 1 m/s avoids dividing by zero at
    // rest.
    float maxForce = std::min(motorTorque / radius, motorPower * 1000.0f / std::max(std::fabs(v), 1.0f));
    float force = pull * maxForce;
    appliedForce_ = force;
    appliedBrake_ = brake;
    appliedThrottle_ = engine;

    const int n = static_cast<int>(rig.wheels.size());
    // The total is shared by the driven wheels that made it into the rig: 8400 N over four is 2100
    // N each.
    float perDriven = rig.drivenCount > 0 ? force / static_cast<float>(rig.drivenCount) : 0.0f;
    // Bullet takes the brake as the largest impulse a wheel may use in one step.
    float coast = engine == 0.0f && brake == 0.0f ? rollingResistance : 0.0f;
    // Force times step time gives the impulse. Full default braking on four wheels with a 0.02 s
    // step is 24000 / 4 × 0.02 = 120 Ns each; coasting uses 1.5 % of that.
    float brakeImpulse = n > 0 ? (brakeForce / static_cast<float>(n)) * std::max(brake, coast) * dt : 0.0f;

    // Steering narrows with speed so a flick of the stick at 70 km/h doesn't throw the truck over.
    float reach = Mathf::Lerp(maxSteerAngle, highSpeedSteerAngle, topSpeed > 0 ? kmh / topSpeed : 0.0f);
    float wanted = Mathf::Clamp(in.steer, -1.0f, 1.0f) * reach;
    // At 120 degrees per second and a 0.02 s step the wheels turn at most 2.4 degrees per step, so
    // full lock from straight takes 14 steps.
    steer_ = Mathf::MoveTowards(steer_, wanted, steerSpeed * dt);

    for (const auto& w : rig.wheels) {
        rig.vehicle->applyEngineForce(w.drive ? perDriven : 0.0f, w.index);
        rig.vehicle->setBrake(brakeImpulse, w.index);
        // Bullet wants radians, while `steer_` is kept in degrees.
        rig.vehicle->setSteeringValue(w.steer ? steer_ * Mathf::kDeg2Rad : 0.0f, w.index);
    }

    if (airDrag > 0.0f && rb) {
        Vec3 vel = rb->velocity();
        // Grows with the square of the speed and points against the whole velocity, sideways and
        // vertical parts included: 2.5 × 20² = 1000 N at 20 m/s.
        rb->AddForce(vel * (-airDrag * vel.Magnitude()));
    }
}

int VehicleController::WheelCount() const {
    VehicleRig* rig = rig_.get();
    return rig ? static_cast<int>(rig->wheels.size()) : 0;
}

bool VehicleController::IsWheelGrounded(int index) const {
    VehicleRig* rig = rig_.get();
    // `index` counts the rig's wheels, as WheelCount does, not the entries of `wheels`. Out of
    // range, or without a rig, the answer is false.
    if (!rig || index < 0 || index >= static_cast<int>(rig->wheels.size())) return false;
    return rig->vehicle->getWheelInfo(rig->wheels[static_cast<size_t>(index)].index)
        .m_raycastInfo.m_isInContact;
}

float VehicleController::Sliding() const {
    VehicleRig* rig = rig_.get();
    if (!rig) return 0.0f;
    float most = 0.0f;
    for (const auto& w : rig->wheels) {
        const btWheelInfo& info = rig->vehicle->getWheelInfo(w.index);
        // Bullet's skid value is 1 at full grip, so 0.7 reads as 0.3 of sliding. The worst wheel
        // on the ground decides, and wheels in the air are left out.
        if (info.m_raycastInfo.m_isInContact) most = std::max(most, 1.0f - Mathf::Clamp01(info.m_skidInfo));
    }
    return most;
}

int VehicleController::GroundedWheelCount() const {
    int n = 0;
    for (int i = 0; i < WheelCount(); ++i) n += IsWheelGrounded(i);
    return n;
}

void VehicleController::LateUpdate() {
    UpdateWheelVisuals();
}

void VehicleController::UpdateWheelVisuals() {
    VehicleRig* rig = rig_.get();
    if (!rig) return;
    const Transform& root = transform();
    Vec3 rp = root.position();
    Quat rr = root.rotation();
    for (auto& w : rig->wheels) {
        if (!w.ref) continue;  // removed by scene content
        const btWheelInfo& info = rig->vehicle->getWheelInfo(w.index);
        // A suspension pressed from 0.35 m to 0.25 m raises the wheel 0.1 m above its rest
        // position.
        float drop = suspensionRestLength - info.m_raycastInfo.m_suspensionLength;
        Vec3 local = w.restPosition + Vec3::Up() * drop;
        Quat steerQ = Quat::AngleAxis(info.m_steering * Mathf::kRad2Deg, Vec3::Up());
        // Forward roll turns the front of the tyre down: a positive turn about the wheel's x axis.
        Quat spinQ = Quat::AngleAxis(Mathf::WrapDegrees(info.m_rotation * Mathf::kRad2Deg), Vec3::Right());
        // The rotations apply from right to left: rest pose, spin about the axle, steering, then
        // the vehicle. Spinning after steering would roll a turned wheel about the wrong axis.
        w.object->transform().SetPositionAndRotation(rp + rr * local,
                                                     (rr * steerQ * spinQ * w.restRotation).Normalized());
    }
}

// ============================================================================================ camera

IDriveCamera* VehicleController::Camera() {
    // The remembered camera is reused while it is attached and active. Otherwise the scene is
    // searched again, on every call as long as none is found.
    if (Component* c = camera_.get())
        if (c->attached() && c->gameObject().activeInHierarchy())
            if (auto* cam = dynamic_cast<IDriveCamera*>(c)) return cam;
    IDriveCamera* cam = IDriveCamera::Find(runtime());
    camera_ = cam ? dynamic_cast<Component*>(cam) : nullptr;
    return cam;
}

void VehicleController::Update() {
    if (aiControlled || !driveInput) return;
    if (!Input::GetKeyDown(IDriveCamera::kChangeCameraKey) &&
        !Input::GetGamepadButtonDown(IDriveCamera::kChangeCameraButton))
        return;
    IDriveCamera* cam = Camera();
    // The press counts only if the camera follows this vehicle, so with several player vehicles
    // one press does not switch the view several times.
    if (cam && cam->FollowedVehicle() == &gameObject()) cam->OnCameraButton();
}

void VehicleController::ChangeCamera() {
    // Unlike the key in Update, this passes the press on whichever vehicle the camera follows.
    if (IDriveCamera* cam = Camera()) cam->OnCameraButton();
}

void VehicleController::EnterVehicle() {
    if (aiControlled) return;
    if (IDriveCamera* cam = Camera()) cam->OnVehicleEntered(gameObject());
}

void VehicleController::OnCollisionEnter(const Collision& collision) {
    if (aiControlled) return;
    IDriveCamera* cam = Camera();
    // Bumps of a player vehicle that the camera is not following are not passed on.
    if (cam && cam->FollowedVehicle() == &gameObject()) cam->OnPlayerCollision(collision);
}

}  // namespace hh
