#pragma once
// Carries the guide arrow's rig with the truck: after every frame's work it eases toward a point `distance`
// behind the selected target (negative: ahead of it) and `height` above it, turning with the target's
// heading, and faces the target, exactly as the chase camera follows. The targets are chosen by number from
// 1; the first is taken when it starts.
#include <vector>

#include "game/vehicle/ChaseCamera.h"

namespace hh {

class ArrowRigFollow : public ChaseCamera {
    HH_COMPONENT_AS(ArrowRigFollow, "SmoothFollowArrow")
  public:
    std::vector<Ref<GameObject>> cameraTargets;  // numbered from 1
    Ref<GameObject> CameraTarget;                // the selected one

    static void describe(Describer<ArrowRigFollow>& d);

    void Start() override;
    void LateUpdate() override;

    // Selects target number `id` (from 1); a number outside the list changes nothing, with one line.
    void SwitchTarget(int id);
};

}  // namespace hh
