#pragma once
// A chase camera that can be pointed at one of several vehicles (a showroom or a replay): the same follow as
// the outside camera, taken after every object has moved for the frame.
#include <vector>

#include "game/vehicle/ChaseCamera.h"

namespace hh {

class ShowroomChaseCamera : public ChaseCamera {
    HH_COMPONENT_AS(ShowroomChaseCamera, "SmoothFollowCSharpVehicles")
  public:
    std::vector<Ref<GameObject>> cameraTaget;  // the vehicles it can follow
    // Follows cameraTaget[id - 1]; ids count from 1. An id outside the list logs a line and keeps the target.
    void SwitchCameraTarget(int id);

    void Start() override;
    void LateUpdate() override;

    static void describe(Describer<ShowroomChaseCamera>& d);
};

}  // namespace hh
