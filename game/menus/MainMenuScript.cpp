/*
 * Controls the main menu panel with clicks sent through AudioScript. Its enabled state decides the
 * camera: main while enabled, vehicle once disabled. Buttons and the back key lead to the exit
 * dialog, and Play passes through an interstitial request and a click before the tweened switch
 * begins. The ads manager is looked up afresh at each use and may be absent, in which case only
 * the advertising step drops out.
 */
#include "game/menus/MainMenuScript.h"

#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/device/Application.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "game/ads/AdsManager.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/AudioScript.h"
#include "game/menus/MenuComponents.h"

namespace hh {

void MainMenuScript::describe(Describer<MainMenuScript>& d) {
    d.field("mainCam", &MainMenuScript::mainCam)
        .field("vehicleCam", &MainMenuScript::vehicleCam)
        .field("MainMenuPanel", &MainMenuScript::MainMenuPanel)
        .field("nextPanel", &MainMenuScript::nextPanel)
        .field("loading", &MainMenuScript::loading)
        .field("exitDialogue", &MainMenuScript::exitDialogue)
        .field("loadingbar", &MainMenuScript::loadingbar)
        .field("timeToLoad", &MainMenuScript::timeToLoad);
    d.operation("Exitbtn", &MainMenuScript::Exitbtn)
        .operation("YesButton", &MainMenuScript::YesButton)
        .operation("NoButton", &MainMenuScript::NoButton)
        .operation("OpenPrivacyPolicy", &MainMenuScript::OpenPrivacyPolicy)
        .operation("PlayButton", &MainMenuScript::PlayButton)
        .operation("DoLoadingAnimation", &MainMenuScript::DoLoadingAnimation)
        .operation("OpenURL", &MainMenuScript::OpenURL);
}

void MainMenuScript::Awake() {
    // The flag is written once, when it still reads zero, and stays set for later runs.
    if (PlayerPrefs::GetInt("FirstPlay") == 0) PlayerPrefs::SetInt("FirstPlay", 1);
}

void MainMenuScript::OnEnable() {
    menus::SetActive(*this, mainCam, "mainCam", true);
    menus::SetActive(*this, vehicleCam, "vehicleCam", false);
}

void MainMenuScript::OnDisable() {
    // The main camera goes off before the vehicle camera comes on, the reverse of what OnEnable
    // leaves behind. Both references are set explicitly, so the result does not depend on their
    // earlier state.
    menus::SetActive(*this, mainCam, "mainCam", false);
    menus::SetActive(*this, vehicleCam, "vehicleCam", true);
}

void MainMenuScript::Start() {
    if (AdsManager* ads = AdsManager::Instance()) ads->RequestBannerTopRight();
    // Sits outside the ads test, so the time scale is restored even without an ads manager.
    Time::SetTimeScale(1.0f);
}

void MainMenuScript::Update() {
    // The back key shares the button's handler, so a change to Exitbtn applies to both.
    if (Input::GetKeyDown(Key::Escape)) Exitbtn();
}

void MainMenuScript::Exitbtn() {
    AudioScript::Click("MainMenuScript.Exitbtn");
    menus::SetActive(*this, exitDialogue, "exitDialogue", true);
}

void MainMenuScript::YesButton() {
    AudioScript::Click("MainMenuScript.YesButton");
    Application::Quit();
}

void MainMenuScript::NoButton() {
    AudioScript::Click("MainMenuScript.NoButton");
    menus::SetActive(*this, exitDialogue, "exitDialogue", false);
}

void MainMenuScript::OpenPrivacyPolicy() {
    // Without an ads manager the press has no effect, as the dialog belongs to that manager.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowPrivacyDialog();
}

void MainMenuScript::PlayButton() {
    // Shown only when one is loaded; the switch goes on either way.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
    // The label names both class and method because Click receives no component here.
    AudioScript::Click("MainMenuScript.PlayButton");
    DoLoadingAnimation(nextPanel.get());
}

void MainMenuScript::DoLoadingAnimation(GameObject* objectToActivate) {
    // PlayButton supplies nextPanel, while a direct call can name any other panel; the overlay,
    // bar and duration are the same for both.
    LoadingPatterns::StartTweenedSwitch(*this, loading, loadingbar, Ref<GameObject>(objectToActivate), timeToLoad);
}

void MainMenuScript::OpenURL(std::string url) {
    // The address comes from the caller and is passed on unchanged, with no check for empty or
    // malformed text here.
    AudioScript::Click("MainMenuScript.OpenURL");
    Application::OpenURL(url);
}

}  // namespace hh
