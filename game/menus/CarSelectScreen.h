#pragma once
// The car selection screen: one car at a time with four stat bars, arrows to browse, a car bought with the
// banked total or unlocked by three rewarded videos, and Next to the level screen with the chosen car.
//
// `vehicleIndex` is the car the level will put under the player: it outlives scene loads (the level scene
// reads it when it starts) and goes back to 0 each time this screen opens.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Slider;
class Text;

class CarSelectScreen : public Component {
    HH_COMPONENT_AS(CarSelectScreen, "CarSelectionScript")
  public:
    // Videos watched toward a car that unlock it.
    static constexpr int kAdsToUnlock = 3;

    // 0-based index of the selected car, shared with the level scene.
    static int vehicleIndex;

    Ref<GameObject> mainMenu;
    Ref<GameObject> levelSelection;
    Ref<GameObject> loadingPanel;
    Ref<Slider> loadingBar;
    float timeToLoad = 1.0f;
    Ref<GameObject> price;
    Ref<GameObject> lockedImage;
    Ref<GameObject> buyButton;
    Ref<GameObject> insufficientCashPanel;
    Ref<GameObject> unlockPanel;
    Ref<GameObject> leftArrow;
    Ref<GameObject> rightArrow;
    Ref<GameObject> unlockCarOnAds;
    Ref<Text> unlockCaronAdsText;
    Ref<GameObject> showAdsDialogue;
    std::vector<Ref<GameObject>> Cars;
    Ref<Slider> speedBar;
    Ref<Slider> accelerationBar;
    Ref<Slider> brakesBar;
    Ref<Slider> gripBar;
    std::vector<int> prices;
    Ref<Text> Earning;
    Ref<Text> Cash;
    Ref<Text> unlockMessage;  // the unlock dialog's message: it names the price and the banked total

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void LeftButtonFun();
    void RightButtonFun();
    void Next();
    void Yes();
    void NO();
    void BuyButton();
    void OK();
    void Back();
    void ShowAdsDialogueButton();
    void ShowRewardedAd();
    void OpenURL(std::string url);
    void DoLoadingAnimation(GameObject* objectToActivate);

    // "car" + index, and "car" + index + "adsShown".
    static std::string CarKey(int index);
    static std::string AdsShownKey(int index);

    static void describe(Describer<CarSelectScreen>& d);

  private:
    // The reward handler, listening to the ads manager while the screen is up: one more video toward the
    // selected car.
    void UnlockCaronRewardedAdComplete();
    void CheckLocks();
    void SpecsChecker();
    void Deactivateall();
    // WaitForLoading: the bar drops to 0, the pause passes, then the given object replaces this screen.
    void WaitForLoading(const Ref<GameObject>& objectToActivate, bool showOverlay);
    void ShowCar(int index);
    // vehicleIndex when it names a car of `Cars`; otherwise one logged line and 0.
    int SafeIndex(const char* where);
    int PriceOf(int index, const char* where) const;

    Ref<Component> rewardSource_;  // the ads manager we listen to while enabled
    int rewardListener_ = 0;       // id of our listener on its reward event, 0 when none
};

}  // namespace hh
