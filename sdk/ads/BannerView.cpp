/*
 * A thin front for a banner slot: both constructors describe the placement to the base class, and
 * loading, hiding and release are passed on to the base or to AdsNetwork.
 */
#include "sdk/ads/BannerView.h"

#include <algorithm>

#include "sdk/ads/AdsNetwork.h"

namespace hh::ads {

BannerView::BannerView(std::string adUnit, AdSize size, AdPosition position)
    : StandardAdObject(AdFormat::Banner, std::move(adUnit), BannerPlacement{size, position, 0, 0}),
      size_(size),
      position_(position) {}

BannerView::BannerView(std::string adUnit, AdSize size, int x, int y)
    : StandardAdObject(AdFormat::Banner, std::move(adUnit), BannerPlacement{size, AdPosition::Custom, x, y}),
      size_(size),
      position_(AdPosition::Custom) {}

BannerView::~BannerView() {
    Release();
}

void BannerView::LoadAd(const AdRequest& request) {
    StartLoad(request);
}
void BannerView::Show() {
    AdsNetwork::Instance().SetBannerHidden(*slot_, false);
}
void BannerView::Hide() {
    AdsNetwork::Instance().SetBannerHidden(*slot_, true);
}
void BannerView::Destroy() {
    Release();
}

bool BannerView::IsVisible() const {
    // Searches a snapshot by ad id, so the answer can be out of date as soon as another thread
    // hides or releases the banner.
    const auto banners = AdsNetwork::Instance().VisibleBanners();
    return std::any_of(banners.begin(), banners.end(),
                       [this](const BannerOnScreen& b) { return b.adId == id(); });
}

}  // namespace hh::ads
