/*
 * Starts two routines that meet in `prepared_`: one builds the menu behind the splash, the other
 * lets it in when the time is up. LoadSplash can also be called from outside, so either may come
 * first.
 */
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
    StartRoutine(PrepareNextScene());
}

void SplashController::OnDestroy() {
    // Gone before its time (another scene was loaded over it): the menu held back goes with it.
    if (prepared_ && !prepared_->allowSceneActivation) prepared_->Cancel();
    prepared_.reset();
}

Routine SplashController::LoadSplashLater() {
    co_await wait(kSplashSeconds);
    LoadSplash();
}

Routine SplashController::PrepareNextScene() {
    for (int i = 0; i < kPrepareAfterFrames; ++i) co_await nextFrame();
    // LoadSplash ran during the first frames and started its own load; a second one would be
    // redundant.
    if (prepared_) co_return;  // already let in
    prepared_ = SceneManager::LoadSceneAsync(kNextScene);
    // Holds the menu back, and this false value is how LoadSplash and OnDestroy recognise a
    // waiting menu.
    prepared_->allowSceneActivation = false;
}

void SplashController::LoadSplash() {
    if (prepared_ && !prepared_->allowSceneActivation) {
        prepared_->allowSceneActivation = true;
        return;
    }
    prepared_ = SceneManager::LoadSceneAsync(kNextScene);
}

void SplashController::describe(Describer<SplashController>& d) {
    d.operation("LoadSplash", &SplashController::LoadSplash);
}

}  // namespace hh
