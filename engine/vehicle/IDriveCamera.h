#pragma once
// What the driving package tells the camera that follows the player's vehicle. The game's driving camera
// component implements it (class DriveCamera : public hh::Component, public hh::IDriveCamera); the package
// finds it among the scene's active components.
//
// The package reports the change-camera key (C), the gamepad's camera button (Y) and the on-screen camera
// button all through OnCameraButton, once per press, so an implementation does not read them itself.
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"

namespace hh {

class GameObject;
class Runtime;
struct Collision;

class IDriveCamera {
  public:
    static constexpr Key kChangeCameraKey = Key::C;
    static constexpr GamepadButton kChangeCameraButton = GamepadButton::Y;

    virtual ~IDriveCamera() = default;

    // A player vehicle came into play (its controller's first frame).
    virtual void OnVehicleSpawned(GameObject& vehicle) = 0;
    // The player got into this vehicle.
    virtual void OnVehicleEntered(GameObject& vehicle) = 0;
    // The camera button or the change-camera key was pressed.
    virtual void OnCameraButton() = 0;
    // The followed player vehicle hit something (the record as its own collision handler got it).
    virtual void OnPlayerCollision(const Collision& collision) = 0;
    // The vehicle the camera follows, or nullptr.
    virtual GameObject* FollowedVehicle() const = 0;
    // The trackside camera sets the field of view the camera should blend toward while it tracks.
    virtual void SetTargetFieldOfView(float degrees) = 0;

    // The first driving camera among the active objects of the runtime, or nullptr.
    static IDriveCamera* Find(Runtime& runtime);
};

}  // namespace hh
