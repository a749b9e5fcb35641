/*
 * Runs the truck camera through chase, side, mounted and trackside views. GetPlayerCar gathers the
 * truck's body, anchors and settings; LateUpdate then runs the view for cameraMode, which
 * ChangeCamera advances. Chase and side views keep the rig unparented and place it each frame,
 * while mounted views parent it to an anchor and do their setup on arrival. The views set
 * targetFieldOfView, and Update eases the lens toward it. Collision stores a kick that RelaxShake
 * plays out on the pivot.
 */
#include "game/vehicle/DriveCamera.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/TracksideCamera.h"
#include "engine/vehicle/VehicleCameraMounts.h"
#include "engine/vehicle/VehicleCameraSettings.h"

namespace hh {

template <>
struct EnumNames<CameraMode> {
    static constexpr std::pair<CameraMode, const char*> kValues[] = {
        {CameraMode::TPS, "TPS"},           {CameraMode::FPS, "FPS"},
        {CameraMode::WHEEL, "WHEEL"},       {CameraMode::FIXED, "FIXED"},
        {CameraMode::LeftSide, "LeftSide"}, {CameraMode::RightSide, "RightSide"},
    };
};

namespace {

constexpr float kKmh = 3.6f;
constexpr float kMaxRoll = 10.0f;           // degrees the chase view ever rolls
constexpr float kReverseSwingKmh = -10.0f;  // reversing faster than this turns the chase view round
constexpr float kSideDistance = 7.0f;
constexpr float kSideHeight = 3.1f;
constexpr float kSideYaw = 60.0f;
constexpr float kKickThreshold = 5.0f;  // m/s of hit across the rig's up axis before the view shakes

// The first hood or wheel anchor on the truck or its active children.
VehicleCameraMounts* MountsWith(GameObject& car, bool hood) {
    if (auto* m = car.GetComponent<VehicleCameraMounts>(); m && (hood ? m->hood() : m->wheel())) return m;
    for (auto* m : car.GetComponentsInChildren<VehicleCameraMounts>())
        if (hood ? m->hood() : m->wheel()) return m;
    return nullptr;
}

}  // namespace

void DriveCamera::describe(Describer<DriveCamera>& d) {
    d.field("playerCar", &DriveCamera::playerCar)
        .field("playerRigid", &DriveCamera::playerRigid)
        .field("pivot", &DriveCamera::pivot)
        .field("rotationspeed", &DriveCamera::rotationspeed)
        .field("cameraMode", &DriveCamera::cameraMode)
        .field("distance", &DriveCamera::distance)
        .field("height", &DriveCamera::height)
        .field("targetFieldOfView", &DriveCamera::targetFieldOfView)
        .field("minimumFOV", &DriveCamera::minimumFOV)
        .field("maximumFOV", &DriveCamera::maximumFOV)
        .field("hoodCameraFOV", &DriveCamera::hoodCameraFOV)
        .field("wheelCameraFOV", &DriveCamera::wheelCameraFOV)
        .field("maximumTilt", &DriveCamera::maximumTilt);
    d.operation("ChangeCamera", &DriveCamera::ChangeCamera)
        .operation("GetPlayerCar", &DriveCamera::GetPlayerCar);
}

void DriveCamera::Awake() {
    instance = this;
    cam_ = GetComponentInChildren<Camera>();
}

Camera* DriveCamera::camera() const {
    return cam_.get();
}

// ============================================================================================ the truck

void DriveCamera::SetPlayerCar(GameObject* car) {
    // A null car stops the views: GetPlayerCar returns at once, and Update and LateUpdate both
    // test playerCar.
    playerCar = car;
    GetPlayerCar();
}

void DriveCamera::GetPlayerCar() {
    GameObject* car = playerCar.get();
    if (!car) return;
    cameraMode = CameraMode::TPS;  // the cycle position stays where it was
    playerRigid = car->GetComponent<Rigidbody>();
    VehicleCameraMounts* hood = MountsWith(*car, true);
    VehicleCameraMounts* wheel = MountsWith(*car, false);
    hoodMounts_ = hood;
    hoodCam_ = hood ? &hood->hood()->gameObject() : nullptr;
    wheelCam_ = wheel ? &wheel->wheel()->gameObject() : nullptr;
    fixedCam_ = runtime().FindObjectOfType<TracksideCamera>();
    const Transform& t = car->transform();
    // Starts at the truck itself, pitched 10 degrees from its rotation; the next Chase moves the
    // rig back by distance.
    transform().SetPositionAndRotation(t.position(), t.rotation() * Quat::Euler(10.0f, 0.0f, 0.0f));
    if (auto* settings = car->GetComponent<VehicleCameraSettings>()) {
        distance = settings->distance;
        height = settings->height;
    }
}

void DriveCamera::OnVehicleSpawned(GameObject& vehicle) {
    SetPlayerCar(&vehicle);
}

void DriveCamera::OnVehicleEntered(GameObject& vehicle) {
    SetPlayerCar(&vehicle);
    // SetPlayerCar has just chosen TPS, so this step decides the view on entry: the one after the
    // kept cycle position.
    ChangeCamera();
}

void DriveCamera::OnCameraButton() {
    ChangeCamera();
}

void DriveCamera::OnPlayerCollision(const hh::Collision& collision) {
    Collision(collision);
}

// ============================================================================================ per frame

void DriveCamera::Update() {
    if (!playerCar || !playerRigid) {
        GetPlayerCar();
        return;
    }
    const float dt = Time::DeltaTime();
    // The phase, in radians, of the cosine in Chase. A hit sets it to 10 at most, so it runs down
    // within about two seconds.
    if (index_ > 0.0f) index_ -= 5.0f * dt;
    if (Camera* c = cam_.get()) c->fieldOfView = Mathf::Lerp(c->fieldOfView, targetFieldOfView, 3.0f * dt);
}

void DriveCamera::LateUpdate() {
    GameObject* car = playerCar.get();
    if (!car || !playerRigid || !car->activeSelf()) return;
    // The change-camera key reaches the rig through the driving package (OnCameraButton), once per press.
    switch (cameraMode) {
        case CameraMode::TPS:
            TPS();
            break;
        case CameraMode::FPS:
            // Without its anchor a view is passed over: ChangeCamera moves the cycle on, and the
            // mode it picks first runs in the next LateUpdate.
            if (hoodCam_)
                FPS();
            else
                ChangeCamera();
            break;
        case CameraMode::WHEEL:
            if (wheelCam_)
                WHEEL();
            else
                ChangeCamera();
            break;
        case CameraMode::FIXED:
            if (fixedCam_)
                FIXED();
            else
                ChangeCamera();
            break;
        case CameraMode::LeftSide:
            leftsidecamera();
            break;
        case CameraMode::RightSide:
            Rightsidecamera();
            break;
    }
}

// ============================================================================================ chase views

void DriveCamera::Chase(float wantedYawOffset, bool reverseSwing) {
    GameObject& car = *playerCar;
    Rigidbody& body = *playerRigid;
    Transform& rig = transform();
    const float dt = Time::DeltaTime();
    const Transform& target = car.transform();
    const Vec3 targetPos = target.position();

    // Leaves a mounted view but keeps the world pose. Still parented, the rig would ride with the
    // anchor, and Mount would later take it as already mounted there.
    if (rig.parent()) rig.SetParent(nullptr, true);
    // Zero stands for not yet placed.
    if (targetPosition_ == Vec3::Zero()) {
        targetPosition_ = targetPos - (rig.rotation() * Vec3::Forward()) * distance;
        rig.SetPosition(targetPosition_);
    }
    const Vec3 velocity = body.velocity();
    speed_ = body.transform().InverseTransformDirection(velocity).z * kKmh;
    // At phase 0 the cosine adds a steady 5 degrees; after a hit it swings between -5 and 5. At 75
    // km/h without a hit the result is the midpoint of the two limits plus 5.
    targetFieldOfView = Mathf::Lerp(minimumFOV, maximumFOV, speed_ / 150.0f) + 5.0f * std::cos(index_);

    float wantedYaw = target.eulerAngles().y + wantedYawOffset;
    const float wantedHeight = targetPos.y + height;
    float yaw = rig.eulerAngles().y;
    float currentHeight = rig.position().y;
    // The turn rate grows with speed: 0 at a standstill, so a parked truck's view keeps its yaw,
    // 0.9 at 4 m/s and the full 3 from about 13.3 m/s.
    rotationDamping_ = Mathf::Lerp(0.0f, 3.0f, velocity.Magnitude() * 3.0f / 40.0f);
    // Half a turn puts the camera ahead of the nose, looking the way the truck is reversing.
    if (reverseSwing && speed_ < kReverseSwingKmh) wantedYaw = target.eulerAngles().y + 180.0f;
    yaw = Mathf::LerpAngle(yaw, wantedYaw, rotationDamping_ * dt);
    // Aims lower at low speed: 0.5 below the wanted height at a standstill, 0.25 at 10 km/h,
    // nothing at 20 km/h.
    currentHeight = Mathf::Lerp(currentHeight, wantedHeight + Mathf::Lerp(-0.5f, 0.0f, speed_ / 20.0f),
                                heightDamping_ * dt);

    Vec3 position = targetPos - (Quat::Euler(0.0f, yaw, 0.0f) * Vec3::Forward()) * distance;
    position.y = currentHeight;
    rig.SetPosition(position);
    rig.LookAt(targetPos + Vec3::Up());
}

// The chase view leans with a sideways slide: full lean from 1 m/s of slip, eased in over 50 m/s.
void DriveCamera::Roll() {
    const float lateral = playerCar->transform().InverseTransformDirection(playerRigid->velocity()).x;
    // Truncation leaves -1, 0 or 1, so a slip under 1 m/s gives no lean. With maximumTilt 20 and 5
    // m/s along local x the full lean is -20, and the next line takes a tenth of it, -2 degrees.
    const float lean = maximumTilt * std::trunc(Mathf::Clamp(-lateral, -1.0f, 1.0f));
    tiltAngle_ = Mathf::Lerp(0.0f, lean, std::fabs(lateral) / 50.0f);
    const Vec3 e = transform().eulerAngles();
    // Must follow Chase, whose LookAt sets the rotation anew.
    transform().SetEulerAngles({e.x, e.y, Mathf::Clamp(tiltAngle_, -kMaxRoll, kMaxRoll)});
}

// The kick of a hit dies away; the pivot follows it.
void DriveCamera::RelaxShake() {
    const float dt = Time::DeltaTime();
    collisionPos_ = Vec3::Lerp(collisionPos_, Vec3::Zero(), 5.0f * dt);
    collisionRot_ = Quat::Lerp(collisionRot_, Quat::Identity(), 5.0f * dt);
    GameObject* p = pivot.get();
    if (!p) {
        if (!warnedNoPivot_)
            Log::Warning("DriveCamera on '" + gameObject().Path() +
                         "': no pivot set; the view does not shake");
        warnedNoPivot_ = true;
        return;
    }
    Transform& pt = p->transform();
    // Two blends in series: the stored kick shrinks while the pivot chases it, so the view swings
    // out and back instead of jumping. With a 0.02 s frame a kick of 1 first shrinks to 0.9 and
    // moves a resting pivot by 0.09.
    pt.SetLocalPosition(Vec3::Lerp(pt.localPosition(), collisionPos_, 5.0f * dt));
    pt.SetLocalRotation(Quat::Lerp(pt.localRotation(), collisionRot_, 5.0f * dt));
}

void DriveCamera::TPS() {
    Chase(0.0f, true);
    Roll();
    RelaxShake();
}

void DriveCamera::leftsidecamera() {
    // A quarter turn about the rig's own up axis, eased in at `rotationspeed`, before the chase reads its
    // yaw.
    const Quat goal = transform().rotation() * Quat::Euler(0.0f, 90.0f, 0.0f);
    transform().SetRotation(Quat::Lerp(transform().rotation(), goal, rotationspeed * Time::DeltaTime()));
    distance = kSideDistance;
    height = kSideHeight;
    // With the yaw fully eased, 60 degrees beyond the truck's, the rig stands about 6.1 m to the
    // left and 3.5 m behind. There is no reverse swing, so backing up keeps the side.
    Chase(kSideYaw, false);
    RelaxShake();
}

void DriveCamera::Rightsidecamera() {
    distance = kSideDistance;
    height = kSideHeight;
    Chase(-kSideYaw, false);
    RelaxShake();
}

// ============================================================================================ mounted views

bool DriveCamera::Mount(GameObject& anchor) {
    Transform& rig = transform();
    if (rig.parent() == &anchor.transform()) return false;
    rig.SetParent(&anchor.transform(), false);
    rig.SetPositionAndRotation(anchor.transform().position(), anchor.transform().rotation());
    return true;
}

void DriveCamera::FPS() {
    if (!Mount(*hoodCam_)) return;
    targetFieldOfView = hoodCameraFOV;
    if (VehicleCameraMounts* m = hoodMounts_.get()) m->SettleShake();
}

void DriveCamera::WHEEL() {
    if (!Mount(*wheelCam_)) return;
    targetFieldOfView = wheelCameraFOV;
}

void DriveCamera::FIXED() {
    TracksideCamera& post = *fixedCam_;
    if (Mount(post.gameObject())) {
        targetFieldOfView = 60.0f;
        post.currentVehicle = playerCar.get();
        // ChangeCamera clears this flag when the cycle moves on, so it is set again on arrival.
        post.canTrackNow = true;
    }
    // The post is a scene object of its own; it must not ride along with anything.
    if (post.transform().parent()) post.transform().SetParent(nullptr, true);
}

// ============================================================================================ the cycle

void DriveCamera::ChangeCamera() {
    // The count runs from 0 to 3 and wraps. It is kept apart from cameraMode, which GetPlayerCar
    // resets without touching the count.
    ++cameraSwitchCount;
    if (cameraSwitchCount >= 4) cameraSwitchCount = 0;
    if (TracksideCamera* post = fixedCam_.get()) post->canTrackNow = false;
    if (cameraSwitchCount >= 0 && cameraSwitchCount <= 5)
        cameraMode = static_cast<CameraMode>(cameraSwitchCount);
}

// ============================================================================================ a hit

void DriveCamera::Collision(const hh::Collision& collision) {
    if (!enabled() || cameraMode != CameraMode::TPS) return;
    if (collision.contacts.empty()) return;
    const Vec3 n = collision.contacts.front().normal;
    // Only the part of the hit across the rig's up axis shakes the view: a bump from below does not.
    const Vec3 v = collision.relativeVelocity * (1.0f - std::fabs(Vec3::Dot(transform().up(), n)));
    // Measures the part of v along the contact normal. With a level rig, meeting a wall head-on at
    // 10 m/s gives 10 and shakes the view; scraping it at 20 degrees gives about 3.4 and does not.
    if (v.Magnitude() * std::fabs(Vec3::Dot(n, v.Normalized())) < kKickThreshold) return;
    localVector_ = transform().InverseTransformDirection(v) / 30.0f;
    // Offsets add up over repeated hits, while the rotation is replaced. A local 15 m/s along z
    // scales to 0.5, which shifts the kick by -1.5 and pitches it -15 degrees.
    collisionPos_ = collisionPos_ - localVector_ * 3.0f;
    collisionRot_ = Quat::Euler(-30.0f * localVector_.z, -30.0f * localVector_.y, -30.0f * localVector_.x);
    const float hit = collision.relativeVelocity.Magnitude();
    // Chase writes this target again on its next run, so the narrowing acts only on an Update
    // before that; index_ carries the longer swing.
    if (Camera* c = cam_.get()) targetFieldOfView = c->fieldOfView - Mathf::Clamp(hit, 0.0f, 15.0f);
    // A 10 m/s hit gives 2, which Update runs down in 0.4 s.
    index_ = Mathf::Clamp(hit / 5.0f, 0.0f, 10.0f);
}

}  // namespace hh
