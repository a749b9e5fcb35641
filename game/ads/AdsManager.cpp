#include "game/ads/AdsManager.h"

#include <exception>
#include <functional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdNetworkSettings.h"
#include "game/flow/LaunchOptions.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/MainThreadDispatcher.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/ads/ReelPlayAdapter.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/consent/ConsentDialog.h"
#include "sdk/consent/ConsentStore.h"
#include "sdk/consent/TermsOfServiceDialog.h"
#include "sdk/toast/Toast.h"

namespace hh {

Ref<AdsManager> AdsManager::instance;
bool AdsManager::userConsent = false;

namespace {

constexpr const char* kTermsShownKey = "GDPRShown";
constexpr const char* kPersonalizationTitle = "Ads Personalization";
constexpr const char* kPersonalizationText =
    "When enabled, you'll see ads that are more relevant to you. Otherwise, you will still receive ads, but "
    "they "
    "will no longer be tailored toward you.";

using Self = Ref<AdsManager>;

// Hands work from the network's thread to the main thread (the next frame). Only the handle is copied here;
// it is looked at on the main thread, where a manager that has gone meanwhile reads as empty.
void Forward(const Self& self, std::function<void(AdsManager&)> work) {
    ads::MainThreadDispatcher::Enqueue([self, work = std::move(work)] {
        if (AdsManager* manager = self.get()) work(*manager);
    });
}

// Forwards a handler that only logs its line.
void ForwardLog(const Self& self, std::string line) {
    Forward(self, [line = std::move(line)](AdsManager&) { Log::Info(line); });
}

// The player's stored answer to the personalisation question, or `noAnswer` when there is none yet.
bool StoredConsentOr(bool noAnswer) {
    switch (consent::ConsentStore::Answer(AdsManager::ADS_PERSONALIZATION_CONSENT)) {
        case consent::ConsentAnswer::Yes:
            return true;
        case consent::ConsentAnswer::No:
            return false;
        case consent::ConsentAnswer::NotAnswered:
            break;
    }
    return noAnswer;
}

// The five banner handlers. Banners forward theirs to the main thread; the medium rectangle logs on the
// network's thread.
void AttachBannerHandlers(ads::BannerView& banner, const Self& self, bool forward) {
    auto say = [self, forward](std::string line) {
        if (forward)
            ForwardLog(self, std::move(line));
        else
            Log::Info(line);
    };
    banner.onAdLoaded += [say] { say("HandleAdLoaded event received"); };
    banner.onAdFailedToLoad += [say](const std::string& message) {
        say("HandleFailedToReceiveAd event received with message: " + message);
    };
    banner.onAdOpening += [say] { say("HandleAdOpened event received"); };
    banner.onAdClosed += [say] { say("HandleAdClosed event received"); };
    banner.onAdLeavingApplication += [say] { say("HandleAdLeftApplication event received"); };
}

}  // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

AdsManager* AdsManager::Instance() {
    if (AdsManager* registered = instance.get()) return registered;
    Runtime* runtime = Runtime::Current();
    if (runtime) {
        for (AdsManager* candidate : runtime->FindObjectsOfType<AdsManager>()) {
            if (candidate->duplicate_) continue;
            instance = candidate;
            return candidate;
        }
    }
    Log::Warning("Cannot Find Gameobject with script Attached");
    return nullptr;
}

// ============================================================================================ start-up

void AdsManager::Awake() {
    AdNetworkSettings::EnsureLoaded();
    AdsManager* registered = instance.get();
    // A manager kept from an earlier boot scene counts as registered even before anyone asked for it: two
    // managers would show two terms dialogs and load every ad twice.
    if (!registered) {
        for (AdsManager* other : runtime().FindObjectsOfType<AdsManager>(true)) {
            if (other != this && !other->duplicate_ &&
                &other->gameObject().scene() == &runtime().survivingScene()) {
                registered = other;
                break;
            }
        }
    }
    if (!registered) {
        runtime().DontDestroyOnLoad(&gameObject());
    } else if (&registered->gameObject() != &gameObject()) {
        // The boot scene came again: the manager of the first visit carries on.
        duplicate_ = true;
        runtime().Destroy(&gameObject());
    }
}

void AdsManager::Start() {
    if (duplicate_) return;  // its removal takes effect at the end of a frame that may come after this call
    const auto& order = runtime().buildOrder();
    if (LaunchOptions::SkipsStartUpFlow(order.empty() ? std::string() : order.front())) {
        StartInScene();
        return;
    }
    if (PlayerPrefs::GetInt(kTermsShownKey) != 0)
        TermsOfServiceDialogClosed();
    else
        ShowStartUpGDPRComplince();
}

void AdsManager::StartInScene() {
    // No dialog stands in front of the named scene. A player who never accepted the terms on this device gets
    // non-personalised ads; one who answered the consent question keeps that answer.
    userConsent = StoredConsentOr(PlayerPrefs::GetInt(kTermsShownKey) != 0);
    Log::Info("Started in scene '" + LaunchOptions::startScene +
              "': ads initialised without the terms dialog");
    InitializeMobileAds();
}

void AdsManager::ShowStartUpGDPRComplince() {
    Self self(this);
    const bool shown = consent::TermsOfServiceDialog(termAndServicesLink, privacyPolicyLink).Show([self] {
        // Recorded only once the player has closed the dialog: quitting while it is up asks again next time.
        PlayerPrefs::SetInt(kTermsShownKey, 1);
        if (AdsManager* manager = self.get()) manager->TermsOfServiceDialogClosed();
    });
    // Not shown only while another terms dialog is up (the dialog logged it): that one's answer carries on.
    if (!shown) Log::Error("The Terms of Service dialog could not be shown; waiting for the one on screen");
}

void AdsManager::TermsOfServiceDialogClosed() {
    Log::Info("Accepted Terms of Service");
    // A stored answer to the consent dialog counts from the first request on; accepting the terms only stands
    // in for an answer the player has not given yet.
    userConsent = StoredConsentOr(true);
    InitializeMobileAds();
    runtime().LoadScene(1);
}

void AdsManager::InitializeMobileAds() {
    ads::MobileAds::SetAppPauseOnFullScreenAd(true);
    // Runs on the network's thread and only logs.
    ads::MobileAds::Initialize([](const ads::InitializationStatus& status) {
        for (const auto& [name, adapter] : status.AdapterStatusMap()) {
            Log::Info("Adapter: " + name +
                      (adapter.state == ads::AdapterState::NotReady ? " not ready." : " is initialized."));
        }
    });
    CreateAndLoadRewardedAd();
}

ads::AdRequest AdsManager::CreateAdRequest() {
    ads::RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = ads::TagForChildDirectedTreatment::True;
    ads::MobileAds::SetRequestConfiguration(configuration);
    ads::AdRequest request;
    request.AddExtra("npa", userConsent ? "0" : "1");
    if (!AdNetworkSettings::testAdDeviceId.empty()) request.AddTestDevice(AdNetworkSettings::testAdDeviceId);
    return request;
}

void AdsManager::OnDestroy() {
    // Released here rather than with the object, so nothing the network raises afterwards can reach us.
    bannerView.reset();
    rectangleAdBannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
}

// ============================================================================================ banners

void AdsManager::RequestBanner(ads::AdPosition position) {
    bannerView.reset();  // released: off the screen before the new one loads
    bannerView = std::make_unique<ads::BannerView>(AdNetworkSettings::admobBannerAdId, ads::AdSize::Banner(),
                                                   position);
    AttachBannerHandlers(*bannerView, Self(this), /*forward=*/true);
    Log::Info("**************Baner Loaded*************");
    bannerView->LoadAd(CreateAdRequest());
}

void AdsManager::RequestBannerTop() {
    RequestBanner(ads::AdPosition::Top);
}
void AdsManager::RequestBannerTopLeft() {
    RequestBanner(ads::AdPosition::TopLeft);
}
void AdsManager::RequestBannerTopRight() {
    RequestBanner(ads::AdPosition::TopRight);
}
void AdsManager::RequestBannerBottomLeft() {
    RequestBanner(ads::AdPosition::BottomLeft);
}
void AdsManager::RequestBannerBottomRight() {
    RequestBanner(ads::AdPosition::BottomRight);
}
void AdsManager::RequestBannerBottom() {
    RequestBanner(ads::AdPosition::Bottom);
}

void AdsManager::RequestRectangle(ads::AdPosition position) {
    rectangleAdBannerView.reset();
    rectangleAdBannerView = std::make_unique<ads::BannerView>(AdNetworkSettings::admobBannerAdId,
                                                              ads::AdSize::MediumRectangle(), position);
    AttachBannerHandlers(*rectangleAdBannerView, Self(this), /*forward=*/false);
    rectangleAdBannerView->LoadAd(CreateAdRequest());
}

void AdsManager::ShowBanner() {
    if (bannerView) bannerView->Show();
}

void AdsManager::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdsManager::ShowRectangleAd() {
    if (rectangleAdBannerView) rectangleAdBannerView->Show();
}

void AdsManager::HideRectangleAd() {
    rectangleAdBannerView.reset();
}

// ============================================================================================ interstitial

void AdsManager::RequestInterstitial() {
    interstitial.reset();
    interstitial = std::make_unique<ads::InterstitialAd>(AdNetworkSettings::admobIntertetitalAdId);
    const Self self(this);
    interstitial->onAdLoaded += [self] { ForwardLog(self, "HandleInterstitialLoaded event received"); };
    interstitial->onAdFailedToLoad += [self](const std::string& message) {
        ForwardLog(self, "HandleInterstitialFailedToLoad event received with message: " + message);
    };
    interstitial->onAdOpening += [self] {
        Forward(self, [](AdsManager& manager) {
            Log::Info("HandleInterstitialOpened event received");
            manager.currentTimeScale = Time::TimeScale();
            manager.sceneAtInterstitialOpen_ = SceneManager::SceneActivations();
        });
    };
    interstitial->onAdClosed += [self] {
        Forward(self, [](AdsManager& manager) {
            // The scene that was up when the ad opened gets its time scale back; a scene loaded behind the ad
            // keeps the one it set itself.
            if (SceneManager::SceneActivations() == manager.sceneAtInterstitialOpen_)
                Time::SetTimeScale(manager.currentTimeScale);
            manager.RequestInterstitial();
            Log::Info("HandleInterstitialClosed event received");
        });
    };
    interstitial->onAdLeavingApplication +=
        [] { Log::Info("HandleInterstitialLeftApplication event received"); };
    interstitial->Load(CreateAdRequest());
}

void AdsManager::ShowInterstitial() {
    if (isinterstitailaAvailable())
        interstitial->Show();
    else
        Log::Info("Interstitial is not ready yet");
}

bool AdsManager::isinterstitailaAvailable() const {
    return interstitial && interstitial->IsLoaded();
}

void AdsManager::DestroyInterstitial() {
    interstitial.reset();
}

// ============================================================================================ rewarded video

void AdsManager::CreateAndLoadRewardedAd() {
    // The previous video is released, not just dropped: a load it still has in flight reports to nobody.
    rewardedAd.reset();
    rewardedAd = std::make_unique<ads::RewardedAd>(AdNetworkSettings::admobRewardedAdId);
    const Self self(this);
    rewardedAd->onAdLoaded += [self] { ForwardLog(self, "HandleRewardedAdLoaded event received"); };
    rewardedAd->onAdFailedToLoad += [self](const std::string& message) {
        ForwardLog(self, "HandleRewardedAdFailedToLoad event received with message: " + message);
    };
    rewardedAd->onAdOpening += [] { Log::Info("HandleRewardedAdOpening event received"); };
    rewardedAd->onAdFailedToShow += [self](const std::string& message) {
        Forward(self, [message](AdsManager& manager) {
            manager.CreateAndLoadRewardedAd();
            Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
        });
    };
    rewardedAd->onUserEarnedReward += [self](const ads::Reward& reward) {
        Forward(self, [reward](AdsManager& manager) {
            Log::Info("HandleRewardedAdRewarded event received for " + std::to_string(reward.amount) + " " +
                      reward.type);
            manager.RaiseRewardedAdComplete();
        });
    };
    rewardedAd->onAdClosed += [self] {
        Forward(self, [](AdsManager& manager) {
            manager.CreateAndLoadRewardedAd();
            Log::Info("HandleRewardedAdClosed event received");
        });
    };
    rewardedAd->Load(CreateAdRequest());
}

void AdsManager::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    Toast::ShowLong(kNoVideoToast);
    CreateAndLoadRewardedAd();
    Log::Info("Rewarded ad is not ready yet");
}

void AdsManager::RaiseRewardedAdComplete() {
    // A listener that fails costs its own line; the others still get the reward.
    for (auto& listener : onRewardedAdComplete.Snapshot()) {
        try {
            listener();
        } catch (const std::exception& e) {
            Log::Error(std::string("onRewardedAdComplete: a listener failed: ") + e.what());
        }
    }
}

// ============================================================================================ consent dialog

void AdsManager::ShowPrivacyDialog() {
    if (consent::ConsentDialog::IsShowing()) {
        // A second tap would read the answer before the player gave it.
        Log::Info("The consent dialog is already on screen");
        return;
    }
    StartRoutine(ShowGDPRConsentDialogAndWait());
}

Routine AdsManager::ShowGDPRConsentDialogAndWait() {
    consent::ConsentDialog dialog;
    dialog.AddSection({ADS_PERSONALIZATION_CONSENT, kPersonalizationTitle, kPersonalizationText, true});
    for (const std::string* link :
         {&AdNetworkSettings::adNetworkPolicyLink, &AdNetworkSettings::videoNetworkPolicyLink,
          &privacyPolicyLink, &AdNetworkSettings::furtherNetworkPolicyLink,
          &AdNetworkSettings::analyticsPolicyLink}) {
        if (!link->empty()) dialog.AddPrivacyPolicyLink(*link);  // a missing setting was reported when read
    }
    consent::ConsentDialogHandle shown = dialog.Show();
    co_await shown.WaitUntilClosed();
    // Closed without an answer counts as no. Ads already loaded keep the setting they were requested with.
    userConsent = StoredConsentOr(false);
    ads::ReelPlayAdapter::SetConsent(userConsent);
}

void AdsManager::describe(Describer<AdsManager>& d) {
    d.field("privacyPolicyLink", &AdsManager::privacyPolicyLink)
        .field("termAndServicesLink", &AdsManager::termAndServicesLink);
    d.operation("RequestBannerTop", &AdsManager::RequestBannerTop)
        .operation("RequestBannerTopLeft", &AdsManager::RequestBannerTopLeft)
        .operation("RequestBannerTopRight", &AdsManager::RequestBannerTopRight)
        .operation("RequestBannerBottomLeft", &AdsManager::RequestBannerBottomLeft)
        .operation("RequestBannerBottomRight", &AdsManager::RequestBannerBottomRight)
        .operation("RequestBannerBottom", &AdsManager::RequestBannerBottom)
        .operation("ShowBanner", &AdsManager::ShowBanner)
        .operation("HideBanner", &AdsManager::HideBanner)
        .operation("ShowRectangleAd", &AdsManager::ShowRectangleAd)
        .operation("HideRectangleAd", &AdsManager::HideRectangleAd)
        .operation("RequestInterstitial", &AdsManager::RequestInterstitial)
        .operation("ShowInterstitial", &AdsManager::ShowInterstitial)
        .operation("DestroyInterstitial", &AdsManager::DestroyInterstitial)
        .operation("CreateAndLoadRewardedAd", &AdsManager::CreateAndLoadRewardedAd)
        .operation("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .operation("ShowPrivacyDialog", &AdsManager::ShowPrivacyDialog);
}

}  // namespace hh
