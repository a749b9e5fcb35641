#pragma once
// Registers the player truck's route events for scene files: TruckRouteEvents.
namespace hh {

class ComponentRegistry;

void RegisterRouteComponents(ComponentRegistry& registry);

}  // namespace hh
