#pragma once
namespace hh {

class ComponentRegistry;

// The driving camera and the follow, orbit and circling cameras: DriveCamera, PlayerChaseCamera,
// ShowroomChaseCamera, DragOrbitCamera, CirclingCamera, RotationBlend, EndPointArrow.
void RegisterCameraComponents(ComponentRegistry& registry);

}  // namespace hh
