#pragma once
// Registers the level-scene components for scene files: LevelManager, Autopilot, Speedometer.
namespace hh {

class ComponentRegistry;

void RegisterLevelComponents(ComponentRegistry& registry);

}  // namespace hh
