/*
 * Handles the main menu's buttons, its rating prompt and its exit dialog, with clicks going
 * through UiSoundPlayer. Each enable advances a stored opening counter, and the counter together
 * with the rated flag settles whether the prompt appears. The handlers mostly click first and then
 * act; the rating handlers save their flag before either. Play does not change panels itself but
 * leaves that to a closure given to the loading helper.
 */
#include "game/menus/MainMenuButtons.h"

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
#include "game/menus/MenuComponents.h"
#include "game/menus/UiSoundPlayer.h"

namespace hh {

// These are shared by all instances and can be reassigned at run time; a handler uses whatever
// value is current when it is pressed.
std::string MainMenuButtons::storePageAddress = "https://harborhaul.example/store/harbor-haul";
std::string MainMenuButtons::moreGamesAddress = "https://harborhaul.example/store/more-games";

void MainMenuButtons::describe(Describer<MainMenuButtons>& d) {
    d.field("maincam", &MainMenuButtons::maincam)
        .field("vehiclecam", &MainMenuButtons::vehiclecam)
        .field("Loading", &MainMenuButtons::Loading)
        .field("VehicleSelction", &MainMenuButtons::VehicleSelction)
        .field("MainMenupanel", &MainMenuButtons::MainMenupanel)
        .field("click", &MainMenuButtons::click)
        .field("loadingbar", &MainMenuButtons::loadingbar)
        .field("check", &MainMenuButtons::check)
        .field("RateUsDialog", &MainMenuButtons::RateUsDialog)
        .field("exitdialoge", &MainMenuButtons::exitdialoge);
    d.operation("Play", &MainMenuButtons::Play)
        .operation("ShowRateDialog", &MainMenuButtons::ShowRateDialog)
        .operation("RateUsButton", &MainMenuButtons::RateUsButton)
        .operation("RateUs", &MainMenuButtons::RateUs)
        .operation("MoreAppsButton", &MainMenuButtons::MoreAppsButton)
        .operation("Exit", &MainMenuButtons::Exit)
        .operation("ExitDialogYesButton", &MainMenuButtons::ExitDialogYesButton)
        .operation("ExitDialogNoButton", &MainMenuButtons::ExitDialogNoButton)
        .operation("playClickSound", &MainMenuButtons::playClickSound);
}

void MainMenuButtons::Awake() {
    maincamera = Camera::main();
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
}

void MainMenuButtons::OnEnable() {
    // The menu's pretend loadings wait on game time; a level left paused must not freeze them.
    Time::SetTimeScale(1.0f);
    // The value read is the number of this opening, since the increment is saved only at the end.
    // Starting from 1, prompts fall on openings 3, 6 and 9. A counter held at the top of the int
    // range leaves remainder 1 when divided by 3, so it no longer triggers the prompt.
    const int n = PlayerPrefs::GetInt("ShowRateDialog", 1);
    const int r = PlayerPrefs::GetInt("AlreadyRated");
    // The rated case comes first and actively hides the dialog, which also clears a prompt that
    // RateUs left open. The counter still advances for players who have rated.
    if (r == 1) {
        menus::SetActive(*this, RateUsDialog, "RateUsDialog", false);
    } else if (r == 0 && n % kRatePromptEvery == 0) {
        menus::SetActive(*this, RateUsDialog, "RateUsDialog", true);
    }
    // A count at the top of the int range stays there rather than wrapping negative.
    PlayerPrefs::SetInt("ShowRateDialog", n == std::numeric_limits<int>::max() ? n : n + 1);
}

void MainMenuButtons::Update() {
    // GetKeyDown is polled each Update, and the branch sets the dialog active rather than toggling
    // it, so repeated presses leave it open.
    if (Input::GetKeyDown(Key::Escape)) menus::SetActive(*this, exitdialoge, "exitdialoge", true);
}

void MainMenuButtons::Play() {
    playClickSound();
    // The component passes its own check flag and bar to the helper. The closure turns the menu
    // camera off before the vehicle camera on, and hides the menu panel only after the vehicle
    // panel is active. It captures this unprotected, so the component has to be alive when it
    // runs.
    LoadingPatterns::StartFrameSteppedSwitch(*this, check, Loading, loadingbar, kPlayLoadingSeconds, [this] {
        menus::SetActive(*this, maincam, "maincam", false);
        menus::SetActive(*this, vehiclecam, "vehiclecam", true);
        menus::SetActive(*this, VehicleSelction, "VehicleSelction", true);
        menus::SetActive(*this, MainMenupanel, "MainMenupanel", false);
    });
}

void MainMenuButtons::ShowRateDialog() {
    menus::SetActive(*this, RateUsDialog, "RateUsDialog", true);
}

void MainMenuButtons::RateUsButton() {
    // Saved before the store page opens, so the choice is already recorded when the player leaves.
    // Pressing counts as having rated; nothing here learns what happened on the page.
    PlayerPrefs::SetInt("AlreadyRated", 1);
    playClickSound();
    Application::OpenURL(storePageAddress);
    menus::SetActive(*this, RateUsDialog, "RateUsDialog", false);
}

void MainMenuButtons::RateUs() {
    // Differs from RateUsButton only in not closing RateUsDialog, which suits a rate button placed
    // outside the prompt.
    PlayerPrefs::SetInt("AlreadyRated", 1);
    playClickSound();
    Application::OpenURL(storePageAddress);
}

void MainMenuButtons::MoreAppsButton() {
    playClickSound();
    Application::OpenURL(moreGamesAddress);
}

void MainMenuButtons::Exit() {}

void MainMenuButtons::ExitDialogYesButton() {
    playClickSound();
    Application::Quit();
}

void MainMenuButtons::ExitDialogNoButton() {
    playClickSound();
    menus::SetActive(*this, exitdialoge, "exitdialoge", false);
}

void MainMenuButtons::playClickSound() {
    // The clip belongs to this component, so changing click affects every handler here that calls
    // this method.
    UiSoundPlayer::PlayOnOwnSource(*this, click);
}

}  // namespace hh
