/*
 * Passes the player's video consent to and from the shared AdsNetwork instance, which holds it.
 */
#include "sdk/ads/ReelPlayAdapter.h"

#include "sdk/ads/AdsNetwork.h"

namespace hh::ads {

void ReelPlayAdapter::SetConsent(bool consentGiven) {
    AdsNetwork::Instance().SetVideoAdapterConsent(consentGiven);
}
std::optional<bool> ReelPlayAdapter::Consent() {
    return AdsNetwork::Instance().videoAdapterConsent();
}

}  // namespace hh::ads
