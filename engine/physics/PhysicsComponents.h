#pragma once
// Registers the physics components (Rigidbody and the collider types) for scene files.
namespace hh {

class ComponentRegistry;

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace hh
