#pragma once
// A banner or medium rectangle at a screen position. It shows as soon as it has loaded (unless hidden) and
// stays until it is hidden or released; a new LoadAd replaces what it shows once the new ad has loaded.
//
//   auto banner = std::make_unique<BannerView>(adUnit, AdSize::Banner(), AdPosition::TopRight);
//   banner->onAdLoaded += [] { Log::Info("loaded"); };   // raised on the network's thread
//   banner->LoadAd(request);
//   banner.reset();                                      // or Destroy(): released, nothing more arrives
#include <string>

#include "sdk/ads/StandardAdObject.h"

namespace hh::ads {

class BannerView : public StandardAdObject {
  public:
    BannerView(std::string adUnit, AdSize size, AdPosition position);
    // AdPosition::Custom at (x, y) dp from the top-left corner of the screen.
    BannerView(std::string adUnit, AdSize size, int x, int y);
    ~BannerView() override;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Takes the banner off the screen for good; nothing reaches this object afterwards.
    void Destroy();

    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool IsLoaded() const { return LoadedNow(); }
    // Loaded, not hidden and not released: on screen now.
    bool IsVisible() const;

  private:
    AdSize size_;
    AdPosition position_;
};

}  // namespace hh::ads
