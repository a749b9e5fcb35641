#pragma once
// A full-screen ad shown between screens. Show puts it over the game; its close button appears after 2 s
// (AdsNetwork::kInterstitialCloseAfter) and closing raises onAdClosed. An interstitial shows once: after Show,
// IsLoaded is false until it loads again.
//
//   interstitial = std::make_unique<InterstitialAd>(adUnit);
//   interstitial->onAdClosed += [this] { MainThreadDispatcher::Enqueue([this] { Resume(); }); };
//   interstitial->Load(request);
//   ...
//   if (interstitial->IsLoaded()) interstitial->Show();
#include <string>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdObject.h"

namespace hh::ads {

class InterstitialAd : public AdObject {
public:
    explicit InterstitialAd(std::string adUnit);
    ~InterstitialAd() override;

    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    AdEvent<> onAdLeavingApplication;

    void Load(const AdRequest& request);
    bool IsLoaded() const { return LoadedNow(); }
    // Not loaded, or another full-screen ad on screen: logs a warning and does nothing.
    void Show();
    // Released; if it is on screen it disappears without a closed event.
    void Destroy();

protected:
    void Raise(const AdNotice& notice, const std::function<bool()>& alive) override;
};

}  // namespace hh::ads
