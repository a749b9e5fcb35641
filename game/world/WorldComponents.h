#pragma once
// Registers the traffic and damage components for scene files: TrafficWaypointDriver, TrafficTyreRotate,
// BodyDenting.
namespace hh {

class ComponentRegistry;

void RegisterWorldComponents(ComponentRegistry& registry);

}  // namespace hh
