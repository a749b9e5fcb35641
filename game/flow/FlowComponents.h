#pragma once
// Registers the game-flow components for scene files: SplashController, LevelRootSelector, CarInfo.
namespace hh {

class ComponentRegistry;

void RegisterFlowComponents(ComponentRegistry& registry);

}  // namespace hh
