/*
 * Runs the garage screen: the player pages through vehicles, buys locked ones with stored earnings
 * and goes on to the level selection. The arrow operations move activeObjectIdx and show the new
 * vehicle and its price; Update then sets the arrows, the lock and the camera from that index each
 * frame. Ownership, earnings and the choice live in PlayerPrefs, so a purchase shows through the
 * next setLocks without a further call. SafeIndex has to run before the index is used on
 * vehicleList. Next and Back finish their work in a callback after a pause.
 */
#include "game/menus/VehicleSelection.h"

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
#include "game/menus/AudioScript.h"
#include "game/menus/MenuComponents.h"

namespace hh {

Ref<VehicleSelection> VehicleSelection::instance;

void VehicleSelection::describe(Describer<VehicleSelection>& d) {
    d.field("maincam", &VehicleSelection::maincam)
        .field("vehicelcam", &VehicleSelection::vehicelcam)
        .field("click", &VehicleSelection::click)
        .field("SettingsClick", &VehicleSelection::SettingsClick)
        .field("totalEarningTxt", &VehicleSelection::totalEarningTxt)
        .field("vehiclepricetxt", &VehicleSelection::vehiclepricetxt)
        .field("cameraOffset", &VehicleSelection::cameraOffset)
        .field("lockedImage", &VehicleSelection::lockedImage)
        .field("activeObjectIdx", &VehicleSelection::activeObjectIdx)
        .field("rightButton", &VehicleSelection::rightButton)
        .field("leftButton", &VehicleSelection::leftButton)
        .field("vehicleList", &VehicleSelection::vehicleList)
        .field("vehicles", &VehicleSelection::vehicles)
        .field("vehicleprice", &VehicleSelection::vehicleprice)
        .field("Vehicle2Price", &VehicleSelection::Vehicle2Price)
        .field("Vehicle3Price", &VehicleSelection::Vehicle3Price)
        .field("Vehicle4Price", &VehicleSelection::Vehicle4Price)
        .field("Vehicle5Price", &VehicleSelection::Vehicle5Price)
        .field("unlockDialog", &VehicleSelection::unlockDialog)
        .field("insuficientCash", &VehicleSelection::insuficientCash)
        .field("vehcicleselectionPanel", &VehicleSelection::vehcicleselectionPanel)
        .field("vehicleSelectionScript", &VehicleSelection::vehicleSelectionScript)
        .field("mainMenuPanel", &VehicleSelection::mainMenuPanel)
        .field("mainMenuScript", &VehicleSelection::mainMenuScript)
        .field("LevelSelectionScript", &VehicleSelection::LevelSelectionScript)
        .field("LevelSelectionPanel", &VehicleSelection::LevelSelectionPanel)
        .field("loading", &VehicleSelection::loading)
        .field("loadingbar", &VehicleSelection::loadingbar)
        .field("check", &VehicleSelection::check)
        .field("buyBtn", &VehicleSelection::buyBtn)
        .field("rewardedsucceded", &VehicleSelection::rewardedsucceded)
        .field("rewardedfailed", &VehicleSelection::rewardedfailed);
    d.operation("LeftFun", &VehicleSelection::LeftFun)
        .operation("RightFun", &VehicleSelection::RightFun)
        .operation("NextBtnFun", &VehicleSelection::NextBtnFun)
        .operation("showDialogs", &VehicleSelection::showDialogs)
        .operation("UnlockYesFun", &VehicleSelection::UnlockYesFun)
        .operation("UnlockNoBtn", &VehicleSelection::UnlockNoBtn)
        .operation("CashOKBtnFun", &VehicleSelection::CashOKBtnFun)
        .operation("BackButtonFun", &VehicleSelection::BackButtonFun)
        .operation("showAd", &VehicleSelection::showAd)
        .operation("givereward", &VehicleSelection::givereward)
        .operation("rewardedSuccessOkbtn", &VehicleSelection::rewardedSuccessOkbtn)
        .operation("rewardedFailedOkbtn", &VehicleSelection::rewardedFailedOkbtn);
}

// Index 2 gives "Vehicle3". An index without a flag gives an empty key, which setLocks takes as
// not locked.
std::string VehicleSelection::FlagKey(int index) {
    if (index < 0 || index >= kLockedVehicles) return "";
    return "Vehicle" + std::to_string(index + 1);
}

// Prices start at index 1; vehicle 0 and anything past index 4 give -1, which callers must test
// for before comparing with the earnings.
int VehicleSelection::PriceField(int index) const {
    switch (index) {
        case 1: return Vehicle2Price;
        case 2: return Vehicle3Price;
        case 3: return Vehicle4Price;
        case 4: return Vehicle5Price;
        default: return -1;
    }
}

// Returns an index that is valid for vehicleList, or -1 when the list is empty. An index out of
// range, which a scene can set, is reported and reset to 0 in the field itself, so later uses of
// activeObjectIdx are valid too.
int VehicleSelection::SafeIndex() {
    const int count = static_cast<int>(vehicleList.size());
    if (count == 0) {
        menus::ReportMissing(*this, "vehicleList");
        return -1;
    }
    if (activeObjectIdx < 0 || activeObjectIdx >= count) {
        Log::Error("VehicleSelection: activeObjectIdx " + std::to_string(activeObjectIdx) + " is outside the " +
                   std::to_string(count) + " garage vehicles; using vehicle 0");
        activeObjectIdx = 0;
    }
    return activeObjectIdx;
}

void VehicleSelection::playClickSound() { AudioScript::PlayOnOwnSource(*this, click); }
void VehicleSelection::SettingsClickSound() { AudioScript::PlayOnOwnSource(*this, SettingsClick); }

void VehicleSelection::Awake() {
    instance = this;
    mainCamera = Camera::main();
}

void VehicleSelection::OnEnable() {
    const int i = SafeIndex();
    if (i >= 0) menus::SetActive(*this, vehicleList[i], "vehicleList[activeObjectIdx]", true);
    isLocked = false;
    // Marks the first vehicle as owned on each enable, so setLocks does not find it locked.
    PlayerPrefs::SetInt("Vehicle1", 1);
    PlayerPrefs::SetInt("texture", activeObjectIdx);
}

void VehicleSelection::Update() {
    if (Text* t = totalEarningTxt.get()) t->text = std::to_string(PlayerPrefs::GetInt("TotalEarning")) + "$";
    else menus::ReportMissing(*this, "totalEarningTxt");
    // The earnings above are shown even with an empty list; the steps below need a valid index.
    if (SafeIndex() < 0) return;
    setLeftRightButtons(activeObjectIdx, 0, static_cast<int>(vehicleList.size()) - 1);
    setLocks();
    GlideCamera();
}

void VehicleSelection::GlideCamera() {
    Camera* camera = mainCamera.get();
    GameObject* target = vehicleList[activeObjectIdx].get();
    if (!camera || !target) {
        menus::ReportMissing(*this, camera ? "vehicleList[activeObjectIdx]" : "mainCamera (the scene's main camera)");
        return;
    }
    Transform& cam = camera->transform();
    // Uses the camera's forward from before the rotation below, so the goal follows a new heading
    // one frame later.
    const Vec3 goal = target->transform().position() + cam.forward() * -kGlideBack + cameraOffset;
    // Covers a share of the remaining gap each frame, so the glide slows near the goal: at a share
    // of 0.1, a gap of 10 units becomes 9, then 8.1. The rotation below is not eased and jumps to
    // the vehicle's.
    cam.SetPosition(Vec3::Lerp(cam.position(), goal, kGlideRate * Time::DeltaTime()));
    cam.SetRotation(target->transform().rotation());
}

// With five vehicles, min is 0 and max is 4: index 2 shows both arrows, index 0 only the right
// one, index 4 only the left one.
void VehicleSelection::setLeftRightButtons(int number, int min, int max) {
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

// Starts from unlocked every frame and locks again only if the flag is 0, so isLocked does not
// carry over from the vehicle shown before. NextBtnFun relies on it.
void VehicleSelection::setLocks() {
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

// n must be a valid index of vehicleList. vehicles runs in parallel to that list but may be
// shorter; a gap costs only the companion and a warning.
void VehicleSelection::ShowVehicle(int n) {
    menus::SetActive(*this, vehicleList[n], "vehicleList", true);
    if (n < static_cast<int>(vehicles.size())) {
        menus::SetActive(*this, vehicles[n], "vehicles", true);
    } else {
        const std::string line = "VehicleSelection: vehicles has no companion for vehicle " + std::to_string(n);
        Log::WarningOnce(line, line);
    }
}

// The label comes from vehicleprice, counted from vehicle 0, while showDialogs and unlockFunction
// use the separate Vehicle2Price to Vehicle5Price fields, so a price change has to be made in
// both.
void VehicleSelection::ShowPrice() {
    Text* t = vehiclepricetxt.get();
    if (!t) {
        menus::ReportMissing(*this, "vehiclepricetxt");
        return;
    }
    if (activeObjectIdx >= static_cast<int>(vehicleprice.size())) {
        const std::string line = "VehicleSelection: vehicleprice has no price for vehicle " +
                                 std::to_string(activeObjectIdx) + "; the price label keeps its text";
        Log::WarningOnce(line, line);
        return;
    }
    t->text = std::to_string(vehicleprice[activeObjectIdx]) + "$";
}

void VehicleSelection::LeftFun() {
    SettingsClickSound();
    if (SafeIndex() < 0) return;
    --activeObjectIdx;
    // Steps from vehicle 0 round to the last one; with five vehicles, 0 - 1 becomes 4.
    if (activeObjectIdx < 0) activeObjectIdx = static_cast<int>(vehicleList.size()) - 1;
    ShowVehicle(activeObjectIdx);
    ShowPrice();
}

void VehicleSelection::RightFun() {
    Log::Info(std::to_string(activeObjectIdx));
    SettingsClickSound();
    if (SafeIndex() < 0) return;
    ++activeObjectIdx;
    if (activeObjectIdx >= static_cast<int>(vehicleList.size())) activeObjectIdx = 0;
    ShowVehicle(activeObjectIdx);
    ShowPrice();
}

void VehicleSelection::NextBtnFun() {
    playClickSound();
    // A locked vehicle gets no further than the dialogs; nothing is hidden or stored.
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
        // The index is read when the pause ends, not when the button was pressed. "Vehicle" counts
        // from 1 and "texture" from 0, so index 2 stores 3 and 2. "Vehicle" without a number is
        // the choice, apart from the ownership flags.
        PlayerPrefs::SetInt("Vehicle", activeObjectIdx + 1);
        PlayerPrefs::SetInt("texture", activeObjectIdx);
        menus::SetActive(*this, vehicleSelectionScript, "vehicleSelectionScript", false);
        menus::SetActive(*this, vehcicleselectionPanel, "vehcicleselectionPanel", false);
    });
}

void VehicleSelection::showDialogs() {
    const int i = activeObjectIdx;
    const int price = PriceField(i);
    const std::string key = FlagKey(i);
    // The price test comes first because earnings of 0 or more would pass against -1. With 3000
    // earned and a price of 3000 the unlock dialog opens, as an exact match is enough.
    if (price >= 0 && PlayerPrefs::GetInt("TotalEarning") >= price && PlayerPrefs::GetInt(key) == 0) {
        menus::SetActive(*this, unlockDialog, "unlockDialog", true);
    } else {
        menus::SetActive(*this, insuficientCash, "insuficientCash", true);
    }
}

void VehicleSelection::unlockFunction() {
    const int price = PriceField(activeObjectIdx);
    const int total = PlayerPrefs::GetInt("TotalEarning");
    // The funds are tested again at the moment of paying. Without the price < 0 part, a -1 would
    // add 1 to the earnings and the purchase would go through.
    if (price < 0 || total < price) return;
    PlayerPrefs::SetInt("TotalEarning", total - price);
    // With 5000 earned and a price of 3000 at index 2, 2000 stays and "Vehicle3" becomes 1; the
    // next setLocks then clears the lock.
    PlayerPrefs::SetInt(FlagKey(activeObjectIdx), 1);
}

void VehicleSelection::UnlockYesFun() {
    playClickSound();
    unlockFunction();
    // The dialog closes whether or not the purchase went through.
    menus::SetActive(*this, unlockDialog, "unlockDialog", false);
}

void VehicleSelection::UnlockNoBtn() {
    playClickSound();
    menus::SetActive(*this, unlockDialog, "unlockDialog", false);
}

void VehicleSelection::CashOKBtnFun() {
    playClickSound();
    menus::SetActive(*this, insuficientCash, "insuficientCash", false);
}

// Does not write "Vehicle", so paging through the garage and backing out keeps the earlier choice.
void VehicleSelection::BackButtonFun() {
    playClickSound();
    // waitforback: the menu is shown in this scene while the fresh "Main Menu" loads behind it.
    LoadingPatterns::StartFrameSteppedSwitch(*this, check, loading, loadingbar, kPauseSeconds, [this] {
        SceneManager::LoadSceneAsync("Main Menu");
        menus::SetActive(*this, maincam, "maincam", true);
        menus::SetActive(*this, vehicelcam, "vehicelcam", false);
        menus::SetActive(*this, vehcicleselectionPanel, "vehcicleselectionPanel", false);
        menus::SetActive(*this, mainMenuScript, "mainMenuScript", true);
        menus::SetActive(*this, vehicleSelectionScript, "vehicleSelectionScript", false);
        menus::SetActive(*this, mainMenuPanel, "mainMenuPanel", true);
    });
}

void VehicleSelection::showAd() { playClickSound(); }

void VehicleSelection::givereward() {
    const int total = PlayerPrefs::GetInt("TotalEarning");
    // Guards against signed overflow, which is undefined: the 50 is added only while the sum still
    // fits. With a 32-bit int a total of 2147483600 stays as it is, while 100 becomes 150.
    PlayerPrefs::SetInt("TotalEarning", total > std::numeric_limits<int>::max() - 50 ? total : total + 50);
}

void VehicleSelection::rewardedSuccessOkbtn() {
    playClickSound();
    menus::SetActive(*this, rewardedsucceded, "rewardedsucceded", false);
}

void VehicleSelection::rewardedFailedOkbtn() {
    playClickSound();
    menus::SetActive(*this, rewardedfailed, "rewardedfailed", false);
}

}  // namespace hh
