/*
 * Makes the Animator component known to the registry that scene files use.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"

namespace hh {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Add<Animator>();
}

}  // namespace hh
