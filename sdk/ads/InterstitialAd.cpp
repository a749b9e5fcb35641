/*
 * Forwards loading and release to the base class and showing to AdsNetwork, which receives the
 * shared slot and decides whether the ad may appear.
 */
#include "sdk/ads/InterstitialAd.h"

#include "sdk/ads/AdsNetwork.h"

namespace hh::ads {

InterstitialAd::InterstitialAd(std::string adUnit)
    : StandardAdObject(AdFormat::Interstitial, std::move(adUnit)) {}
InterstitialAd::~InterstitialAd() {
    Release();
}

void InterstitialAd::Load(const AdRequest& request) {
    StartLoad(request);
}
void InterstitialAd::Show() {
    AdsNetwork::Instance().ShowFullScreen(slot_);
}
void InterstitialAd::Destroy() {
    Release();
}

}  // namespace hh::ads
