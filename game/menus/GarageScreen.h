#pragma once
// The garage: the player's trucks stand in the shed and the garage camera glides to the selected one every
// frame. Arrows browse, a locked truck shows its lock and buy button and is bought with "TotalEarning"; Next
// shows the next screen and, after a one-second pause, stores the choice under "Vehicle" and hides the
// garage; Back returns to the main menu and reloads the "Main Menu" scene.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;
class Camera;
class Slider;
class Text;

class GarageScreen : public Component {
    HH_COMPONENT_AS(GarageScreen, "VehicleSelection")
  public:
    static constexpr float kPauseSeconds = 1.0f;
    static constexpr float kGlideRate = 5.0f;
    static constexpr float kGlideBack = 0.4f;  // the camera stays this far behind its goal along its view
    static constexpr int kLockedVehicles = 5;  // indexes 0..4 have flag keys "Vehicle1".."Vehicle5"

    static Ref<GarageScreen> instance;

    Ref<GameObject> maincam;     // the menu camera
    Ref<GameObject> vehicelcam;  // the garage camera
    AudioClip click;
    AudioClip SettingsClick;
    Ref<Text> totalEarningTxt;
    Ref<Text> vehiclepricetxt;
    Ref<GameObject> priceCaption;  // "PRICE" beside the price; hidden with "OWNED"
    Ref<Text> unlockMessage;       // the unlock dialog's message: it names the price and the banked total
    Vec3 cameraOffset;
    Ref<GameObject> lockedImage;
    int activeObjectIdx = 0;
    Ref<GameObject> rightButton;
    Ref<GameObject> leftButton;
    std::vector<Ref<GameObject>> vehicleList;
    std::vector<Ref<GameObject>> vehicles;
    std::vector<int> vehicleprice;
    int Vehicle2Price = 0;
    int Vehicle3Price = 0;
    int Vehicle4Price = 0;
    int Vehicle5Price = 0;
    Ref<GameObject> unlockDialog;
    Ref<GameObject> insuficientCash;  // the not-enough-money dialog
    Ref<GameObject> vehcicleselectionPanel;
    Ref<GameObject> vehicleSelectionScript;
    Ref<GameObject> mainMenuPanel;
    Ref<GameObject> mainMenuScript;
    Ref<GameObject> LevelSelectionScript;
    Ref<GameObject> LevelSelectionPanel;
    Ref<GameObject> loading;
    Ref<Slider> loadingbar;
    bool check = false;  // set while the loading bar rises
    Ref<GameObject> buyBtn;
    Ref<GameObject> rewardedsucceded;
    Ref<GameObject> rewardedfailed;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void LeftFun();
    void RightFun();
    void NextBtnFun();
    void showDialogs();
    void UnlockYesFun();
    void UnlockNoBtn();
    void CashOKBtnFun();
    void BackButtonFun();
    void showAd();
    void givereward();
    void rewardedSuccessOkbtn();
    void rewardedFailedOkbtn();
    void playClickSound();
    void SettingsClickSound();

    bool locked() const { return isLocked; }
    // "Vehicle1".."Vehicle5" for indexes 0..4, "" for indexes without a lock.
    static std::string FlagKey(int index);

    static void describe(Describer<GarageScreen>& d);

  private:
    void setLeftRightButtons(int number, int min, int max);
    void setLocks();
    void unlockFunction();
    // The price charged for index 1..4, or -1 for indexes that are not bought.
    int PriceField(int index) const;
    void ShowVehicle(int n);
    void ShowPrice();
    void GlideCamera();
    // activeObjectIdx when it names a vehicle; otherwise one logged line and 0.
    int SafeIndex();

    Ref<Camera> mainCamera;
    bool isLocked = false;
};

}  // namespace hh
