#pragma once
namespace hh {

class ComponentRegistry;

// The follow, orbit and circling cameras: PlayerChaseCamera, ShowroomChaseCamera, DragOrbitCamera,
// CirclingCamera, RotationBlend, EndPointArrow.
void RegisterCameraComponents(ComponentRegistry& registry);

}  // namespace hh
