#pragma once
// Registers the driving package's components for scene files.
namespace hh {

class ComponentRegistry;

void RegisterVehicleComponents(ComponentRegistry& registry);

}  // namespace hh
