#include "game/ads/AdsComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/ads/AdsPluginScript.h"

namespace hh {

void RegisterAdsComponents(ComponentRegistry& registry) { registry.Add<AdsPluginScript>(); }

}  // namespace hh
