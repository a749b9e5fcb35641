#pragma once
// The camera rig that follows the player's truck, with six views chosen by `cameraMode`: the chase view
// behind the truck (TPS), the hood view (FPS), the wheel view (WHEEL), the trackside post (FIXED) and two
// chase views from behind-left and behind-right (LeftSide, RightSide). The chase view widens its field of
// view with speed, swings round when the truck reverses, rolls a little when it slides sideways and shakes
// when it is hit.
//
// The rig is an object with one child, the pivot, which carries the camera. The rig follows the truck; the
// pivot's local offset carries only the short shake of a hit. The driving package talks to the rig: it hands
// over the truck when it comes into play, passes on the camera button (C, the gamepad's Y, the on-screen
// button) and reports the truck's collisions. ChangeCamera steps TPS -> FPS -> WHEEL -> FIXED -> TPS; the
// side views are shown only when `cameraMode` is set to them directly.
//
// Per frame: Update eases the camera's field of view toward `targetFieldOfView`; LateUpdate places the rig
// for the current view. A view whose anchor the truck (or the scene) lacks steps on to the next view.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/vehicle/IDriveCamera.h"

namespace hh {

template <class T>
class Describer;
class Camera;
class Rigidbody;
class TracksideCamera;
class VehicleCameraMounts;

enum class CameraMode { TPS = 0, FPS = 1, WHEEL = 2, FIXED = 3, LeftSide = 4, RightSide = 5 };

class DriveCamera : public Component, public IDriveCamera {
    HH_COMPONENT(DriveCamera)
  public:
    Ref<GameObject> playerCar;   // the followed truck
    Ref<Rigidbody> playerRigid;  // its rigid body
    Ref<GameObject> pivot;       // the child that carries the camera and the shake of a hit
    float rotationspeed = 0.0f;  // rate of the LeftSide view's quarter turn
    CameraMode cameraMode = CameraMode::TPS;
    float distance = 15.0f;  // chase: metres behind the truck
    float height = 4.0f;     // chase: metres above the truck's origin
    float targetFieldOfView = 60.0f;
    float minimumFOV = 55.0f;  // chase at a standstill
    float maximumFOV = 70.0f;  // chase at 150 km/h and above
    float hoodCameraFOV = 70.0f;
    float wheelCameraFOV = 60.0f;
    float maximumTilt = 15.0f;  // roll toward which a sideways slide leans the chase view
    int cameraSwitchCount = 0;  // position in the view cycle; a new truck leaves it where it was

    // The last rig created.
    static inline Ref<DriveCamera> instance;

    static void describe(Describer<DriveCamera>& d);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Takes on the truck in `playerCar`: back to the chase view, its rigid body and camera anchors, the
    // scene's trackside post, the truck's chase distance and height; the rig jumps onto the truck.
    void GetPlayerCar();
    void SetPlayerCar(GameObject* car);
    // Steps the view cycle.
    void ChangeCamera();
    // The shake of a hit, in the chase view only.
    void Collision(const hh::Collision& collision);

    // The per-frame placement of each view.
    void TPS();
    void FPS();
    void WHEEL();
    void FIXED();
    void leftsidecamera();
    void Rightsidecamera();

    // ---- what the driving package calls
    void OnVehicleSpawned(GameObject& vehicle) override;
    void OnVehicleEntered(GameObject& vehicle) override;
    void OnCameraButton() override;
    void OnPlayerCollision(const hh::Collision& collision) override;
    GameObject* FollowedVehicle() const override { return playerCar.get(); }
    void SetTargetFieldOfView(float degrees) override { targetFieldOfView = degrees; }

    // ---- for tests and the HUD
    Camera* camera() const;
    float speedKmh() const { return speed_; }
    float tiltAngle() const { return tiltAngle_; }
    float shakePhase() const { return index_; }
    Vec3 collisionOffset() const { return collisionPos_; }

  private:
    // The chase placement shared by TPS and the side views: yaw and height eased toward the truck's,
    // `distance` behind along the eased yaw, looking at a point 1 m above the truck's origin.
    void Chase(float wantedYawOffset, bool reverseSwing);
    void Roll();
    void RelaxShake();
    // Puts the rig on an anchor (hood, wheel or trackside post); false when it already sits there.
    bool Mount(GameObject& anchor);

    Ref<Camera> cam_;
    float heightDamping_ = 5.0f;
    float rotationDamping_ = 3.0f;
    float tiltAngle_ = 0.0f;
    Ref<GameObject> hoodCam_;
    Ref<GameObject> wheelCam_;
    Ref<VehicleCameraMounts> hoodMounts_;  // asked to settle the hood anchor's sway when the rig gets on
    Ref<TracksideCamera> fixedCam_;
    Vec3 targetPosition_;  // all-zero until the rig has been placed behind the truck once
    float speed_ = 0.0f;   // signed forward speed in km/h
    Vec3 localVector_;
    Vec3 collisionPos_;
    Quat collisionRot_ = Quat::Identity();
    float index_ = 0.0f;  // phase of the field-of-view wobble after a hit
    bool warnedNoPivot_ = false;
};

}  // namespace hh
