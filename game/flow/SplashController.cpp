#include "game/flow/SplashController.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"
#include "engine/device/Screen.h"
#include "game/ads/AdsManager.h"

namespace hh {

void SplashController::Start() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->CreateAndLoadRewardedAd();
        ads->RequestInterstitial();
    }
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    StartRoutine(LoadSplashLater());
}

Routine SplashController::LoadSplashLater() {
    co_await wait(kSplashSeconds);
    LoadSplash();
}

void SplashController::LoadSplash() {
    SceneManager::LoadSceneAsync(kNextScene);
}

void SplashController::describe(Describer<SplashController>& d) {
    d.operation("LoadSplash", &SplashController::LoadSplash);
}

}  // namespace hh
