/*
 * Controls the main menu panel, tying the choice of camera to whether the component is enabled.
 * Enabling it selects the main camera and disabling it selects the vehicle camera, so code that
 * hides the panel need not switch cameras itself. Play offers an interstitial and then runs the
 * tweened switch to the next panel. Advertising calls are skipped when there is no AdsManager, and
 * the rest of the menu carries on.
 */
#include "game/menus/MainMenuScreen.h"

#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/device/Application.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "game/ads/AdsManager.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/MenuComponents.h"
#include "game/menus/UiSoundPlayer.h"

namespace hh {

void MainMenuScreen::describe(Describer<MainMenuScreen>& d) {
    d.field("mainCam", &MainMenuScreen::mainCam)
        .field("vehicleCam", &MainMenuScreen::vehicleCam)
        .field("MainMenuPanel", &MainMenuScreen::MainMenuPanel)
        .field("nextPanel", &MainMenuScreen::nextPanel)
        .field("loading", &MainMenuScreen::loading)
        .field("exitDialogue", &MainMenuScreen::exitDialogue)
        .field("loadingbar", &MainMenuScreen::loadingbar)
        .field("timeToLoad", &MainMenuScreen::timeToLoad);
    d.operation("Exitbtn", &MainMenuScreen::Exitbtn)
        .operation("YesButton", &MainMenuScreen::YesButton)
        .operation("NoButton", &MainMenuScreen::NoButton)
        .operation("OpenPrivacyPolicy", &MainMenuScreen::OpenPrivacyPolicy)
        .operation("PlayButton", &MainMenuScreen::PlayButton)
        .operation("DoLoadingAnimation", &MainMenuScreen::DoLoadingAnimation)
        .operation("OpenURL", &MainMenuScreen::OpenURL);
}

void MainMenuScreen::Awake() {
    // Only zero is replaced, so a different value stored later by other code is kept.
    if (PlayerPrefs::GetInt("FirstPlay") == 0) PlayerPrefs::SetInt("FirstPlay", 1);
}

void MainMenuScreen::OnEnable() {
    menus::SetActive(*this, mainCam, "mainCam", true);
    menus::SetActive(*this, vehicleCam, "vehicleCam", false);
}

void MainMenuScreen::OnDisable() {
    // Mirrors OnEnable with both values reversed; a camera added to one method needs its
    // counterpart in the other.
    menus::SetActive(*this, mainCam, "mainCam", false);
    menus::SetActive(*this, vehicleCam, "vehicleCam", true);
}

void MainMenuScreen::Start() {
    // Instance may return null, so the pointer is tested at each use. Start asks for the banner
    // and resets the time scale, work that is not repeated by OnEnable.
    if (AdsManager* ads = AdsManager::Instance()) ads->RequestBannerTopRight();
    Time::SetTimeScale(1.0f);
}

void MainMenuScreen::Update() {
    // Going through Exitbtn gives the back key the same click sound as the on-screen button.
    if (Input::GetKeyDown(Key::Escape)) Exitbtn();
}

void MainMenuScreen::Exitbtn() {
    UiSoundPlayer::Click(*this, "Exitbtn");
    menus::SetActive(*this, exitDialogue, "exitDialogue", true);
}

void MainMenuScreen::YesButton() {
    UiSoundPlayer::Click(*this, "YesButton");
    Application::Quit();
}

void MainMenuScreen::NoButton() {
    UiSoundPlayer::Click(*this, "NoButton");
    menus::SetActive(*this, exitDialogue, "exitDialogue", false);
}

void MainMenuScreen::OpenPrivacyPolicy() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowPrivacyDialog();
}

void MainMenuScreen::PlayButton() {
    // Shown only when one is loaded; the switch goes on either way.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
    UiSoundPlayer::Click(*this, "PlayButton");
    // The target is read from nextPanel at the press, so a panel assigned earlier at run time is
    // honoured.
    DoLoadingAnimation(nextPanel.get());
}

void MainMenuScreen::DoLoadingAnimation(GameObject* objectToActivate) {
    // The raw pointer is wrapped in a Ref for the helper. As a registered operation this can also
    // be called with a panel other than nextPanel, and then neither the interstitial nor the click
    // happens.
    LoadingPatterns::StartTweenedSwitch(*this, loading, loadingbar, Ref<GameObject>(objectToActivate),
                                        timeToLoad);
}

void MainMenuScreen::OpenURL(std::string url) {
    UiSoundPlayer::Click(*this, "OpenURL");
    Application::OpenURL(url);
}

}  // namespace hh
