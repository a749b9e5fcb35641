#pragma once
// The game's one advertising manager. It sits in the boot scene, asks the player once to accept the terms of
// service, initialises the ads network, loads the splash scene and then stays alive through every scene load.
// Everything else reaches it through Instance():
//
//   if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
//
// Instance() is empty when no manager exists (a scene started on its own, without the boot scene); callers
// check it and go on without ads.
//
// Threads. The network raises its events on its own thread. Every handler that changes game state (the time
// scale, new requests, the onRewardedAdComplete listeners) hands its work to the network's main-thread
// executor and runs during the next frame, on the main thread; so do the banner handlers, which only log. The
// handlers that only log and are not forwarded (interstitial left-application, rewarded opening, the
// medium-rectangle handlers) log straight from the network's thread. Forwarded work holds a handle to the
// manager, not the manager itself: if the manager is gone by then, the work is dropped.
//
// Ad objects are owned here. A new request of a format releases the previous object of that format (banner,
// medium rectangle, interstitial and rewarded alike), and a released object hears nothing more from the
// network.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiEvent.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdTypes.h"

namespace hh::ads {
class BannerView;
class InterstitialAd;
class RewardedAd;
}  // namespace hh::ads

namespace hh {

template <class T>
class Describer;

class AdsManager : public Component {
    HH_COMPONENT_AS(AdsManager, "AdsPluginScript")
  public:
    // Id of the personalisation section of the consent dialog, and the key its answer is read back under.
    static constexpr const char* ADS_PERSONALIZATION_CONSENT = "Ads";
    static constexpr const char* kNoVideoToast = "Sorry! no Video is available Right Now Try again Later";

    // Set in the boot scene.
    std::string privacyPolicyLink;
    std::string termAndServicesLink;

    // The registered manager; empty until the first Instance() call finds one, and again once it is gone.
    static Ref<AdsManager> instance;
    // The player's consent to personalised ads, read by every request ("npa" = "0" when true, "1" when
    // false).
    static bool userConsent;

    // Raised on the main thread, once for every reward the network reports as earned. Listeners get no
    // arguments: they grant their own reward. Add in OnEnable, remove with the returned id in OnDisable.
    UiEvent<> onRewardedAdComplete;

    std::unique_ptr<ads::BannerView> bannerView;
    std::unique_ptr<ads::InterstitialAd> interstitial;
    std::unique_ptr<ads::RewardedAd> rewardedAd;
    std::unique_ptr<ads::BannerView> rectangleAdBannerView;
    // The game's time scale when the interstitial opened; given back when it closes, unless another scene
    // has come up meanwhile (a RESTART or NEXT loads the level behind the ad): that scene has set its own
    // time scale (a level waits at 0 behind its objective dialog), and its pause wins.
    float currentTimeScale = 1.0f;

    AdsManager();
    ~AdsManager() override;

    // The registered manager, else the first live one found (then registered), else nullptr with the line
    // "Cannot Find Gameobject with script Attached".
    static AdsManager* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- start-up
    void ShowStartUpGDPRComplince();
    void TermsOfServiceDialogClosed();
    void InitializeMobileAds();
    ads::AdRequest CreateAdRequest();

    // ---- banners: each releases the current banner, then loads a standard banner at its place
    void RequestBannerTop();
    void RequestBannerTopLeft();
    void RequestBannerTopRight();
    void RequestBannerBottomLeft();
    void RequestBannerBottomRight();
    void RequestBannerBottom();
    void RequestRectangle(ads::AdPosition position);
    void ShowBanner();
    void HideBanner();
    void ShowRectangleAd();
    void HideRectangleAd();

    // ---- interstitial
    void RequestInterstitial();
    void ShowInterstitial();
    bool isinterstitailaAvailable() const;
    void DestroyInterstitial();

    // ---- rewarded video
    void CreateAndLoadRewardedAd();
    void ShowRewardedAd();

    // ---- consent dialog
    void ShowPrivacyDialog();
    Routine ShowGDPRConsentDialogAndWait();

    static void describe(Describer<AdsManager>& d);

  private:
    uint64_t sceneAtInterstitialOpen_ = 0;  // SceneManager::SceneActivations() when it opened
    void RequestBanner(ads::AdPosition position);
    // Started on its own in a named scene (LaunchOptions::startScene): the ads come up, nothing else.
    void StartInScene();
    void RaiseRewardedAdComplete();

    // Another manager was already registered: this one removes its object and does nothing else.
    bool duplicate_ = false;
};

}  // namespace hh
