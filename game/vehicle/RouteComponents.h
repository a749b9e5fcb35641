#pragma once
// Registers the player truck's own components for scene files: its route events, lamps and sounds
// (TruckRouteEvents, TruckLights, TruckSounds).
namespace hh {

class ComponentRegistry;

void RegisterRouteComponents(ComponentRegistry& registry);

}  // namespace hh
