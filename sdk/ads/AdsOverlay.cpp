/*
 * Turns the network's screen state into widgets by comparing it with the objects of earlier
 * frames. Sync takes a snapshot of the visible banners and of the full-screen ad, matches both by
 * ad id against the objects it holds, builds what is new and destroys what has gone. Clicks travel
 * the other way: the button handlers call AdsNetwork and leave the widgets alone, which follow at
 * a later Sync.
 */
#include "sdk/ads/AdsOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/BackKeyHandler.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdsNetwork.h"
#include "sdk/common/SdkUi.h"

namespace hh::ads {

namespace {

constexpr Color kAdBackground = Color::Bytes(18, 22, 30);
constexpr Color kBannerFill = Color::Bytes(255, 255, 255);
constexpr Color kBannerEdge = Color::Bytes(26, 115, 232);

Vec2 AnchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1.0f};
        case AdPosition::Bottom:
            return {0.5f, 0.0f};
        case AdPosition::TopLeft:
            return {0.0f, 1.0f};
        case AdPosition::TopRight:
            return {1.0f, 1.0f};
        case AdPosition::BottomLeft:
            return {0.0f, 0.0f};
        case AdPosition::BottomRight:
            return {1.0f, 0.0f};
        case AdPosition::Center:
            return {0.5f, 0.5f};
        // Custom offsets count from the top-left corner, so they share the anchor of TopLeft.
        case AdPosition::Custom:
            return {0.0f, 1.0f};
    }
    // Reached only by a value outside the enumerators; such a banner goes to the top centre.
    return {0.5f, 1.0f};
}

std::string CountdownText(const FullScreenAdState& ad) {
    // Rounds up, so 4.2 s left reads 5 and the number stays above 0 until the end. The small
    // subtraction absorbs float error: 2.00005 s left would otherwise read 3 instead of 2.
    const int seconds = static_cast<int>(std::ceil(ad.secondsLeft - 1e-4f));
    if (ad.format == AdFormat::Rewarded)
        return ad.rewardEarned ? "Reward earned" : "Reward in " + std::to_string(seconds);
    return ad.closable ? "" : "Close in " + std::to_string(seconds);
}

}  // namespace

GameObject* AdsOverlay::CanvasObject(Runtime& runtime) {
    // The reference is empty before the first ad and again after the canvas was destroyed; both
    // cases build a new root.
    if (!canvas_) canvas_ = sdkui::RootCanvas(runtime, kCanvasName, sdkui::kAdsCanvasOrder);
    return canvas_.get();
}

GameObject* AdsOverlay::MakeBanner(GameObject& canvas, const BannerOnScreen& banner) {
    const BannerPlacement& p = banner.placement;
    // From dp to canvas units: 320 by 50 dp becomes 640 by 100.
    const Vec2 size{p.size.width * kCanvasUnitsPerDp, p.size.height * kCanvasUnitsPerDp};
    // customY grows downwards but canvas y grows upwards, hence the minus: custom (10, 20) dp
    // becomes (20, -40) units. The other positions sit right at their anchor.
    const Vec2 position = p.position == AdPosition::Custom
                              ? Vec2{p.customX * kCanvasUnitsPerDp, -p.customY * kCanvasUnitsPerDp}
                              : Vec2{0.0f, 0.0f};
    const bool rectangle = p.size == AdSize::MediumRectangle();
    GameObject* object =
        sdkui::Node(canvas, rectangle ? "MediumRectangle" : "Banner", AnchorOf(p.position), position, size);
    sdkui::Paint(*object, kBannerEdge);
    const uint64_t id = banner.adId;
    // The handler captures the id by value because `banner` refers to Sync's snapshot, which is
    // gone by the time a click arrives.
    object->AddComponent<Button>()->clicked.AddListener([id] { AdsNetwork::Instance().ClickBanner(id); });
    GameObject* inner = sdkui::Fill(*object, "Face");
    // Makes the face 6 units smaller than its parent in both directions, so the edge colour behind
    // it stays visible as a border.
    inner->GetComponent<RectTransform>()->sizeDelta = {-6.0f, -6.0f};
    // The face covers the object that carries the Button; as no raycast target it lets the pointer
    // through to it.
    sdkui::Paint(*inner, kBannerFill)->raycastTarget = false;
    sdkui::Label(*sdkui::Fill(*inner, "Label"), rectangle ? "Test Ad\nHarbor Ads" : "Test Ad  |  Harbor Ads",
                 rectangle ? 40.0f : 30.0f, sdkui::kInk, TextAnchor::MiddleCenter, true);
    return object;
}

void AdsOverlay::MakeFullScreen(GameObject& canvas, const FullScreenAdState& ad) {
    const bool rewarded = ad.format == AdFormat::Rewarded;
    GameObject* root = sdkui::Fill(canvas, "FullScreenAd");
    sdkui::Paint(*root, kAdBackground);  // opaque and catching the pointer: nothing under it can be clicked
    // ... and the keys: the back key closes the ad once its close button is there, and nothing under it
    // (an exit dialog, a pause) hears the press.
    auto* back = root->AddComponent<BackKeyHandler>();
    back->Configure(BackKeyHandler::kAdPriority, /*isModal=*/true);
    // Needs no check of its own: CloseFullScreenAd returns false and closes nothing while the
    // close button is not there yet.
    back->backPressed.AddListener([] { AdsNetwork::Instance().CloseFullScreenAd(); });

    sdkui::Label(*sdkui::Node(*root, "Title", {0.5f, 1.0f}, {0.0f, -70.0f}, {900.0f, 60.0f}), "Test Ad",
                 46.0f, Color::White(), TextAnchor::MiddleCenter, true);
    sdkui::Label(*sdkui::Node(*root, "Kind", {0.5f, 1.0f}, {0.0f, -130.0f}, {900.0f, 40.0f}),
                 std::string(rewarded ? "Rewarded video" : "Interstitial") + "  |  " + ad.adUnit, 24.0f,
                 Color::Bytes(190, 198, 210));
    GameObject* creative = sdkui::Node(*root, "Creative", {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 300.0f});
    sdkui::Paint(*creative, sdkui::kAccent, UiSprite::RoundedRect, 24.0f);
    sdkui::Label(
        *sdkui::Fill(*creative, "Label"),
        rewarded ? "Harbor Ads\nWatch to the end to earn your reward" : "Harbor Ads\nThis is a test ad",
        36.0f, Color::White(), TextAnchor::MiddleCenter, true);

    // Created empty; Sync writes the text right after this method returns and again in each frame
    // the ad stays.
    countdown_ =
        sdkui::Label(*sdkui::Node(*root, "Countdown", {0.0f, 1.0f}, {32.0f, -32.0f}, {400.0f, 50.0f}), "",
                     30.0f, Color::White(), TextAnchor::MiddleLeft, true);

    if (!rewarded)
        sdkui::MakeButton(*root, "LearnMoreButton", "Learn more", {0.5f, 0.0f}, {0.0f, 70.0f},
                          {340.0f, 84.0f}, Color::White(), sdkui::kAccent,
                          [] { AdsNetwork::Instance().ClickFullScreenAd(); });

    Button* close = sdkui::MakeButton(*root, "CloseButton", "", {1.0f, 1.0f}, {-28.0f, -28.0f},
                                      {80.0f, 80.0f}, Color::Bytes(240, 240, 240), sdkui::kInk,
                                      [] { AdsNetwork::Instance().CloseFullScreenAd(); });
    close->GetComponent<UiImage>()->sprite = UiSprite::Circle;
    GameObject* icon = sdkui::Fill(close->gameObject(), "Icon");
    icon->GetComponent<RectTransform>()->sizeDelta = {-36.0f, -36.0f};
    sdkui::Paint(*icon, sdkui::kInk, UiSprite::Cross)->raycastTarget = false;
    closeButton_ = &close->gameObject();
    // Starts hidden and is switched on by Sync once the network reports the ad closable.
    closeButton_->SetActive(false);

    fullScreen_ = root;
    // Remembered so that Sync can tell a following ad from this one.
    fullScreenId_ = ad.adId;
}

void AdsOverlay::Sync(Runtime& runtime) {
    AdsNetwork& network = AdsNetwork::Instance();
    const auto visible = network.VisibleBanners();
    const auto fullScreen = network.FullScreenAd();
    if (!canvas_) {
        // Not made yet, or gone with its runtime's scenes: what it held is gone too.
        banners_.clear();
        fullScreen_ = nullptr;
        if (visible.empty() && !fullScreen) return;  // nothing to show: no canvas either
    }
    GameObject* canvas = CanvasObject(runtime);

    // Banners: one object per banner on screen.
    std::map<uint64_t, Ref<GameObject>> kept;
    // Banners that stay move from banners_ to kept, so what is left in banners_ afterwards is no
    // longer on screen. Holding 1 and 2 with 2 and 3 visible, 2 moves over, 3 is built and 1 is
    // destroyed below.
    for (const auto& banner : visible) {
        auto it = banners_.find(banner.adId);
        // An entry whose object has died counts as missing and is built again; its stale reference
        // stays behind and is skipped by the destroy loop.
        if (it != banners_.end() && it->second) {
            kept[banner.adId] = it->second;
            banners_.erase(it);
        } else {
            kept[banner.adId] = MakeBanner(*canvas, banner);
        }
    }
    for (auto& [id, object] : banners_)
        if (object) runtime.Destroy(object.get());
    banners_ = std::move(kept);

    // The full-screen ad.
    if (fullScreen_ && (!fullScreen || fullScreen->adId != fullScreenId_)) {
        runtime.Destroy(fullScreen_.get());
        fullScreen_ = nullptr;
    }
    if (!fullScreen) return;
    if (!fullScreen_) MakeFullScreen(*canvas, *fullScreen);
    if (countdown_) countdown_->text = CountdownText(*fullScreen);
    // Touches the active flag only when it changes, not every frame.
    if (closeButton_ && closeButton_->activeSelf() != fullScreen->closable)
        closeButton_->SetActive(fullScreen->closable);
}

}  // namespace hh::ads
