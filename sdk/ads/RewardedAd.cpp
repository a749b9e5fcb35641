/*
 * Connects a rewarded video to the ads network: loading and releasing go through the base class,
 * showing goes straight to AdsNetwork with the base's slot_, and notices come back through Raise
 * as events.
 */
#include "sdk/ads/RewardedAd.h"

#include "sdk/ads/AdsNetwork.h"

namespace hh::ads {

RewardedAd::RewardedAd(std::string adUnit) : AdObject(AdFormat::Rewarded, std::move(adUnit)) {}
RewardedAd::~RewardedAd() {
    // The event members are destroyed as soon as this body ends, before the base destructor runs,
    // so the release has to happen here.
    Release();
}

void RewardedAd::Load(const AdRequest& request) {
    StartLoad(request);
}
void RewardedAd::Show() {
    AdsNetwork::Instance().ShowFullScreen(slot_);
}
void RewardedAd::Destroy() {
    Release();
}

void RewardedAd::Raise(const AdNotice& notice, const std::function<bool()>& alive) {
    switch (notice.kind) {
        case AdNotice::Kind::Loaded:
            onAdLoaded.Raise("loaded", alive);
            break;
        case AdNotice::Kind::FailedToLoad:
            onAdFailedToLoad.Raise("failed to load", alive, notice.message);
            break;
        case AdNotice::Kind::Opening:
            onAdOpening.Raise("opening", alive);
            break;
        case AdNotice::Kind::FailedToShow:
            onAdFailedToShow.Raise("failed to show", alive, notice.message);
            break;
        case AdNotice::Kind::EarnedReward:
            onUserEarnedReward.Raise("user earned reward", alive, notice.reward);
            break;
        case AdNotice::Kind::Closed:
            onAdClosed.Raise("closed", alive);
            break;
        // Kinds with no event in this class, such as LeftApplication, are dropped.
        default:
            break;
    }
}

}  // namespace hh::ads
