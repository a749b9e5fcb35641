/*
 * Makes AdsManager known to the caller's registry and keeps no state itself.
 */
#include "game/ads/AdsComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/ads/AdsManager.h"

namespace hh {

void RegisterAdsComponents(ComponentRegistry& registry) {
    registry.Add<AdsManager>();
}

}  // namespace hh
