#include "sdk/ads/BannerView.h"

#include <algorithm>

#include "sdk/ads/AdsNetwork.h"

namespace hh::ads {

BannerView::BannerView(std::string adUnit, AdSize size, AdPosition position)
    : AdObject(AdFormat::Banner, std::move(adUnit), BannerPlacement{size, position, 0, 0}),
      size_(size),
      position_(position) {}

BannerView::BannerView(std::string adUnit, AdSize size, int x, int y)
    : AdObject(AdFormat::Banner, std::move(adUnit), BannerPlacement{size, AdPosition::Custom, x, y}),
      size_(size),
      position_(AdPosition::Custom) {}

BannerView::~BannerView() { Release(); }

void BannerView::LoadAd(const AdRequest& request) { StartLoad(request); }
void BannerView::Show() { AdsNetwork::Instance().SetBannerHidden(*slot_, false); }
void BannerView::Hide() { AdsNetwork::Instance().SetBannerHidden(*slot_, true); }
void BannerView::Destroy() { Release(); }

bool BannerView::IsVisible() const {
    const auto banners = AdsNetwork::Instance().VisibleBanners();
    return std::any_of(banners.begin(), banners.end(), [this](const BannerOnScreen& b) { return b.adId == id(); });
}

void BannerView::Raise(const AdNotice& notice, const std::function<bool()>& alive) {
    switch (notice.kind) {
        case AdNotice::Kind::Loaded: onAdLoaded.Raise("loaded", alive); break;
        case AdNotice::Kind::FailedToLoad: onAdFailedToLoad.Raise("failed to load", alive, notice.message); break;
        case AdNotice::Kind::Opening: onAdOpening.Raise("opening", alive); break;
        case AdNotice::Kind::Closed: onAdClosed.Raise("closed", alive); break;
        case AdNotice::Kind::LeftApplication: onAdLeavingApplication.Raise("leaving application", alive); break;
        default: break;
    }
}

}  // namespace hh::ads
