#pragma once
namespace hh {

class ComponentRegistry;

// Registers the animation components (Animator) for scene files.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace hh
