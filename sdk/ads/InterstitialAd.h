#pragma once
// A full-screen ad shown between screens. Show puts it over the game; its close button appears after 2 s
// (AdsNetwork::kInterstitialCloseAfter) and closing raises onAdClosed. An interstitial shows once: after
// Show, IsLoaded is false until it loads again.
//
//   interstitial = std::make_unique<InterstitialAd>(adUnit);
//   interstitial->onAdClosed += [this] { MainThreadDispatcher::Enqueue([this] { Resume(); }); };
//   interstitial->Load(request);
//   ...
//   if (interstitial->IsLoaded()) interstitial->Show();
#include <string>

#include "sdk/ads/StandardAdObject.h"

namespace hh::ads {

class InterstitialAd : public StandardAdObject {
  public:
    explicit InterstitialAd(std::string adUnit);
    ~InterstitialAd() override;

    void Load(const AdRequest& request);
    bool IsLoaded() const { return LoadedNow(); }
    // Not loaded, or another full-screen ad on screen: logs a warning and does nothing.
    void Show();
    // Released; if it is on screen it disappears without a closed event.
    void Destroy();
};

}  // namespace hh::ads
