#pragma once
// The main menu panel's own component: the first-play flag, the top-right banner, the menu camera while the
// panel is up (the vehicle camera while it is not), the exit dialog (also on the back key), the privacy
// dialog and a Play button that shows an interstitial and moves on behind a tweened loading bar.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Slider;

class MainMenuScreen : public Component {
    HH_COMPONENT_AS(MainMenuScreen, "MainMenuScript")
  public:
    Ref<GameObject> mainCam;
    Ref<GameObject> vehicleCam;
    Ref<GameObject> MainMenuPanel;
    Ref<GameObject> nextPanel;
    Ref<GameObject> loading;
    Ref<GameObject> exitDialogue;
    Ref<Slider> loadingbar;
    float timeToLoad = 1.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void Exitbtn();
    void YesButton();
    void NoButton();
    void OpenPrivacyPolicy();
    void PlayButton();
    void DoLoadingAnimation(GameObject* objectToActivate);
    void OpenURL(std::string url);

    static void describe(Describer<MainMenuScreen>& d);
};

}  // namespace hh
