#pragma once
namespace hh {

class ComponentRegistry;

// The results screen: FinalGameOver.
void RegisterResultsComponents(ComponentRegistry& registry);

}  // namespace hh
