// The car selection: the first visit, browsing with one price format, buying with the banked total, the
// three-video unlock through the ads manager's reward event, Next and Back, and a shared index gone stale.
#include "tests/game/menus/MenuTestSupport.h"

#include <map>

#include "game/ads/AdsManager.h"
#include "game/flow/CarInfo.h"
#include "game/menus/CarSelectScreen.h"

namespace hh::test {
namespace {

// Filled by position, so the order of the fields gives the rows of kStats their meaning.
struct Stats {
    float speed, acceleration, brakes, grip;
};
// Row i goes to Car i. The first row is what the bars must reach on the first visit.
const Stats kStats[] = {{70, 60, 65, 70}, {55, 42, 85, 82}, {88, 80, 55, 62}};

// Wires a car selection screen by hand around three cars. The tests open it with Open() and call
// its button methods directly, then read the result from the store, the labels and which objects
// are active.
class CarSelectionTest : public MenuTest {
  protected:
    CarSelectionTest() {
        // The index is static and outlives a test, so it is cleared here and again in the
        // destructor; otherwise a test that ends on car 2 would hand that index to the next one.
        CarSelectScreen::vehicleIndex = 0;
        MakeSoundPlayer();
        for (const char* n :
             {"MainMenu", "ModeSelection", "Price", "LockedImage", "BuyButton", "InsufficientCash",
              "UnlockPanel", "LeftArrow", "RightArrow", "UnlockOnAds", "VideoOffer"})
            objects[n] = Make(n, nullptr, false);
        loading = Make("Loading", nullptr, false);
        bar = MakeSlider("Bar", 100.0f, loading);
        for (const char* n : {"speed", "acceleration", "brakes", "grip"}) bars[n] = MakeSlider(n, 100.0f);
        count = MakeText("Count");
        earning = MakeText("Earning");
        cash = MakeText("Cash");
        // Starts with a text of its own, so the messages expected later can only have been written
        // by the screen.
        unlockMessage = MakeText("UnlockMessage", "scene text");
        // Stays inactive while its fields are wired below; Open() activates it once they are
        // complete.
        screen = Make("CarSelection", nullptr, false);
        cars = screen->AddComponent<CarSelectScreen>();
        cars->mainMenu = objects["MainMenu"];
        cars->levelSelection = objects["ModeSelection"];
        cars->loadingPanel = loading;
        cars->loadingBar = bar;
        // One second of loading; the tests that leave the screen wait 1.05 seconds to get past it.
        cars->timeToLoad = 1.0f;
        cars->price = objects["Price"];
        cars->lockedImage = objects["LockedImage"];
        cars->buyButton = objects["BuyButton"];
        cars->insufficientCashPanel = objects["InsufficientCash"];
        cars->unlockPanel = objects["UnlockPanel"];
        cars->leftArrow = objects["LeftArrow"];
        cars->rightArrow = objects["RightArrow"];
        cars->unlockCarOnAds = objects["UnlockOnAds"];
        cars->unlockCaronAdsText = count;
        cars->showAdsDialogue = objects["VideoOffer"];
        // Car 2 alone starts active, so the first-visit test shows that the screen itself hides it
        // and brings up car 0.
        for (int i = 0; i < 3; ++i) {
            GameObject* car = Make("Car" + std::to_string(i), screen, i == 2);
            auto* info = car->AddComponent<CarInfo>();
            info->speed = kStats[i].speed;
            info->acceleration = kStats[i].acceleration;
            info->brakes = kStats[i].brakes;
            info->grip = kStats[i].grip;
            cars->Cars.push_back(car);
        }
        cars->speedBar = bars["speed"];
        cars->accelerationBar = bars["acceleration"];
        cars->brakesBar = bars["brakes"];
        cars->gripBar = bars["grip"];
        // Indexed like Cars. Car 0 is free, and the other two prices are the amounts the buying
        // tests work around.
        cars->prices = {0, 1500, 3000};
        cars->Earning = earning;
        cars->Cash = cash;
        cars->unlockMessage = unlockMessage;
    }
    ~CarSelectionTest() override { CarSelectScreen::vehicleIndex = 0; }

    // Activates the screen and runs one frame, so a test sees it after its first update.
    void Open() {
        screen->SetActive(true);
        h.Frame();
    }
    // The name must be one the constructor created: operator[] would insert a null pointer for any
    // other. activeSelf is the object's own flag, whatever its parents' state.
    bool Shown(const char* n) { return objects[n]->activeSelf(); }
    std::vector<bool> CarsShown() const {
        std::vector<bool> out;
        for (const auto& c : cars->Cars) out.push_back(c->activeSelf());
        return out;
    }
    // An ads manager that is never started: it only carries the reward event, as the boot scene's does.
    AdsManager* MakeAdsManager() {
        GameObject* o = Make("AdsManager");
        auto* ads = o->AddComponent<AdsManager>();
        ads->SetEnabled(false);
        return ads;
    }
    // Calls the registered listeners directly, so a reward arrives without an ad being played.
    static void RaiseReward(AdsManager& ads) {
        for (auto& listener : ads.onRewardedAdComplete.Snapshot()) listener();
    }

    std::map<std::string, GameObject*> objects;
    std::map<std::string, Slider*> bars;
    GameObject *loading, *screen;
    Slider* bar;
    Text *count, *earning, *cash, *unlockMessage;
    CarSelectScreen* cars;
};

TEST_F(CarSelectionTest, FirstVisitShowsTheFirstCarUnlockedAndTweensItsBars) {
    CarSelectScreen::vehicleIndex = 2;  // left from an earlier visit
    store.SetInt("TotalEarning", 1200);
    Open();
    EXPECT_EQ(CarSelectScreen::vehicleIndex, 0);
    EXPECT_EQ(store.GetInt("car0"), 1);
    // SelectedVehicle counts from one while vehicleIndex counts from zero, so car 0 is stored as
    // 1.
    EXPECT_EQ(store.GetInt("SelectedVehicle"), 1);
    EXPECT_EQ(CarsShown(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(Shown("LeftArrow"));
    EXPECT_TRUE(Shown("RightArrow"));
    EXPECT_FALSE(Shown("UnlockOnAds"));
    EXPECT_FALSE(Shown("LockedImage"));
    EXPECT_FALSE(Shown("BuyButton"));
    EXPECT_FALSE(Shown("Price"));
    EXPECT_EQ(earning->text, "1200$");
    // The bars are on their way to car 0's stats, and there after half a second.
    h.Seconds(0.25);
    // The lower bound shows that the bar has moved and the upper one that it has not jumped
    // straight to 70.
    EXPECT_GT(bars["speed"]->value(), 10.0f);
    EXPECT_LT(bars["speed"]->value(), 70.0f);
    // Together with the 0.25 before, this makes 0.55 seconds, just past the half-second tween.
    h.Seconds(0.3);
    EXPECT_FLOAT_EQ(bars["speed"]->value(), 70.0f);
    EXPECT_FLOAT_EQ(bars["acceleration"]->value(), 60.0f);
    EXPECT_FLOAT_EQ(bars["brakes"]->value(), 65.0f);
    EXPECT_FLOAT_EQ(bars["grip"]->value(), 70.0f);
}

TEST_F(CarSelectionTest, BrowsingShowsLocksVideoOfferAndOnePriceFormat) {
    Open();
    cars->RightButtonFun();
    EXPECT_EQ(CarSelectScreen::vehicleIndex, 1);
    EXPECT_EQ(CarsShown(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(Shown("LockedImage"));
    EXPECT_TRUE(Shown("BuyButton"));
    EXPECT_TRUE(Shown("Price"));
    EXPECT_TRUE(Shown("UnlockOnAds"));  // the first locked car after an unlocked one
    EXPECT_EQ(count->text, "0 / 3");
    EXPECT_EQ(cash->text, "1500$") << "the same text whichever arrow brought the truck up";
    EXPECT_TRUE(Shown("LeftArrow"));
    EXPECT_TRUE(Shown("RightArrow"));

    cars->RightButtonFun();
    EXPECT_FALSE(Shown("UnlockOnAds"));  // car 1 is still locked
    EXPECT_FALSE(Shown("RightArrow"));
    cars->RightButtonFun();  // at the last car the index stays
    EXPECT_EQ(CarSelectScreen::vehicleIndex, 2);
    EXPECT_EQ(CarsShown(), (std::vector<bool>{false, false, true}));

    cars->LeftButtonFun();
    // Car 1 is now reached from the right; its price must read as it did when reached from the
    // left.
    EXPECT_EQ(cash->text, "1500$");
    cars->LeftButtonFun();
    cars->LeftButtonFun();
    EXPECT_EQ(CarSelectScreen::vehicleIndex, 0);
    EXPECT_FALSE(Shown("LeftArrow"));
    // Three presses each way. The two at the ends, which moved nothing, click as well.
    EXPECT_EQ(Clicks("settingsClick"), 6u);
}

TEST_F(CarSelectionTest, BuyingWithExactlyThePriceAndWithOneLess) {
    // One short of the price of car 1: the purchase must be refused with the total untouched and
    // no car1 key written.
    store.SetInt("TotalEarning", 1499);
    Open();
    cars->RightButtonFun();
    cars->BuyButton();
    EXPECT_TRUE(Shown("InsufficientCash"));
    EXPECT_EQ(store.GetInt("TotalEarning"), 1499);
    EXPECT_FALSE(store.HasKey("car1"));
    cars->OK();
    EXPECT_FALSE(Shown("InsufficientCash"));

    // The total changes in the store while the screen is open, so the purchase has to use the
    // stored value and not one remembered from Open(). Exactly the price is enough: 1500 - 1500
    // leaves 0.
    store.SetInt("TotalEarning", 1500);
    cars->BuyButton();
    EXPECT_EQ(store.GetInt("TotalEarning"), 0);
    EXPECT_EQ(store.GetInt("car1"), 1);
    EXPECT_EQ(earning->text, "0$");
    EXPECT_FALSE(Shown("BuyButton"));
    EXPECT_FALSE(Shown("InsufficientCash"));
}

TEST_F(CarSelectionTest, NextOnALockedCarAsksAndYesBuysOrExplains) {
    store.SetInt("TotalEarning", 2000);
    Open();
    cars->RightButtonFun();
    // On a locked car Next asks whether to buy it instead of moving on to the mode selection.
    cars->Next();
    EXPECT_TRUE(Shown("UnlockPanel"));
    EXPECT_EQ(unlockMessage->text, "Buy this truck for 1500$? You have 2000$.");
    cars->NO();
    EXPECT_FALSE(Shown("UnlockPanel"));
    EXPECT_EQ(store.GetInt("TotalEarning"), 2000);

    cars->RightButtonFun();  // 3000: more than the total
    cars->Next();
    EXPECT_EQ(unlockMessage->text, "Buy this truck for 3000$? You have 2000$.");
    // Yes closes the question even when the money is short; the insufficient-cash panel takes its
    // place and the car stays locked.
    cars->Yes();
    EXPECT_TRUE(Shown("InsufficientCash"));
    EXPECT_FALSE(Shown("UnlockPanel"));
    EXPECT_FALSE(store.HasKey("car2"));

    cars->OK();
    cars->LeftButtonFun();
    cars->Next();
    // Back on car 1 the same total is enough: 2000 - 1500 leaves 500.
    cars->Yes();
    EXPECT_EQ(store.GetInt("car1"), 1);
    EXPECT_EQ(store.GetInt("TotalEarning"), 500);
    EXPECT_FALSE(Shown("UnlockPanel"));
    EXPECT_FALSE(Shown("LockedImage"));
}

TEST_F(CarSelectionTest, ThreeVideosUnlockTheCarWhileTheScreenListens) {
    AdsManager* ads = MakeAdsManager();
    h.Frame();
    RaiseReward(*ads);  // the screen is not up: the video counts for nothing
    EXPECT_FALSE(store.HasKey("car0adsShown"));

    Open();
    // Opening the screen subscribes it exactly once; a second subscription would count each video
    // twice.
    EXPECT_EQ(ads->onRewardedAdComplete.size(), 1u);
    // A reward counts for the car on show, so car 1 is brought up before the videos.
    cars->RightButtonFun();
    std::vector<std::string> texts;
    for (int i = 0; i < 2; ++i) {
        RaiseReward(*ads);
        texts.push_back(count->text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1 / 3", "2 / 3"}));
    // Two videos of three leave the car locked; the third, below, unlocks it and clears the lock,
    // price and offer without another frame.
    EXPECT_EQ(store.GetInt("car1"), 0);
    EXPECT_TRUE(Shown("LockedImage"));
    RaiseReward(*ads);
    EXPECT_EQ(store.GetInt("car1adsShown"), 3);
    EXPECT_EQ(store.GetInt("car1"), 1);
    for (const char* n : {"LockedImage", "BuyButton", "Price", "UnlockOnAds"}) EXPECT_FALSE(Shown(n)) << n;
    // Car 2 is now the first locked car after an unlocked one.
    cars->RightButtonFun();
    EXPECT_TRUE(Shown("UnlockOnAds"));

    // Deactivating the screen removes its listener, so the reward raised next must not count
    // towards car 2, which was on show.
    screen->SetActive(false);
    EXPECT_TRUE(ads->onRewardedAdComplete.empty());
    RaiseReward(*ads);
    EXPECT_FALSE(store.HasKey("car2adsShown"));
}

TEST_F(CarSelectionTest, NextCarriesTheChosenCarOnAndBackStartsAgainAtTheFirst) {
    // Car 2 is owned while car 1 is still locked, so Next must judge the car on show and not the
    // ones passed on the way.
    store.SetInt("car2", 1);
    Open();
    cars->RightButtonFun();
    cars->RightButtonFun();
    cars->Next();
    EXPECT_EQ(store.GetInt("SelectedVehicle"), 3);
    // The cars disappear at once, while the screen itself stays active until the loading time is
    // over.
    EXPECT_EQ(CarsShown(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);  // this screen does not animate the bar
    h.Seconds(1.05);
    EXPECT_TRUE(Shown("ModeSelection"));
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_EQ(CarSelectScreen::vehicleIndex, 2);  // what the level scene will read

    // No frame runs before the checks, so the return to car 0 has to happen during activation
    // itself.
    screen->SetActive(true);  // back from the mode selection
    EXPECT_EQ(CarSelectScreen::vehicleIndex, 0);
    EXPECT_FALSE(Shown("LeftArrow"));
    EXPECT_TRUE(Shown("RightArrow"));
    // Back goes through the same loading delay as Next, but ends at the main menu.
    cars->Back();
    h.Seconds(1.05);
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_FALSE(screen->activeSelf());
}

TEST_F(CarSelectionTest, AStaleSharedIndexFallsBackToTheFirstCar) {
    // Created first, so that it is already capturing when the warnings are logged.
    LogCapture log;
    Open();
    // Set after Open(), because opening the screen resets the index to 0 and would hide the stale
    // value.
    CarSelectScreen::vehicleIndex = 7;  // set for another screen with more cars
    cars->LeftButtonFun();
    EXPECT_EQ(CarSelectScreen::vehicleIndex, 0);
    EXPECT_EQ(log.Count("vehicleIndex 7 is outside the screen's 3 cars; using car 0"), 1u);
    // Leaves two prices for three cars. Starting from car 1, one step right lands on car 2, the
    // one without a price.
    cars->prices.pop_back();
    CarSelectScreen::vehicleIndex = 1;
    cars->RightButtonFun();
    cars->BuyButton();  // a car without a price cannot be bought
    // A missing price is refused through the same panel as a lack of money, and the log line tells
    // the two cases apart.
    EXPECT_TRUE(Shown("InsufficientCash"));
    EXPECT_EQ(log.Count("CarSelectionScript.BuyButton: prices has no price for car 2; it cannot be bought"),
              1u);
}

}  // namespace
}  // namespace hh::test
