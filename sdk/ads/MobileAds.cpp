/*
 * Forwards each call to the AdsNetwork singleton and keeps no state of its own, so the getters
 * return whatever the network currently holds.
 */
#include "sdk/ads/MobileAds.h"

#include "sdk/ads/AdsNetwork.h"

namespace hh::ads {

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // onComplete is taken by value and moved on, so the caller's captures are not copied again
    // here.
    AdsNetwork::Instance().Initialize(std::move(onComplete));
}
void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    AdsNetwork::Instance().SetRequestConfiguration(configuration);
}
RequestConfiguration MobileAds::GetRequestConfiguration() {
    return AdsNetwork::Instance().requestConfiguration();
}
void MobileAds::SetAppPauseOnFullScreenAd(bool pause) {
    AdsNetwork::Instance().SetAppPauseOnFullScreenAd(pause);
}
bool MobileAds::AppPauseOnFullScreenAd() {
    return AdsNetwork::Instance().appPauseOnFullScreenAd();
}

}  // namespace hh::ads
