#pragma once
// The ad objects with the five standard events — banners and interstitials — and their dispatch.
#include <functional>
#include <string>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdObject.h"

namespace hh::ads {

class StandardAdObject : public AdObject {
  public:
    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;  // the network's message
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    AdEvent<> onAdLeavingApplication;

  protected:
    using AdObject::AdObject;
    void Raise(const AdNotice& notice, const std::function<bool()>& alive) override;
};

}  // namespace hh::ads
