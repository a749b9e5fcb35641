#pragma once
namespace hh {

class ComponentRegistry;

// The crane sequences and their helpers: CraneMainMenu, CraneAnima, animationfunctionality, CraneCable.
void RegisterCraneComponents(ComponentRegistry& registry);

}  // namespace hh
