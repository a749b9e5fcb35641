/*
 * Runs the car selection screen, with owned cars, videos watched and the banked total kept in
 * PlayerPrefs and the car on show kept in the static vehicleIndex. Opening the screen goes back to
 * car 0, marks it owned and starts listening for rewarded videos; closing it stops listening.
 * Browsing moves vehicleIndex, then redraws the model, bars, lock widgets and price from it. A
 * purchase and the last needed video both write the same per-car key, which Next checks before
 * letting the player go on. CheckLocks draws that state, so it has to run after the index or the
 * key changes.
 */
#include "game/menus/CarSelectionScript.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/device/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenService.h"
#include "game/ads/AdsManager.h"
#include "game/flow/CarInfo.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/AudioScript.h"
#include "game/menus/MenuComponents.h"

namespace hh {

int CarSelectionScript::vehicleIndex = 0;

namespace {

constexpr float kSpecTweenSeconds = 0.5f;

// A label that is not assigned is reported under its field name instead of being dereferenced, so
// the rest of the screen keeps working.
void SetText(const CarSelectionScript& owner, const Ref<Text>& label, const char* field, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
    else menus::ReportMissing(owner, field);
}

}  // namespace

// The names are plain strings, separate from the members they point to, so renaming a member
// leaves its entry here under the old name.
void CarSelectionScript::describe(Describer<CarSelectionScript>& d) {
    d.field("mainMenu", &CarSelectionScript::mainMenu)
        .field("levelSelection", &CarSelectionScript::levelSelection)
        .field("loadingPanel", &CarSelectionScript::loadingPanel)
        .field("loadingBar", &CarSelectionScript::loadingBar)
        .field("timeToLoad", &CarSelectionScript::timeToLoad)
        .field("price", &CarSelectionScript::price)
        .field("lockedImage", &CarSelectionScript::lockedImage)
        .field("buyButton", &CarSelectionScript::buyButton)
        .field("insufficientCashPanel", &CarSelectionScript::insufficientCashPanel)
        .field("unlockPanel", &CarSelectionScript::unlockPanel)
        .field("leftArrow", &CarSelectionScript::leftArrow)
        .field("rightArrow", &CarSelectionScript::rightArrow)
        .field("unlockCarOnAds", &CarSelectionScript::unlockCarOnAds)
        .field("unlockCaronAdsText", &CarSelectionScript::unlockCaronAdsText)
        .field("showAdsDialogue", &CarSelectionScript::showAdsDialogue)
        .field("Cars", &CarSelectionScript::Cars)
        .field("speedBar", &CarSelectionScript::speedBar)
        .field("accelerationBar", &CarSelectionScript::accelerationBar)
        .field("brakesBar", &CarSelectionScript::brakesBar)
        .field("gripBar", &CarSelectionScript::gripBar)
        .field("prices", &CarSelectionScript::prices)
        .field("Earning", &CarSelectionScript::Earning)
        .field("Cash", &CarSelectionScript::Cash);
    d.operation("LeftButtonFun", &CarSelectionScript::LeftButtonFun)
        .operation("RightButtonFun", &CarSelectionScript::RightButtonFun)
        .operation("Next", &CarSelectionScript::Next)
        .operation("Yes", &CarSelectionScript::Yes)
        .operation("NO", &CarSelectionScript::NO)
        .operation("BuyButton", &CarSelectionScript::BuyButton)
        .operation("OK", &CarSelectionScript::OK)
        .operation("Back", &CarSelectionScript::Back)
        .operation("ShowAdsDialogueButton", &CarSelectionScript::ShowAdsDialogueButton)
        .operation("ShowRewardedAd", &CarSelectionScript::ShowRewardedAd)
        .operation("OpenURL", &CarSelectionScript::OpenURL)
        .operation("DoLoadingAnimation", &CarSelectionScript::DoLoadingAnimation);
}

// Ownership and video counts are stored under these strings, so a change of format would leave
// progress already saved unread.
std::string CarSelectionScript::CarKey(int index) { return "car" + std::to_string(index); }
std::string CarSelectionScript::AdsShownKey(int index) { return "car" + std::to_string(index) + "adsShown"; }

// Returns -1 when there are no cars, and callers stop on that. Otherwise it repairs the shared
// index itself, not just the returned value, so later reads of vehicleIndex in the same call are
// in range too. With 5 cars, an index of 7 is logged and becomes 0.
int CarSelectionScript::SafeIndex(const char* where) {
    const int count = static_cast<int>(Cars.size());
    if (count == 0) {
        menus::ReportMissing(*this, "Cars");
        return -1;
    }
    if (vehicleIndex < 0 || vehicleIndex >= count) {
        Log::Error(std::string("CarSelectionScript.") + where + ": vehicleIndex " + std::to_string(vehicleIndex) +
                   " is outside the screen's " + std::to_string(count) + " cars; using car 0");
        vehicleIndex = 0;
    }
    return vehicleIndex;
}

// Returns -1 for a car without a price, so callers test for >= 0 and a price of 0 still counts as
// a real one.
int CarSelectionScript::PriceOf(int index, const char* where) const {
    if (index >= 0 && index < static_cast<int>(prices.size())) return prices[index];
    const std::string line = std::string("CarSelectionScript.") + where + ": prices has no price for car " +
                             std::to_string(index) + "; it cannot be bought";
    // The whole line doubles as the key, so each pairing of caller and car has its own warning.
    Log::WarningOnce(line, line);
    return -1;
}

// ============================================================================================ lifecycle

void CarSelectionScript::Awake() { CheckLocks(); }

void CarSelectionScript::OnEnable() {
    // This key is 1-based, unlike vehicleIndex: 1 stands for car 0, matching the + 1 in Next.
    PlayerPrefs::SetInt("SelectedVehicle", 1);
    menus::SetActive(*this, leftArrow, "leftArrow", false);
    // The screen opens on the first car, so there is nothing to the left, and something to the
    // right only with two or more cars.
    menus::SetActive(*this, rightArrow, "rightArrow", Cars.size() > 1);
    Deactivateall();
    // Has to come before SpecsChecker and CheckLocks, which read the index and would otherwise
    // draw the car left from the last visit.
    vehicleIndex = 0;
    SpecsChecker();
    ShowCar(0);
    // The first car is always owned. Writing this before CheckLocks makes it show as unlocked, and
    // it also lets car 1 be offered for videos, since that offer needs the car before it to be
    // owned.
    PlayerPrefs::SetInt(CarKey(0), 1);
    CheckLocks();
    if (AdsManager* ads = AdsManager::Instance()) {
        Ref<CarSelectionScript> self(this);
        // The manager is kept together with the listener id because OnDisable needs both to remove
        // the handler. Without a manager the id stays 0 and there is nothing to remove.
        rewardSource_ = ads;
        rewardListener_ = ads->onRewardedAdComplete.AddListener([self] {
            if (CarSelectionScript* s = self.get()) s->UnlockCaronRewardedAdComplete();
        });
    }
}

// Removes the handler from the manager it was added to, not from whatever Instance() returns now.
// The cast gives null if that component is gone, and clearing both fields makes a repeated call do
// nothing.
void CarSelectionScript::OnDisable() {
    if (rewardListener_ != 0)
        if (auto* ads = dynamic_cast<AdsManager*>(rewardSource_.get()))
            ads->onRewardedAdComplete.RemoveListener(rewardListener_);
    rewardListener_ = 0;
    rewardSource_ = nullptr;
}

void CarSelectionScript::Update() {
    // The total is read again each frame, so a change made to it elsewhere shows up without a call
    // into this screen.
    SetText(*this, Earning, "Earning", std::to_string(PlayerPrefs::GetInt("TotalEarning")) + "$");
}

// ============================================================================================ display

void CarSelectionScript::Deactivateall() {
    for (size_t i = 0; i < Cars.size(); ++i)
        menus::SetActive(*this, Cars[i], "Cars", false);
}

// Only switches a car on, so callers run Deactivateall first to avoid two models showing at once.
// An index outside the list is ignored, which covers OnEnable with an empty list.
void CarSelectionScript::ShowCar(int index) {
    if (index >= 0 && index < static_cast<int>(Cars.size())) menus::SetActive(*this, Cars[index], "Cars", true);
}

// Redraws the lock widgets for the selected car from the saved keys and writes none of them. With
// cars 0 and 1 owned and 2 and 3 locked, car 2 offers videos, while car 3 shows only its price,
// lock and buy button.
void CarSelectionScript::CheckLocks() {
    const int i = vehicleIndex;
    menus::SetActive(*this, lockedImage, "lockedImage", false);
    // Videos unlock only the first locked car after an unlocked one ("car-1" is never set, so not car 0).
    const bool offer = PlayerPrefs::GetInt(CarKey(i - 1)) == 1 && PlayerPrefs::GetInt(CarKey(i)) == 0;
    menus::SetActive(*this, unlockCarOnAds, "unlockCarOnAds", offer);
    // After one video the label reads "1 / 3".
    SetText(*this, unlockCaronAdsText, "unlockCaronAdsText",
            std::to_string(PlayerPrefs::GetInt(AdsShownKey(i))) + " / " + std::to_string(kAdsToUnlock));
    const bool unlocked = PlayerPrefs::GetInt(CarKey(i)) != 0;
    menus::SetActive(*this, price, "price", !unlocked);
    menus::SetActive(*this, lockedImage, "lockedImage", !unlocked);
    menus::SetActive(*this, buyButton, "buyButton", !unlocked);
}

// Moves the four bars to the selected car's figures. A car without CarInfo leaves them where the
// previous car put them.
void CarSelectionScript::SpecsChecker() {
    const int i = SafeIndex("SpecsChecker");
    if (i < 0) return;
    GameObject* car = Cars[i].get();
    CarInfo* info = car ? car->GetComponent<CarInfo>() : nullptr;
    if (!info) {
        const std::string line = "CarSelectionScript: car " + std::to_string(i) + " has no CarInfo; its bars stay";
        Log::WarningOnce(line, line);
        return;
    }
    struct Bar {
        const Ref<Slider>& slider;
        const char* field;
        float value;
    };
    // Pairs each slider with its field name and target value, so one loop can handle all four and
    // still name the one that is missing.
    const Bar bars[] = {{gripBar, "gripBar", info->grip},
                        {speedBar, "speedBar", info->speed},
                        {accelerationBar, "accelerationBar", info->acceleration},
                        {brakesBar, "brakesBar", info->brakes}};
    for (const Bar& b : bars) {
        if (Slider* s = b.slider.get()) TweenSliderValue(*s, b.value, kSpecTweenSeconds, /*snapping=*/true);
        else menus::ReportMissing(*this, b.field);
    }
}

// ============================================================================================ browsing

void CarSelectionScript::LeftButtonFun() {
    Deactivateall();
    AudioScript::SettingsClick("CarSelectionScript.LeftButtonFun");
    if (SafeIndex("LeftButtonFun") < 0) return;
    // At car 0 the index stays put and the same car is simply shown again, so the index cannot go
    // below the list.
    if (vehicleIndex >= 1) --vehicleIndex;
    ShowCar(vehicleIndex);
    // This and the calls after it read vehicleIndex, so they must follow the step.
    SpecsChecker();
    CheckLocks();
    const int p = PriceOf(vehicleIndex, "LeftButtonFun");
    // A car without a price leaves the previous text in place.
    if (p >= 0) SetText(*this, Cash, "Cash", std::to_string(p) + "$");
    menus::SetActive(*this, rightArrow, "rightArrow", true);
    menus::SetActive(*this, leftArrow, "leftArrow", vehicleIndex != 0);
}

void CarSelectionScript::RightButtonFun() {
    Deactivateall();
    AudioScript::SettingsClick("CarSelectionScript.RightButtonFun");
    if (SafeIndex("RightButtonFun") < 0) return;
    // With 4 cars last is 3: a step from car 2 lands on 3 and hides the right arrow, and a further
    // call stays on 3.
    const int last = static_cast<int>(Cars.size()) - 1;
    if (vehicleIndex < last) ++vehicleIndex;
    ShowCar(vehicleIndex);
    SpecsChecker();
    CheckLocks();
    const int p = PriceOf(vehicleIndex, "RightButtonFun");
    if (p >= 0) SetText(*this, Cash, "Cash", std::to_string(p) + " $ ");
    menus::SetActive(*this, rightArrow, "rightArrow", vehicleIndex != last);
    menus::SetActive(*this, leftArrow, "leftArrow", true);
}

// ============================================================================================ buying

void CarSelectionScript::Next() {
    AudioScript::Click("CarSelectionScript.Next");
    // A car that is not owned opens the unlock dialog instead, where Yes tries to buy it and NO
    // closes the dialog.
    if (PlayerPrefs::GetInt(CarKey(vehicleIndex)) != 1) {
        menus::SetActive(*this, unlockPanel, "unlockPanel", true);
        return;
    }
    // Stored 1-based, so car 2 is saved as 3.
    PlayerPrefs::SetInt("SelectedVehicle", vehicleIndex + 1);
    Deactivateall();
    WaitForLoading(levelSelection, /*showOverlay=*/true);
}

void CarSelectionScript::BuyButton() {
    AudioScript::Click("CarSelectionScript.BuyButton");
    const int i = vehicleIndex;
    const int cost = PriceOf(i, "BuyButton");
    const int total = PlayerPrefs::GetInt("TotalEarning");
    // All three tests must pass before anything is written, so an owned car is not charged twice
    // and the total cannot go below zero. With 5000 banked and a price of 3000, 2000 remains; a
    // total equal to the price is enough.
    if (cost >= 0 && PlayerPrefs::GetInt(CarKey(i)) == 0 && total >= cost) {
        PlayerPrefs::SetInt("TotalEarning", total - cost);
        PlayerPrefs::SetInt(CarKey(i), 1);
        SetText(*this, Earning, "Earning", std::to_string(total - cost) + "$");
        menus::SetActive(*this, buyButton, "buyButton", false);
        return;
    }
    menus::SetActive(*this, insufficientCashPanel, "insufficientCashPanel", true);
}

// Tries the purchase first and closes the unlock dialog whatever the outcome; if the purchase was
// refused, the insufficient cash panel stays up until OK. CheckLocks comes last so that the price
// and lock icon follow a successful purchase.
void CarSelectionScript::Yes() {
    BuyButton();
    AudioScript::Click("CarSelectionScript.Yes");
    menus::SetActive(*this, unlockPanel, "unlockPanel", false);
    CheckLocks();
}

void CarSelectionScript::NO() {
    AudioScript::Click("CarSelectionScript.NO");
    menus::SetActive(*this, unlockPanel, "unlockPanel", false);
    CheckLocks();
}

void CarSelectionScript::OK() {
    AudioScript::Click("CarSelectionScript.OK");
    menus::SetActive(*this, insufficientCashPanel, "insufficientCashPanel", false);
}

// ============================================================================================ leaving

void CarSelectionScript::Back() {
    AudioScript::Click("CarSelectionScript.Back");
    WaitForLoading(mainMenu, /*showOverlay=*/true);
}

void CarSelectionScript::DoLoadingAnimation(GameObject* objectToActivate) {
    WaitForLoading(Ref<GameObject>(objectToActivate), /*showOverlay=*/false);
}

// Both branches pass the same target, duration and bar motion and differ only in the helper that
// runs the switch. Next and Back ask for the overlay, DoLoadingAnimation does not.
void CarSelectionScript::WaitForLoading(const Ref<GameObject>& objectToActivate, bool showOverlay) {
    if (showOverlay) {
        LoadingPatterns::StartTweenedSwitch(*this, loadingPanel, loadingBar, objectToActivate, timeToLoad,
                                            LoadingPatterns::BarMotion::ResetToZero);
    } else {
        menus::StartSwitchWithoutOverlay(*this, loadingPanel, loadingBar, objectToActivate, timeToLoad,
                                         LoadingPatterns::BarMotion::ResetToZero);
    }
}

// ============================================================================================ videos

void CarSelectionScript::ShowAdsDialogueButton() { menus::SetActive(*this, showAdsDialogue, "showAdsDialogue", true); }

// Only asks for the video. Progress is counted in UnlockCaronRewardedAdComplete, when the manager
// raises its reward event.
void CarSelectionScript::ShowRewardedAd() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd();
}

// The video counts toward the car selected when the event arrives. With 2 already stored the count
// becomes 3, which reaches kAdsToUnlock and marks the car owned.
void CarSelectionScript::UnlockCaronRewardedAdComplete() {
    const int i = vehicleIndex;
    const std::string countKey = AdsShownKey(i);
    const int count = PlayerPrefs::GetInt(countKey);
    // Stops at the largest int, because adding one to it would overflow, which is undefined for
    // signed values.
    const int shown = count == std::numeric_limits<int>::max() ? count : count + 1;
    PlayerPrefs::SetInt(countKey, shown);
    if (shown >= kAdsToUnlock) {
        menus::SetActive(*this, unlockCarOnAds, "unlockCarOnAds", PlayerPrefs::GetInt(CarKey(i)) == 0);
        PlayerPrefs::SetInt(CarKey(i), 1);
    }
    // Runs after both keys are written, so the counter label and lock widgets show the new state.
    CheckLocks();
}

void CarSelectionScript::OpenURL(std::string url) {
    AudioScript::Click("CarSelectionScript.OpenURL");
    Application::OpenURL(url);
}

}  // namespace hh
