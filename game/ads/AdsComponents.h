#pragma once
// Registers the advertising components for scene files: AdsManager.
namespace hh {

class ComponentRegistry;

void RegisterAdsComponents(ComponentRegistry& registry);

}  // namespace hh
