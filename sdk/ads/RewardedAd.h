#pragma once
// A rewarded video. Show puts it over the game with a 5 s countdown (AdsNetwork::kRewardedLength); when the
// countdown ends the network raises onUserEarnedReward and the close button appears; closing raises
// onAdClosed. Showing one that is not loaded, or while another full-screen ad is up, raises onAdFailedToShow.
// A rewarded video shows once.
//
//   rewardedAd = std::make_unique<RewardedAd>(adUnit);   // replacing the old one releases it
//   rewardedAd->onUserEarnedReward += [this](const Reward& r) { MainThreadDispatcher::Enqueue(...); };
//   rewardedAd->Load(request);
#include <string>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdObject.h"

namespace hh::ads {

class RewardedAd : public AdObject {
  public:
    explicit RewardedAd(std::string adUnit);
    ~RewardedAd() override;

    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<const std::string&> onAdFailedToShow;
    AdEvent<const Reward&> onUserEarnedReward;
    AdEvent<> onAdClosed;

    void Load(const AdRequest& request);
    bool IsLoaded() const { return LoadedNow(); }
    void Show();
    // Released (as when the object is dropped); if it is on screen it disappears without further events.
    void Destroy();

  protected:
    void Raise(const AdNotice& notice, const std::function<bool()>& alive) override;
};

}  // namespace hh::ads
