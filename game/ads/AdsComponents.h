#pragma once
// Registers the advertising components for scene files: AdsPluginScript.
namespace hh {

class ComponentRegistry;

void RegisterAdsComponents(ComponentRegistry& registry);

}  // namespace hh
