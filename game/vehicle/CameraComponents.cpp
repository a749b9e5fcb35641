#include "game/vehicle/CameraComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/vehicle/FollowTarget.h"
#include "game/vehicle/MouseOrbitScript.h"
#include "game/vehicle/SmoothFollowCSharp.h"
#include "game/vehicle/SmoothFollowCSharpVehicles.h"
#include "game/vehicle/lerpcamera.h"
#include "game/vehicle/rotatecamera.h"

namespace hh {

void RegisterCameraComponents(ComponentRegistry& registry) {
    registry.Add<SmoothFollowCSharp>()
        .Add<SmoothFollowCSharpVehicles>()
        .Add<MouseOrbitScript>()
        .Add<rotatecamera>()
        .Add<lerpcamera>()
        .Add<FollowTarget>();
}

}  // namespace hh
