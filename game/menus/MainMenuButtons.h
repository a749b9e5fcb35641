#pragma once
// The main menu's buttons: Play (a 4-second pretend loading, then the garage), the rating prompt offered on
// every third opening of the menu until the player rates, rate and more-games links, and the exit dialog
// (also on the back key).
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Camera;
class Slider;

class MainMenuButtons : public Component {
    HH_COMPONENT_AS(MainMenuButtons, "MainMenu")
  public:
    static constexpr float kPlayLoadingSeconds = 4.0f;
    static constexpr int kRatePromptEvery = 3;

    // Settings: the game's store page and the store's listing of the maker's other games.
    static std::string storePageAddress;
    static std::string moreGamesAddress;

    Ref<GameObject> maincam;  // the menu camera
    Ref<GameObject> vehiclecam;
    Ref<GameObject> Loading;
    Ref<GameObject> VehicleSelction;  // the garage panel Play opens
    Ref<GameObject> MainMenupanel;
    AudioClip click;
    Ref<Slider> loadingbar;
    bool check = false;  // set while the loading bar rises
    Ref<GameObject> RateUsDialog;
    Ref<GameObject> exitdialoge;  // the exit dialog
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void Play();
    void ShowRateDialog();
    void RateUsButton();
    void RateUs();
    void MoreAppsButton();
    void Exit();
    void ExitDialogYesButton();
    void ExitDialogNoButton();
    void playClickSound();

    static void describe(Describer<MainMenuButtons>& d);

  private:
    Ref<Camera> maincamera;
};

}  // namespace hh
