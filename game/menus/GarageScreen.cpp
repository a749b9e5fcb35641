/*
 * Runs the garage from one index, activeObjectIdx, which the arrows change and the other steps
 * read. Each frame Update refreshes the money label, arrows, lock state and camera from that index
 * and from PlayerPrefs, so a purchase only has to write its flag and the new total. The price
 * label is the exception: ShowPrice redraws it on opening, browsing and buying. Next and Back both
 * hand their final panel changes to a callback that runs after the pause.
 */
#include "game/menus/GarageScreen.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/MenuComponents.h"
#include "game/menus/UiSoundPlayer.h"

namespace hh {

Ref<GarageScreen> GarageScreen::instance;

void GarageScreen::describe(Describer<GarageScreen>& d) {
    d.field("maincam", &GarageScreen::maincam)
        .field("vehicelcam", &GarageScreen::vehicelcam)
        .field("click", &GarageScreen::click)
        .field("SettingsClick", &GarageScreen::SettingsClick)
        .field("totalEarningTxt", &GarageScreen::totalEarningTxt)
        .field("vehiclepricetxt", &GarageScreen::vehiclepricetxt)
        .field("priceCaption", &GarageScreen::priceCaption)
        .field("unlockMessage", &GarageScreen::unlockMessage)
        .field("cameraOffset", &GarageScreen::cameraOffset)
        .field("lockedImage", &GarageScreen::lockedImage)
        .field("activeObjectIdx", &GarageScreen::activeObjectIdx)
        .field("rightButton", &GarageScreen::rightButton)
        .field("leftButton", &GarageScreen::leftButton)
        .field("vehicleList", &GarageScreen::vehicleList)
        .field("vehicles", &GarageScreen::vehicles)
        .field("vehicleprice", &GarageScreen::vehicleprice)
        .field("Vehicle2Price", &GarageScreen::Vehicle2Price)
        .field("Vehicle3Price", &GarageScreen::Vehicle3Price)
        .field("Vehicle4Price", &GarageScreen::Vehicle4Price)
        .field("Vehicle5Price", &GarageScreen::Vehicle5Price)
        .field("unlockDialog", &GarageScreen::unlockDialog)
        .field("insuficientCash", &GarageScreen::insuficientCash)
        .field("vehcicleselectionPanel", &GarageScreen::vehcicleselectionPanel)
        .field("vehicleSelectionScript", &GarageScreen::vehicleSelectionScript)
        .field("mainMenuPanel", &GarageScreen::mainMenuPanel)
        .field("mainMenuScript", &GarageScreen::mainMenuScript)
        .field("LevelSelectionScript", &GarageScreen::LevelSelectionScript)
        .field("LevelSelectionPanel", &GarageScreen::LevelSelectionPanel)
        .field("loading", &GarageScreen::loading)
        .field("loadingbar", &GarageScreen::loadingbar)
        .field("check", &GarageScreen::check)
        .field("buyBtn", &GarageScreen::buyBtn)
        .field("rewardedsucceded", &GarageScreen::rewardedsucceded)
        .field("rewardedfailed", &GarageScreen::rewardedfailed);
    d.operation("LeftFun", &GarageScreen::LeftFun)
        .operation("RightFun", &GarageScreen::RightFun)
        .operation("NextBtnFun", &GarageScreen::NextBtnFun)
        .operation("showDialogs", &GarageScreen::showDialogs)
        .operation("UnlockYesFun", &GarageScreen::UnlockYesFun)
        .operation("UnlockNoBtn", &GarageScreen::UnlockNoBtn)
        .operation("CashOKBtnFun", &GarageScreen::CashOKBtnFun)
        .operation("BackButtonFun", &GarageScreen::BackButtonFun)
        .operation("showAd", &GarageScreen::showAd)
        .operation("givereward", &GarageScreen::givereward)
        .operation("rewardedSuccessOkbtn", &GarageScreen::rewardedSuccessOkbtn)
        .operation("rewardedFailedOkbtn", &GarageScreen::rewardedFailedOkbtn);
}

// The key counts from 1 and the index from 0, so index 0 gives "Vehicle1" and index 4 gives
// "Vehicle5". setLocks and ShowPrice treat an empty result as a truck that needs no unlocking and
// test for it before reading the flag.
std::string GarageScreen::FlagKey(int index) {
    if (index < 0 || index >= kLockedVehicles) return "";
    return "Vehicle" + std::to_string(index + 1);
}

// Index 0 falls to -1: OnEnable marks that truck as owned, so it is not sold. Callers must test
// for a negative result before charging, since 0 is a valid price.
int GarageScreen::PriceField(int index) const {
    switch (index) {
        case 1:
            return Vehicle2Price;
        case 2:
            return Vehicle3Price;
        case 3:
            return Vehicle4Price;
        case 4:
            return Vehicle5Price;
        default:
            return -1;
    }
}

// An index out of range is corrected in the field itself, not just in the result, so code that
// runs after this call may use activeObjectIdx directly. With four trucks, an index of 4 becomes
// 0. Only an empty list gives -1, and callers then leave vehicleList alone.
int GarageScreen::SafeIndex() {
    const int count = static_cast<int>(vehicleList.size());
    if (count == 0) {
        menus::ReportMissing(*this, "vehicleList");
        return -1;
    }
    if (activeObjectIdx < 0 || activeObjectIdx >= count) {
        Log::Error(std::string(kTypeName) + ": activeObjectIdx " + std::to_string(activeObjectIdx) +
                   " is outside the " + std::to_string(count) + " garage vehicles; using vehicle 0");
        activeObjectIdx = 0;
    }
    return activeObjectIdx;
}

void GarageScreen::playClickSound() {
    UiSoundPlayer::PlayOnOwnSource(*this, click);
}
void GarageScreen::SettingsClickSound() {
    UiSoundPlayer::PlayOnOwnSource(*this, SettingsClick);
}

void GarageScreen::Awake() {
    instance = this;
    mainCamera = Camera::main();
}

// SafeIndex comes first so that, with trucks in the list, "texture" stores a corrected index.
// "Vehicle1" is written on every opening and must come before ShowPrice, which reads the flags to
// choose between OWNED and a price.
void GarageScreen::OnEnable() {
    const int i = SafeIndex();
    if (i >= 0) menus::SetActive(*this, vehicleList[i], "vehicleList[activeObjectIdx]", true);
    isLocked = false;
    PlayerPrefs::SetInt("Vehicle1", 1);
    PlayerPrefs::SetInt("texture", activeObjectIdx);
    if (i >= 0) ShowPrice();  // the first truck's tag says OWNED, not the scene's text
}

void GarageScreen::Update() {
    if (Text* t = totalEarningTxt.get())
        t->text = menus::MoneyText(PlayerPrefs::GetInt("TotalEarning"));
    else
        menus::ReportMissing(*this, "totalEarningTxt");
    if (SafeIndex() < 0) return;
    setLeftRightButtons(activeObjectIdx, 0, static_cast<int>(vehicleList.size()) - 1);
    setLocks();
    GlideCamera();
}

void GarageScreen::GlideCamera() {
    Camera* camera = mainCamera.get();
    GameObject* target = vehicleList[activeObjectIdx].get();
    if (!camera || !target) {
        menus::ReportMissing(
            *this, camera ? "vehicleList[activeObjectIdx]" : "mainCamera (the scene's main camera)");
        return;
    }
    Transform& cam = camera->transform();
    // The camera's forward is still last frame's here, because the rotation is copied further
    // down. cameraOffset is added in world axes, so it does not turn with the truck.
    const Vec3 goal = target->transform().position() + cam.forward() * -kGlideBack + cameraOffset;
    // Covers a share of the remaining distance: at 0.02 s per frame 5 * 0.02 = 0.1, a tenth, so
    // the glide slows as it nears the goal. The rotation below is not eased and matches the truck
    // at once.
    cam.SetPosition(Vec3::Lerp(cam.position(), goal, kGlideRate * Time::DeltaTime()));
    cam.SetRotation(target->transform().rotation());
}

// With three trucks the limits are 0 and 2: index 0 shows only the right arrow, 1 shows both and 2
// only the left.
void GarageScreen::setLeftRightButtons(int number, int min, int max) {
    if (number != min && number != max) {
        menus::SetActive(*this, rightButton, "rightButton", true);
        menus::SetActive(*this, leftButton, "leftButton", true);
    }
    if (number == min) {
        menus::SetActive(*this, leftButton, "leftButton", false);
        menus::SetActive(*this, rightButton, "rightButton", true);
    }
    if (number == max) {
        menus::SetActive(*this, rightButton, "rightButton", false);
        menus::SetActive(*this, leftButton, "leftButton", true);
    }
}

// Starts from unlocked and locks only when the truck has a flag key whose stored value is 0, so an
// index past the last key stays open. NextBtnFun relies on the isLocked left here by the latest
// frame.
void GarageScreen::setLocks() {
    menus::SetActive(*this, buyBtn, "buyBtn", false);
    menus::SetActive(*this, lockedImage, "lockedImage", false);
    isLocked = false;
    const std::string key = FlagKey(activeObjectIdx);
    if (!key.empty() && PlayerPrefs::GetInt(key) == 0) {
        menus::SetActive(*this, buyBtn, "buyBtn", true);
        menus::SetActive(*this, lockedImage, "lockedImage", true);
        isLocked = true;
    }
}

// n must already be a valid vehicleList index; LeftFun and RightFun wrap it first. The truck
// browsed away from is not switched off. vehicles may be shorter than vehicleList, and then only
// the companion is left out.
void GarageScreen::ShowVehicle(int n) {
    menus::SetActive(*this, vehicleList[n], "vehicleList", true);
    if (n < static_cast<int>(vehicles.size())) {
        menus::SetActive(*this, vehicles[n], "vehicles", true);
    } else {
        const std::string line =
            std::string(kTypeName) + ": vehicles has no companion for vehicle " + std::to_string(n);
        Log::WarningOnce(line, line);
    }
}

// Must run after any change to the index or the flags, since Update does not refresh this label.
// The shown number comes from vehicleprice, while unlockFunction charges PriceField, so a price
// change has to reach both.
void GarageScreen::ShowPrice() {
    Text* t = vehiclepricetxt.get();
    if (!t) {
        menus::ReportMissing(*this, "vehiclepricetxt");
        return;
    }
    if (activeObjectIdx >= static_cast<int>(vehicleprice.size())) {
        const std::string line = std::string(kTypeName) + ": vehicleprice has no price for vehicle " +
                                 std::to_string(activeObjectIdx) + "; the price label keeps its text";
        Log::WarningOnce(line, line);
        return;
    }
    // An owned truck has no price to show (a "PRICE 0$" read as a free truck to buy).
    const std::string key = FlagKey(activeObjectIdx);
    const bool owned = key.empty() || PlayerPrefs::GetInt(key) != 0;
    t->text = owned ? "OWNED" : menus::MoneyText(vehicleprice[activeObjectIdx]);
    if (GameObject* caption = priceCaption.get()) caption->SetActive(!owned);
}

void GarageScreen::LeftFun() {
    SettingsClickSound();
    if (SafeIndex() < 0) return;
    --activeObjectIdx;
    if (activeObjectIdx < 0) activeObjectIdx = static_cast<int>(vehicleList.size()) - 1;
    ShowVehicle(activeObjectIdx);
    ShowPrice();
}

void GarageScreen::RightFun() {
    Log::Info(std::to_string(activeObjectIdx));
    SettingsClickSound();
    if (SafeIndex() < 0) return;
    ++activeObjectIdx;
    if (activeObjectIdx >= static_cast<int>(vehicleList.size())) activeObjectIdx = 0;
    ShowVehicle(activeObjectIdx);
    ShowPrice();
}

void GarageScreen::NextBtnFun() {
    playClickSound();
    if (isLocked) {
        showDialogs();
        return;
    }
    const int i = SafeIndex();
    if (i >= 0) menus::SetActive(*this, vehicleList[i], "vehicleList[activeObjectIdx]", false);
    menus::SetActive(*this, LevelSelectionScript, "LevelSelectionScript", true);
    menus::SetActive(*this, LevelSelectionPanel, "LevelSelectionPanel", true);
    // waitforNext11: the choice is stored only once the pause is over.
    LoadingPatterns::StartFrameSteppedSwitch(*this, check, loading, loadingbar, kPauseSeconds, [this] {
        // "Vehicle" counts from 1 and "texture" from 0, so the third truck stores 3 and 2. The
        // index is read when the callback runs, not when Next was clicked.
        PlayerPrefs::SetInt("Vehicle", activeObjectIdx + 1);
        PlayerPrefs::SetInt("texture", activeObjectIdx);
        menus::SetActive(*this, vehicleSelectionScript, "vehicleSelectionScript", false);
        menus::SetActive(*this, vehcicleselectionPanel, "vehcicleselectionPanel", false);
    });
}

void GarageScreen::showDialogs() {
    const int i = activeObjectIdx;
    const int price = PriceField(i);
    const std::string key = FlagKey(i);
    // The price test comes first and also ensures that key is not empty, since PriceField gives a
    // price only for indexes 1 to 4. At a price of 500, a total of 500 opens the unlock question
    // and 499 the not-enough-money dialog.
    if (price >= 0 && PlayerPrefs::GetInt("TotalEarning") >= price && PlayerPrefs::GetInt(key) == 0) {
        if (Text* t = unlockMessage.get())
            t->text = menus::UnlockQuestion(price, PlayerPrefs::GetInt("TotalEarning"));
        menus::SetActive(*this, unlockDialog, "unlockDialog", true);
    } else {
        menus::SetActive(*this, insuficientCash, "insuficientCash", true);
    }
}

void GarageScreen::unlockFunction() {
    const int price = PriceField(activeObjectIdx);
    const int total = PlayerPrefs::GetInt("TotalEarning");
    // Checks the money again at the moment of paying, so the total cannot drop below zero: 800 at
    // a price of 500 leaves 300, while 400 changes nothing.
    if (price < 0 || total < price) return;
    PlayerPrefs::SetInt("TotalEarning", total - price);
    PlayerPrefs::SetInt(FlagKey(activeObjectIdx), 1);
}

// The label is redrawn last because it reads the flag that unlockFunction writes. The lock image,
// the buy button and isLocked follow on the next Update through setLocks.
void GarageScreen::UnlockYesFun() {
    playClickSound();
    unlockFunction();
    menus::SetActive(*this, unlockDialog, "unlockDialog", false);
    ShowPrice();  // now OWNED
}

void GarageScreen::UnlockNoBtn() {
    playClickSound();
    menus::SetActive(*this, unlockDialog, "unlockDialog", false);
}

void GarageScreen::CashOKBtnFun() {
    playClickSound();
    menus::SetActive(*this, insuficientCash, "insuficientCash", false);
}

void GarageScreen::BackButtonFun() {
    playClickSound();
    // waitforback: the menu is shown in this scene while the fresh "Main Menu" loads behind it.
    LoadingPatterns::StartFrameSteppedSwitch(*this, check, loading, loadingbar, kPauseSeconds, [this] {
        SceneManager::LoadSceneAsync("Main Menu");
        // The menu camera goes on before the garage camera goes off, so the swap has no moment
        // without either.
        menus::SetActive(*this, maincam, "maincam", true);
        menus::SetActive(*this, vehicelcam, "vehicelcam", false);
        menus::SetActive(*this, vehcicleselectionPanel, "vehcicleselectionPanel", false);
        menus::SetActive(*this, mainMenuScript, "mainMenuScript", true);
        menus::SetActive(*this, vehicleSelectionScript, "vehicleSelectionScript", false);
        menus::SetActive(*this, mainMenuPanel, "mainMenuPanel", true);
    });
}

void GarageScreen::showAd() {
    playClickSound();
}

void GarageScreen::givereward() {
    const int total = PlayerPrefs::GetInt("TotalEarning");
    // The limit is tested before adding, because signed overflow is undefined in C++. A total
    // above 2147483597 stays as it is instead of gaining 50.
    PlayerPrefs::SetInt("TotalEarning", total > std::numeric_limits<int>::max() - 50 ? total : total + 50);
}

void GarageScreen::rewardedSuccessOkbtn() {
    playClickSound();
    menus::SetActive(*this, rewardedsucceded, "rewardedsucceded", false);
}

void GarageScreen::rewardedFailedOkbtn() {
    playClickSound();
    menus::SetActive(*this, rewardedfailed, "rewardedfailed", false);
}

}  // namespace hh
