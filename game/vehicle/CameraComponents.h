#pragma once
namespace hh {

class ComponentRegistry;

// The follow, orbit and circling cameras: SmoothFollowCSharp, SmoothFollowCSharpVehicles, MouseOrbitScript,
// rotatecamera, lerpcamera, FollowTarget.
void RegisterCameraComponents(ComponentRegistry& registry);

}  // namespace hh
