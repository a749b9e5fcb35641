// The main menu's two components: the rating prompt rule, the exit dialog on the back key, the 4-second play
// loading into the garage, the first-play flag, the camera switch and the tweened play loading.
#include "tests/game/menus/MenuTestSupport.h"

#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/MainMenuScreen.h"

namespace hh::test {
namespace {

// Drives two main menu components through a headless runtime, each with its own fixture. Both
// fixtures build the scene objects by hand, wire them into the component's public fields and keep
// the panel inactive, so a test decides when the menu opens. From there a test calls button
// handlers or taps a key, steps frames, and reads back active flags, stored values, click counts
// and the bar. Application state is shared between tests, so each fixture resets it at both ends.
class MainMenuButtonsTest : public MenuTest {
  protected:
    MainMenuButtonsTest() {
        Application::Reset();
        // Records each address in place of opening it, and returns true to report success to the
        // menu.
        Application::SetUrlOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        MakeSoundPlayer();
        menuCam = Make("MenuCamera");
        garageCam = Make("GarageCamera", nullptr, false);
        loading = Make("Loading", nullptr, false);
        // The maximum lies far above the roughly 240 steps that four seconds of frames add, so the
        // bar's value can serve as a frame count without being clamped.
        bar = MakeSlider("Bar", 1000.0f, loading);
        garage = Make("Garage", nullptr, false);
        prompt = Make("RatePrompt", nullptr, false);
        exitDialog = Make("ExitDialog", nullptr, false);
        // Inactive from the start, so the menu does not go through an opening before the
        // references below are set.
        panel = Make("MainMenu", nullptr, false);
        AddQuietSource(*panel);
        menu = panel->AddComponent<MainMenuButtons>();
        menu->maincam = menuCam;
        menu->vehiclecam = garageCam;
        menu->Loading = loading;
        menu->VehicleSelction = garage;
        menu->MainMenupanel = panel;
        menu->click = AudioClips::Get("click");
        menu->loadingbar = bar;
        menu->RateUsDialog = prompt;
        menu->exitdialoge = exitDialog;
    }
    // The address opener captures this fixture, so it must not stay installed once the fixture is
    // gone.
    ~MainMenuButtonsTest() override { Application::Reset(); }

    // One opening of the menu with the prompt as a freshly loaded scene has it (hidden).
    bool OpenFresh() {
        // The menu leaves the prompt alone between multiples of 3, so one still showing from an
        // earlier opening would be read as shown again.
        prompt->SetActive(false);
        panel->SetActive(true);
        const bool shown = prompt->activeSelf();
        panel->SetActive(false);
        return shown;
    }

    std::vector<std::string> opened;
    GameObject *menuCam, *garageCam, *loading, *garage, *prompt, *exitDialog, *panel;
    Slider* bar;
    MainMenuButtons* menu;
};

TEST_F(MainMenuButtonsTest, PromptOnEveryThirdOpeningUntilARateButton) {
    std::vector<bool> shown;
    std::vector<int> stored;
    for (int i = 0; i < 7; ++i) {
        shown.push_back(OpenFresh());
        stored.push_back(store.GetInt("ShowRateDialog"));
    }
    // The counter starts at 1 and is tested before it is raised: the third opening finds 3, shows
    // the prompt and stores 4, and the sixth finds 6 and stores 7.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, true, false}));
    EXPECT_EQ(stored, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));

    // Between multiples of 3 the prompt keeps the state it has.
    prompt->SetActive(true);
    // This opening finds 8 in the counter, which is no multiple of 3, so the prompt set active by
    // hand stays up.
    panel->SetActive(true);
    EXPECT_TRUE(prompt->activeSelf());
    menu->RateUsButton();
    EXPECT_EQ(store.GetInt("AlreadyRated"), 1);
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(opened, (std::vector<std::string>{MainMenuButtons::storePageAddress}));
    panel->SetActive(false);

    // Rated: the prompt is hidden at every opening, whatever the scene shows, the 9th included.
    for (int i = 0; i < 4; ++i) {
        prompt->SetActive(true);
        panel->SetActive(true);
        EXPECT_FALSE(prompt->activeSelf()) << "opening " << 10 + i;
        panel->SetActive(false);
    }
    // Rating stops the prompt but not the counter: 7 + 1 + 4 openings from a start of 1 give 13.
    EXPECT_EQ(store.GetInt("ShowRateDialog"), 13);
}

TEST_F(MainMenuButtonsTest, TheOtherRateButtonAndTheLinks) {
    panel->SetActive(true);
    menu->RateUs();
    EXPECT_EQ(store.GetInt("AlreadyRated"), 1);
    menu->MoreAppsButton();
    EXPECT_EQ(opened, (std::vector<std::string>{MainMenuButtons::storePageAddress,
                                                MainMenuButtons::moreGamesAddress}));
    EXPECT_EQ(Clicks("click"), 2u);
}

TEST_F(MainMenuButtonsTest, OpeningSetsTheTimeScaleBackToOne) {
    Time::SetTimeScale(0.0f);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(MainMenuButtonsTest, BackKeyShowsTheExitDialogAndNoHidesIt) {
    panel->SetActive(true);
    h.Frame();
    EXPECT_FALSE(exitDialog->activeSelf());
    Tap(Key::Escape);
    EXPECT_TRUE(exitDialog->activeSelf());
    menu->ExitDialogNoButton();
    EXPECT_FALSE(exitDialog->activeSelf());
    EXPECT_FALSE(Application::QuitRequested());
    // The handler works without the dialog being up, since No has just hidden it. Quitting is only
    // a recorded request here, so the test can go on and read it.
    menu->ExitDialogYesButton();
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(MainMenuButtonsTest, PlayFillsTheBarEveryFrameForFourSecondsThenOpensTheGarage) {
    panel->SetActive(true);
    h.Frame();
    menu->Play();
    EXPECT_TRUE(menu->check);
    EXPECT_TRUE(loading->activeSelf());
    h.Frames(60);
    EXPECT_NEAR(bar->value(), 61.0f, 1.0f);  // one a frame, the pressing frame's included
    EXPECT_TRUE(menuCam->activeSelf());
    // With 60 frames as one second, this reaches 3.9 s, just short of the switch; the 0.2 s below
    // carries it to 4.1 s.
    h.Seconds(2.9);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(garage->activeSelf());
    h.Seconds(0.2);
    EXPECT_FALSE(menuCam->activeSelf());
    EXPECT_TRUE(garageCam->activeSelf());
    EXPECT_TRUE(garage->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    // The bar and the flag go back to their starting state along with the switch, so a later Play
    // fills from zero again.
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
    EXPECT_FALSE(menu->check);
}

TEST_F(MainMenuButtonsTest, MissingSceneReferencesCostOneLineAndTheCountStillMoves) {
    LogCapture log;
    // Only the menu's reference is cleared; OpenFresh works on the fixture's own pointer. Three
    // openings include the one that would show the prompt, and the counter still goes from 1 to 4
    // with a single log line for all of them.
    menu->RateUsDialog = nullptr;
    for (int i = 0; i < 3; ++i) OpenFresh();
    EXPECT_EQ(store.GetInt("ShowRateDialog"), 4);
    EXPECT_EQ(log.Count("RateUsDialog is not set"), 1u);
}

// ------------------------------------------------------------------------------------------ MainMenuScreen

class MainMenuScreenTest : public MenuTest {
  protected:
    MainMenuScreenTest() {
        Application::Reset();
        MakeSoundPlayer();
        // The cameras start the opposite way round from an open menu, so opening the panel has to
        // change both for the camera test to pass.
        menuCam = Make("MenuCamera", nullptr, false);
        garageCam = Make("GarageCamera");
        loading = Make("Loading", nullptr, false);
        bar = MakeSlider("Bar", 100.0f, loading);
        next = Make("CarSelection", nullptr, false);
        exitDialog = Make("ExitDialog", nullptr, false);
        panel = Make("MainMenu", nullptr, false);
        script = panel->AddComponent<MainMenuScreen>();
        script->mainCam = menuCam;
        script->vehicleCam = garageCam;
        script->MainMenuPanel = panel;
        script->nextPanel = next;
        script->loading = loading;
        script->exitDialogue = exitDialog;
        script->loadingbar = bar;
        // A load time of 1.5 s puts the middle of the tween at 0.75 s, where a bar with a maximum
        // of 100 should read about 50.
        script->timeToLoad = 1.5f;
    }
    ~MainMenuScreenTest() override { Application::Reset(); }

    GameObject *menuCam, *garageCam, *loading, *next, *exitDialog, *panel;
    Slider* bar;
    MainMenuScreen* script;
};

TEST_F(MainMenuScreenTest, FirstPlayIsSetOnceAndNeverChanges) {
    EXPECT_FALSE(store.HasKey("FirstPlay"));
    panel->SetActive(true);
    EXPECT_EQ(store.GetInt("FirstPlay"), 1);
    // 7 is a value the menu would not write itself, so an overwrite by the second panel would
    // show. That panel has no references set, and the flag check must do without them.
    store.SetInt("FirstPlay", 7);  // whatever it holds, a later panel leaves it
    GameObject* again = Make("MainMenu2", nullptr, false);
    again->AddComponent<MainMenuScreen>();
    again->SetActive(true);
    EXPECT_EQ(store.GetInt("FirstPlay"), 7);
}

TEST_F(MainMenuScreenTest, MenuCameraWhileThePanelIsUp) {
    panel->SetActive(true);
    EXPECT_TRUE(menuCam->activeSelf());
    EXPECT_FALSE(garageCam->activeSelf());
    // Closing the panel is enough to swap the cameras back; no button is involved.
    panel->SetActive(false);
    EXPECT_FALSE(menuCam->activeSelf());
    EXPECT_TRUE(garageCam->activeSelf());
}

TEST_F(MainMenuScreenTest, PlayGoesOnWithoutAnAdsManagerBehindATweenedBar) {
    LogCapture log;
    Time::SetTimeScale(0.0f);  // as a level left paused would leave it
    panel->SetActive(true);
    h.Frame();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);  // the panel's first frame
    script->PlayButton();
    EXPECT_TRUE(log.Contains("Cannot Find Gameobject with script Attached"));
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_EQ(Clicks("click"), 1u);
    h.Seconds(0.75);
    EXPECT_NEAR(bar->value(), 50.0f, 2.0f);
    // The slider holds whole numbers only, so the tween's in-between values must arrive rounded.
    EXPECT_EQ(bar->value(), std::round(bar->value()));
    EXPECT_FALSE(next->activeSelf());
    // Brings the total to 1.55 s, just past the load time, so the next panel must be up by now.
    h.Seconds(0.8);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(garageCam->activeSelf());  // through the panel's own disabling
    // The tween leaves the bar at its maximum, while the other menu sets its bar back to 0.
    EXPECT_FLOAT_EQ(bar->value(), 100.0f);
}

TEST_F(MainMenuScreenTest, BackKeyOpensTheExitDialogWithAClick) {
    panel->SetActive(true);
    h.Frame();
    // Unlike the other menu, this one plays its click through the shared sound player, as the
    // panel has no audio source of its own.
    Tap(Key::Escape);
    EXPECT_TRUE(exitDialog->activeSelf());
    EXPECT_EQ(Clicks("click"), 1u);
    script->NoButton();
    EXPECT_FALSE(exitDialog->activeSelf());
    script->YesButton();
    EXPECT_TRUE(Application::QuitRequested());
}

}  // namespace
}  // namespace hh::test
