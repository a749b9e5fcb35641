/*
 * Adds Rigidbody and the four collider types to the registry the caller passes in, keeping no
 * state of its own.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace hh {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    // Each further Add is called on what the previous one returns, so a new component type joins
    // the chain before the semicolon.
    registry.Add<Rigidbody>()
        .Add<BoxCollider>()
        .Add<SphereCollider>()
        .Add<CapsuleCollider>()
        .Add<MeshCollider>();
}

}  // namespace hh
