#pragma once
namespace hh {

class ComponentRegistry;

// The crane sequences and their helpers: MenuCraneSequence, CraneRig, TimedAnimatorFlags, CraneCable,
// CraneMotorSound.
void RegisterCraneComponents(ComponentRegistry& registry);

}  // namespace hh
