#pragma once
namespace hh {

class ComponentRegistry;

// The results screen: ResultsScreen.
void RegisterResultsComponents(ComponentRegistry& registry);

}  // namespace hh
