/*
 * Adds the camera components, along with RotationBlend and EndPointArrow, to the registry passed
 * in, as one chain of calls; a type that should be registered with this group has to join the
 * chain.
 */
#include "game/vehicle/CameraComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/vehicle/CirclingCamera.h"
#include "game/vehicle/DragOrbitCamera.h"
#include "game/vehicle/DriveCamera.h"
#include "game/vehicle/EndPointArrow.h"
#include "game/vehicle/PlayerChaseCamera.h"
#include "game/vehicle/RotationBlend.h"
#include "game/vehicle/ShowroomChaseCamera.h"

namespace hh {

void RegisterCameraComponents(ComponentRegistry& registry) {
    registry.Add<DriveCamera>()
        .Add<PlayerChaseCamera>()
        .Add<ShowroomChaseCamera>()
        .Add<DragOrbitCamera>()
        .Add<CirclingCamera>()
        .Add<RotationBlend>()
        .Add<EndPointArrow>();
}

}  // namespace hh
