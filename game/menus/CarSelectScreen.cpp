/*
 * Drives browsing, buying and video unlocking of cars. The shared state is the static vehicleIndex
 * plus PlayerPrefs, where "car" + index holds 1 for an owned car, the matching "adsShown" key
 * counts videos and "TotalEarning" is the cash. The arrows move vehicleIndex and redraw through
 * ShowCar, SpecsChecker and CheckLocks; purchases and videos write the prefs that CheckLocks
 * reads. OnEnable resets to car 0 and subscribes to the rewarded-ad event, OnDisable unsubscribes,
 * and both ways out pass through WaitForLoading.
 */
#include "game/menus/CarSelectScreen.h"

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
#include "game/menus/MenuComponents.h"
#include "game/menus/UiSoundPlayer.h"

namespace hh {

// Counts from 0 and is static, so it outlives a single screen object; OnEnable puts it back to 0
// each time the screen opens.
int CarSelectScreen::vehicleIndex = 0;

namespace {

constexpr float kSpecTweenSeconds = 0.5f;

void SetText(const CarSelectScreen& owner, const Ref<Text>& label, const char* field,
             const std::string& text) {
    // A missing label is reported under its field name and the caller carries on.
    if (Text* t = label.get())
        t->text = text;
    else
        menus::ReportMissing(owner, field);
}

}  // namespace

void CarSelectScreen::describe(Describer<CarSelectScreen>& d) {
    d.field("mainMenu", &CarSelectScreen::mainMenu)
        .field("levelSelection", &CarSelectScreen::levelSelection)
        .field("loadingPanel", &CarSelectScreen::loadingPanel)
        .field("loadingBar", &CarSelectScreen::loadingBar)
        .field("timeToLoad", &CarSelectScreen::timeToLoad)
        .field("price", &CarSelectScreen::price)
        .field("lockedImage", &CarSelectScreen::lockedImage)
        .field("buyButton", &CarSelectScreen::buyButton)
        .field("insufficientCashPanel", &CarSelectScreen::insufficientCashPanel)
        .field("unlockPanel", &CarSelectScreen::unlockPanel)
        .field("leftArrow", &CarSelectScreen::leftArrow)
        .field("rightArrow", &CarSelectScreen::rightArrow)
        .field("unlockCarOnAds", &CarSelectScreen::unlockCarOnAds)
        .field("unlockCaronAdsText", &CarSelectScreen::unlockCaronAdsText)
        .field("showAdsDialogue", &CarSelectScreen::showAdsDialogue)
        .field("Cars", &CarSelectScreen::Cars)
        .field("speedBar", &CarSelectScreen::speedBar)
        .field("accelerationBar", &CarSelectScreen::accelerationBar)
        .field("brakesBar", &CarSelectScreen::brakesBar)
        .field("gripBar", &CarSelectScreen::gripBar)
        .field("prices", &CarSelectScreen::prices)
        .field("Earning", &CarSelectScreen::Earning)
        .field("Cash", &CarSelectScreen::Cash)
        .field("unlockMessage", &CarSelectScreen::unlockMessage);
    // UnlockCaronRewardedAdComplete is not offered here; it runs from the listener that OnEnable
    // adds.
    d.operation("LeftButtonFun", &CarSelectScreen::LeftButtonFun)
        .operation("RightButtonFun", &CarSelectScreen::RightButtonFun)
        .operation("Next", &CarSelectScreen::Next)
        .operation("Yes", &CarSelectScreen::Yes)
        .operation("NO", &CarSelectScreen::NO)
        .operation("BuyButton", &CarSelectScreen::BuyButton)
        .operation("OK", &CarSelectScreen::OK)
        .operation("Back", &CarSelectScreen::Back)
        .operation("ShowAdsDialogueButton", &CarSelectScreen::ShowAdsDialogueButton)
        .operation("ShowRewardedAd", &CarSelectScreen::ShowRewardedAd)
        .operation("OpenURL", &CarSelectScreen::OpenURL)
        .operation("DoLoadingAnimation", &CarSelectScreen::DoLoadingAnimation);
}

// These names are what the player's saved ownership is stored under, so changing the format would
// lose cars already bought. Index 2 gives "car2".
std::string CarSelectScreen::CarKey(int index) {
    return "car" + std::to_string(index);
}
// Index 2 gives "car2adsShown", kept apart from the ownership key so that progress survives
// between videos.
std::string CarSelectScreen::AdsShownKey(int index) {
    return "car" + std::to_string(index) + "adsShown";
}

// Returns -1 only when the screen has no cars, and callers must stop then. Otherwise it repairs
// vehicleIndex itself, not just the result: with 3 cars an index of 5 becomes 0, so later direct
// reads of the static are valid too.
int CarSelectScreen::SafeIndex(const char* where) {
    const int count = static_cast<int>(Cars.size());
    if (count == 0) {
        menus::ReportMissing(*this, "Cars");
        return -1;
    }
    if (vehicleIndex < 0 || vehicleIndex >= count) {
        Log::Error(std::string(kTypeName) + "." + where + ": vehicleIndex " + std::to_string(vehicleIndex) +
                   " is outside the screen's " + std::to_string(count) + " cars; using car 0");
        vehicleIndex = 0;
    }
    return vehicleIndex;
}

// A missing price is -1 and not 0, because 0 passes the cost >= 0 tests and would make the car
// free. prices and Cars are separate lists and may differ in length.
int CarSelectScreen::PriceOf(int index, const char* where) const {
    if (index >= 0 && index < static_cast<int>(prices.size())) return prices[index];
    const std::string line = std::string(kTypeName) + "." + where + ": prices has no price for car " +
                             std::to_string(index) + "; it cannot be bought";
    Log::WarningOnce(line, line);
    return -1;
}

// ============================================================================================ lifecycle

void CarSelectScreen::Awake() {
    // vehicleIndex may still hold a value from an earlier screen here; OnEnable repeats the check
    // after resetting it.
    CheckLocks();
}

void CarSelectScreen::OnEnable() {
    // "SelectedVehicle" counts from 1 while vehicleIndex counts from 0, so car 0 is stored as 1.
    PlayerPrefs::SetInt("SelectedVehicle", 1);
    menus::SetActive(*this, leftArrow, "leftArrow", false);
    // With a single car there is nothing to browse to and both arrows stay hidden.
    menus::SetActive(*this, rightArrow, "rightArrow", Cars.size() > 1);
    Deactivateall();
    // Must come before SpecsChecker and CheckLocks, which read the static instead of taking an
    // index.
    vehicleIndex = 0;
    SpecsChecker();
    ShowCar(0);
    // The first car is owned from the start. Granting it before CheckLocks matters: a fresh store
    // would otherwise show it locked, with a price.
    PlayerPrefs::SetInt(CarKey(0), 1);
    CheckLocks();
    if (AdsManager* ads = AdsManager::Instance()) {
        // The listener captures a Ref instead of the raw pointer, so an event that arrives when
        // the screen no longer resolves does nothing.
        Ref<CarSelectScreen> self(this);
        // The manager is remembered with the listener id so that OnDisable removes the listener
        // from the same object it was added to.
        rewardSource_ = ads;
        rewardListener_ = ads->onRewardedAdComplete.AddListener([self] {
            if (CarSelectScreen* s = self.get()) s->UnlockCaronRewardedAdComplete();
        });
    }
}

void CarSelectScreen::OnDisable() {
    // An id of 0 stands for no subscription, as after an OnEnable that found no ads manager. The
    // cast gives null if the remembered manager no longer resolves, and the removal is then
    // skipped.
    if (rewardListener_ != 0)
        if (auto* ads = dynamic_cast<AdsManager*>(rewardSource_.get()))
            ads->onRewardedAdComplete.RemoveListener(rewardListener_);
    // Clearing both leaves nothing for a repeated OnDisable to remove.
    rewardListener_ = 0;
    rewardSource_ = nullptr;
}

void CarSelectScreen::Update() {
    // Read afresh every frame, so cash changed anywhere shows up without a call to this screen.
    SetText(*this, Earning, "Earning", menus::MoneyText(PlayerPrefs::GetInt("TotalEarning")));
}

// ============================================================================================ display

void CarSelectScreen::Deactivateall() {
    // Leaves no car on show, so a caller that stays on this screen must follow with ShowCar.
    for (size_t i = 0; i < Cars.size(); ++i) menus::SetActive(*this, Cars[i], "Cars", false);
}

// Only switches a car on; the previous one must already be off or both would stand there. An index
// out of range is ignored.
void CarSelectScreen::ShowCar(int index) {
    if (index >= 0 && index < static_cast<int>(Cars.size()))
        menus::SetActive(*this, Cars[index], "Cars", true);
}

// Rebuilds the lock widgets from the stored values and writes none of them, so it can be called
// after any change to ownership or to vehicleIndex.
void CarSelectScreen::CheckLocks() {
    const int i = vehicleIndex;
    menus::SetActive(*this, lockedImage, "lockedImage", false);
    // Videos unlock only the first locked car after an unlocked one ("car-1" is never set, so not car 0).
    const bool offer = PlayerPrefs::GetInt(CarKey(i - 1)) == 1 && PlayerPrefs::GetInt(CarKey(i)) == 0;
    // With car 0 owned and cars 1 and 2 locked, index 1 gets the offer and index 2 does not,
    // because car 1 before it is still locked.
    menus::SetActive(*this, unlockCarOnAds, "unlockCarOnAds", offer);
    // Videos watched for this car against the number needed; the count is kept per car.
    SetText(*this, unlockCaronAdsText, "unlockCaronAdsText",
            std::to_string(PlayerPrefs::GetInt(AdsShownKey(i))) + " / " + std::to_string(kAdsToUnlock));
    const bool unlocked = PlayerPrefs::GetInt(CarKey(i)) != 0;
    // Price, lock picture and buy button move together, all shown for a locked car and all hidden
    // for an owned one.
    menus::SetActive(*this, price, "price", !unlocked);
    menus::SetActive(*this, lockedImage, "lockedImage", !unlocked);
    menus::SetActive(*this, buyButton, "buyButton", !unlocked);
}

void CarSelectScreen::SpecsChecker() {
    const int i = SafeIndex("SpecsChecker");
    if (i < 0) return;
    GameObject* car = Cars[i].get();
    // An empty slot in Cars and a car without CarInfo end the same way: the bars keep the previous
    // car's values and one line is logged.
    CarInfo* info = car ? car->GetComponent<CarInfo>() : nullptr;
    if (!info) {
        const std::string line =
            std::string(kTypeName) + ": car " + std::to_string(i) + " has no CarInfo; its bars stay";
        Log::WarningOnce(line, line);
        return;
    }
    // Ties each slider to its field name for the log and its target value, so one loop serves all
    // the bars. The slider is held by reference to the member, which is fine because the array
    // lives only during this call.
    struct Bar {
        const Ref<Slider>& slider;
        const char* field;
        float value;
    };
    const Bar bars[] = {{gripBar, "gripBar", info->grip},
                        {speedBar, "speedBar", info->speed},
                        {accelerationBar, "accelerationBar", info->acceleration},
                        {brakesBar, "brakesBar", info->brakes}};
    for (const Bar& b : bars) {
        // A missing slider is reported and the loop goes on, so the other bars still move.
        if (Slider* s = b.slider.get())
            TweenSliderValue(*s, b.value, kSpecTweenSeconds, /*snapping=*/true);
        else
            menus::ReportMissing(*this, b.field);
    }
}

// ============================================================================================ browsing

void CarSelectScreen::LeftButtonFun() {
    // All cars go off before the index moves, because ShowCar does not hide the old one.
    Deactivateall();
    UiSoundPlayer::SettingsClick(*this, "LeftButtonFun");
    if (SafeIndex("LeftButtonFun") < 0) return;
    // At car 0 the index stays put and the same car is shown again.
    if (vehicleIndex >= 1) --vehicleIndex;
    ShowCar(vehicleIndex);
    SpecsChecker();
    CheckLocks();
    // Without a known price Cash keeps its earlier text, since -1 must not be shown as money.
    const int p = PriceOf(vehicleIndex, "LeftButtonFun");
    if (p >= 0) SetText(*this, Cash, "Cash", menus::MoneyText(p));
    // Going from car 2 to car 1 leaves both arrows up; going on to car 0 hides the left one.
    menus::SetActive(*this, rightArrow, "rightArrow", true);
    menus::SetActive(*this, leftArrow, "leftArrow", vehicleIndex != 0);
}

// Mirrors LeftButtonFun, with the end of the list as the limit: of 3 cars the last index is 2, so
// a step from 1 lands on 2 and hides the right arrow.
void CarSelectScreen::RightButtonFun() {
    Deactivateall();
    UiSoundPlayer::SettingsClick(*this, "RightButtonFun");
    if (SafeIndex("RightButtonFun") < 0) return;
    const int last = static_cast<int>(Cars.size()) - 1;
    // A press on the last car leaves the index there instead of running past the list.
    if (vehicleIndex < last) ++vehicleIndex;
    ShowCar(vehicleIndex);
    SpecsChecker();
    CheckLocks();
    const int p = PriceOf(vehicleIndex, "RightButtonFun");
    if (p >= 0) SetText(*this, Cash, "Cash", menus::MoneyText(p));  // one format, whichever arrow
    menus::SetActive(*this, rightArrow, "rightArrow", vehicleIndex != last);
    menus::SetActive(*this, leftArrow, "leftArrow", true);
}

// ============================================================================================ buying

void CarSelectScreen::Next() {
    UiSoundPlayer::Click(*this, "Next");
    // A car not yet owned opens the purchase question instead of leaving the screen.
    if (PlayerPrefs::GetInt(CarKey(vehicleIndex)) != 1) {
        const int cost = PriceOf(vehicleIndex, "Next");
        // Without a known price, or without the message label, the panel still opens but its text
        // is left as it was.
        if (cost >= 0 && unlockMessage)
            unlockMessage->text = menus::UnlockQuestion(cost, PlayerPrefs::GetInt("TotalEarning"));
        menus::SetActive(*this, unlockPanel, "unlockPanel", true);
        return;
    }
    // Stored counting from 1, as in OnEnable: the car at index 2 is saved as 3.
    PlayerPrefs::SetInt("SelectedVehicle", vehicleIndex + 1);
    Deactivateall();
    WaitForLoading(levelSelection, /*showOverlay=*/true);
}

void CarSelectScreen::BuyButton() {
    UiSoundPlayer::Click(*this, "BuyButton");
    const int i = vehicleIndex;
    const int cost = PriceOf(i, "BuyButton");
    const int total = PlayerPrefs::GetInt("TotalEarning");
    // The price must be known, the car not yet owned and the cash enough. Exactly enough will do:
    // 500 in hand buys a car at 500 and leaves 0.
    if (cost >= 0 && PlayerPrefs::GetInt(CarKey(i)) == 0 && total >= cost) {
        PlayerPrefs::SetInt("TotalEarning", total - cost);
        PlayerPrefs::SetInt(CarKey(i), 1);
        // Uses the amount just stored, so the label is right before the next Update.
        SetText(*this, Earning, "Earning", menus::MoneyText(total - cost));
        menus::SetActive(*this, buyButton, "buyButton", false);
        return;
    }
    // Each refusal ends at this panel, with cash and ownership unchanged.
    menus::SetActive(*this, insufficientCashPanel, "insufficientCashPanel", true);
}

void CarSelectScreen::Yes() {
    // BuyButton decides whether the purchase goes through. The question closes either way, and
    // after a refusal the insufficient-cash panel stays up until OK.
    BuyButton();
    UiSoundPlayer::Click(*this, "Yes");
    menus::SetActive(*this, unlockPanel, "unlockPanel", false);
    // Runs after the purchase so that it reads the new ownership and drops the lock, the price and
    // any video offer.
    CheckLocks();
}

// Declining stores nothing; the lock widgets are simply redrawn from the unchanged values.
void CarSelectScreen::NO() {
    UiSoundPlayer::Click(*this, "NO");
    menus::SetActive(*this, unlockPanel, "unlockPanel", false);
    CheckLocks();
}

void CarSelectScreen::OK() {
    UiSoundPlayer::Click(*this, "OK");
    menus::SetActive(*this, insufficientCashPanel, "insufficientCashPanel", false);
}

// ============================================================================================ leaving

void CarSelectScreen::Back() {
    UiSoundPlayer::Click(*this, "Back");
    // Unlike Next, this leaves "SelectedVehicle" as it stands, so browsing alone does not change
    // the choice.
    WaitForLoading(mainMenu, /*showOverlay=*/true);
}

void CarSelectScreen::DoLoadingAnimation(GameObject* objectToActivate) {
    // Wraps the raw pointer because both switch helpers are given a Ref.
    WaitForLoading(Ref<GameObject>(objectToActivate), /*showOverlay=*/false);
}

// Both branches pass the same panel, bar, target, duration and bar motion; they differ only in
// whether the loading overlay is shown.
void CarSelectScreen::WaitForLoading(const Ref<GameObject>& objectToActivate, bool showOverlay) {
    if (showOverlay) {
        LoadingPatterns::StartTweenedSwitch(*this, loadingPanel, loadingBar, objectToActivate, timeToLoad,
                                            LoadingPatterns::BarMotion::ResetToZero);
    } else {
        menus::StartSwitchWithoutOverlay(*this, loadingPanel, loadingBar, objectToActivate, timeToLoad,
                                         LoadingPatterns::BarMotion::ResetToZero);
    }
}

// ============================================================================================ videos

void CarSelectScreen::ShowAdsDialogueButton() {
    menus::SetActive(*this, showAdsDialogue, "showAdsDialogue", true);
}

void CarSelectScreen::ShowRewardedAd() {
    // This only asks for the video. The credit comes through the listener added in OnEnable, so a
    // video that does not complete counts for nothing.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd();
}

// The credit goes to the car selected when the completion event arrives, since vehicleIndex is
// read here.
void CarSelectScreen::UnlockCaronRewardedAdComplete() {
    const int i = vehicleIndex;
    const std::string countKey = AdsShownKey(i);
    const int count = PlayerPrefs::GetInt(countKey);
    // Stops at the largest int, because adding 1 there would overflow.
    const int shown = count == std::numeric_limits<int>::max() ? count : count + 1;
    PlayerPrefs::SetInt(countKey, shown);
    // The comparison is "at least", so a stored count already past the target still unlocks the
    // car.
    if (shown >= kAdsToUnlock) {
        menus::SetActive(*this, unlockCarOnAds, "unlockCarOnAds", PlayerPrefs::GetInt(CarKey(i)) == 0);
        // Ownership has to be written before the CheckLocks below, which then hides the offer, the
        // price and the lock for this car.
        PlayerPrefs::SetInt(CarKey(i), 1);
    }
    // Also needed when the target is not reached yet, to show the raised video count.
    CheckLocks();
}

void CarSelectScreen::OpenURL(std::string url) {
    // The click sounds before the address is handed to the platform to open.
    UiSoundPlayer::Click(*this, "OpenURL");
    Application::OpenURL(url);
}

}  // namespace hh
