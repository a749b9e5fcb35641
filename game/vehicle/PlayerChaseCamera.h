#pragma once
// The outside camera of a level: chases the player's vehicle from behind, every frame. The level managers
// switch views by changing `distance` and `height`, which take effect from the next frame.
#include "game/vehicle/ChaseCamera.h"

namespace hh {

class PlayerChaseCamera : public ChaseCamera {
    HH_COMPONENT_AS(PlayerChaseCamera, "SmoothFollowCSharp")
  public:
    // The outside camera of the scene, set when it is created.
    static inline Ref<PlayerChaseCamera> insatnce;

    // Drops the camera onto the target, then lifts it 3 m straight up (after the vehicle is reset).
    void ResetCar1();

    void Awake() override;
    // In a level, follows the truck the car selection chose instead of the one the scene names.
    void Start() override;
    void Update() override;

    static void describe(Describer<PlayerChaseCamera>& d);
};

}  // namespace hh
