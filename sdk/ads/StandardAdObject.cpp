/*
 * Turns each network notice into the matching one of the five standard events, passing the alive
 * check along and the message with a failed load.
 */
#include "sdk/ads/StandardAdObject.h"

namespace hh::ads {

void StandardAdObject::Raise(const AdNotice& notice, const std::function<bool()>& alive) {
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
        case AdNotice::Kind::Closed:
            onAdClosed.Raise("closed", alive);
            break;
        case AdNotice::Kind::LeftApplication:
            onAdLeavingApplication.Raise("leaving application", alive);
            break;
        // FailedToShow and EarnedReward have no event here, so such notices end without calling a
        // handler.
        default:
            break;
    }
}

}  // namespace hh::ads
