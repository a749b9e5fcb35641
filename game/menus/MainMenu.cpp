/*
 * Runs the main menu: starting play, prompting for a rating, opening store links and confirming
 * exit. Enabling the menu restores the time scale, then uses a flag and an opening counter from
 * PlayerPrefs to decide on the prompt. The rating buttons write the flag that the next OnEnable
 * reads, so the two sides meet only through stored preferences. Play hands the loading helper a
 * closure that swaps the menu for vehicle selection.
 */
#include "game/menus/MainMenu.h"

#include <limits>

#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/AudioScript.h"
#include "game/menus/MenuComponents.h"

namespace hh {

// Both addresses are mutable statics read at the moment of a press, so one assignment changes
// later presses on every instance.
std::string MainMenu::storePageAddress = "https://harborhaul.example/store/harbor-haul";
std::string MainMenu::moreGamesAddress = "https://harborhaul.example/store/more-games";

void MainMenu::describe(Describer<MainMenu>& d) {
    d.field("maincam", &MainMenu::maincam)
        .field("vehiclecam", &MainMenu::vehiclecam)
        .field("Loading", &MainMenu::Loading)
        .field("VehicleSelction", &MainMenu::VehicleSelction)
        .field("MainMenupanel", &MainMenu::MainMenupanel)
        .field("click", &MainMenu::click)
        .field("loadingbar", &MainMenu::loadingbar)
        .field("check", &MainMenu::check)
        .field("RateUsDialog", &MainMenu::RateUsDialog)
        .field("exitdialoge", &MainMenu::exitdialoge);
    d.operation("Play", &MainMenu::Play)
        .operation("ShowRateDialog", &MainMenu::ShowRateDialog)
        .operation("RateUsButton", &MainMenu::RateUsButton)
        .operation("RateUs", &MainMenu::RateUs)
        .operation("MoreAppsButton", &MainMenu::MoreAppsButton)
        .operation("Exit", &MainMenu::Exit)
        .operation("ExitDialogYesButton", &MainMenu::ExitDialogYesButton)
        .operation("ExitDialogNoButton", &MainMenu::ExitDialogNoButton)
        .operation("playClickSound", &MainMenu::playClickSound);
}

void MainMenu::Awake() {
    maincamera = Camera::main();
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
}

void MainMenu::OnEnable() {
    // The menu's pretend loadings wait on game time; a level left paused must not freeze them.
    Time::SetTimeScale(1.0f);
    // The default of 1 makes the first opening count as 1. With an interval of 3, openings 1 and 2
    // pass quietly and the third shows the prompt. A stored AlreadyRated of 1 overrides the
    // counter and hides the dialog; on openings in between, the dialog is not touched.
    const int n = PlayerPrefs::GetInt("ShowRateDialog", 1);
    const int r = PlayerPrefs::GetInt("AlreadyRated");
    if (r == 1) {
        menus::SetActive(*this, RateUsDialog, "RateUsDialog", false);
    } else if (r == 0 && n % kRatePromptEvery == 0) {
        menus::SetActive(*this, RateUsDialog, "RateUsDialog", true);
    }
    // A count at the top of the int range stays there rather than wrapping negative.
    PlayerPrefs::SetInt("ShowRateDialog", n == std::numeric_limits<int>::max() ? n : n + 1);
}

void MainMenu::Update() {
    // The key only opens the dialog; pressing it again does not close it, which is left to
    // ExitDialogNoButton.
    if (Input::GetKeyDown(Key::Escape)) menus::SetActive(*this, exitdialoge, "exitdialoge", true);
}

void MainMenu::Play() {
    playClickSound();
    // The swap sits in the closure so that the menu stays up until the helper runs it. The closure
    // captures a bare this and must not be run after the component is gone.
    LoadingPatterns::StartFrameSteppedSwitch(*this, check, Loading, loadingbar, kPlayLoadingSeconds, [this] {
        menus::SetActive(*this, maincam, "maincam", false);
        menus::SetActive(*this, vehiclecam, "vehiclecam", true);
        menus::SetActive(*this, VehicleSelction, "VehicleSelction", true);
        menus::SetActive(*this, MainMenupanel, "MainMenupanel", false);
    });
}

void MainMenu::ShowRateDialog() { menus::SetActive(*this, RateUsDialog, "RateUsDialog", true); }

void MainMenu::RateUsButton() {
    // The flag records the press, not an actual rating, and is set before the player leaves for
    // the store page.
    PlayerPrefs::SetInt("AlreadyRated", 1);
    playClickSound();
    Application::OpenURL(storePageAddress);
    menus::SetActive(*this, RateUsDialog, "RateUsDialog", false);
}

void MainMenu::RateUs() {
    // Sets the same flag as RateUsButton but leaves the dialog alone, so an open prompt stays up
    // until something hides it, such as the next OnEnable, which then reads 1.
    PlayerPrefs::SetInt("AlreadyRated", 1);
    playClickSound();
    Application::OpenURL(storePageAddress);
}

void MainMenu::MoreAppsButton() {
    playClickSound();
    Application::OpenURL(moreGamesAddress);
}

void MainMenu::Exit() {}

void MainMenu::ExitDialogYesButton() {
    playClickSound();
    Application::Quit();
}

void MainMenu::ExitDialogNoButton() {
    playClickSound();
    menus::SetActive(*this, exitdialoge, "exitdialoge", false);
}

void MainMenu::playClickSound() { AudioScript::PlayOnOwnSource(*this, click); }

}  // namespace hh
