#pragma once
// Registers the traffic components for scene files: TrafficWaypointDriver, TrafficTyreRotate.
namespace hh {

class ComponentRegistry;

void RegisterWorldComponents(ComponentRegistry& registry);

}  // namespace hh
