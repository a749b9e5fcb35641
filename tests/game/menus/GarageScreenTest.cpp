// The garage: arrows, locks paid from "TotalEarning", the unlock and insufficient-cash dialogs, the gliding
// camera, "Vehicle" stored only after the one-second pause, and Back into a fresh "Main Menu".
#include "tests/game/menus/MenuTestSupport.h"

#include <map>

#include "engine/render/Camera.h"
#include "game/menus/GarageScreen.h"

namespace hh::test {
namespace {

// Builds a whole garage of five trucks around an inactive panel. Tests put their money and flags
// into the store first and then call Open(), since the screen reads them as it comes up.
class GarageScreenTest : public MenuTest {
  protected:
    static constexpr int kPrices[] = {0, 1500, 3000, 4500, 6000};

    GarageScreenTest() {
        // FreshMenu exists only in a newly built "Main Menu", which is how the Back test tells a
        // real reload from the objects made here.
        h.AddScene("Main Menu", [](Runtime& rt, Scene&) { rt.CreateObject("FreshMenu"); });
        menuCam = Make("MenuCamera", nullptr, false);
        garageCam = Make("GarageCamera");
        garageCam->tag = "MainCamera";
        camera = garageCam->AddComponent<Camera>();
        for (int i = 0; i < 5; ++i) {
            GameObject* stand = Make("Stand" + std::to_string(i));
            // The stands are 10 apart along x and all pitched by 10 degrees, so the camera's
            // position tells which truck it went to and its pitch shows that it took the stand's
            // rotation.
            stand->transform().SetLocalPosition(Vec3{10.0f * i, 0.0f, 0.0f});
            stand->transform().SetLocalRotation(Quat::Euler(10.0f, 0.0f, 0.0f));
            stands.push_back(stand);
            // Only the first truck's companion is lit, so the others coming on can be traced to
            // browsing.
            companions.push_back(Make("BayLight" + std::to_string(i), nullptr, i == 0));
        }
        loading = Make("Loading", nullptr, false);
        bar = MakeSlider("Bar", 1000.0f, loading);
        for (const char* n : {"LockedImage", "BuyButton", "LeftButton", "RightButton", "UnlockDialog",
                              "InsufficientCash", "MainMenu", "CarSelection"})
            objects[n] = Make(n, nullptr, false);
        total = MakeText("Total");
        // The placeholder text makes it visible whether the screen has written the label.
        price = MakeText("Price", "scene text");
        caption = Make("Caption");
        unlockMessage = MakeText("UnlockMessage", "scene text");
        panel = Make("Garage", nullptr, false);
        AddQuietSource(*panel);
        garage = panel->AddComponent<GarageScreen>();
        garage->maincam = menuCam;
        garage->vehicelcam = garageCam;
        garage->click = AudioClips::Get("click");
        garage->SettingsClick = AudioClips::Get("settingsClick");
        garage->totalEarningTxt = total;
        garage->vehiclepricetxt = price;
        garage->priceCaption = caption;
        garage->unlockMessage = unlockMessage;
        garage->cameraOffset = Vec3{0.0f, 3.3f, -10.5f};
        garage->lockedImage = objects["LockedImage"];
        garage->rightButton = objects["RightButton"];
        garage->leftButton = objects["LeftButton"];
        // The three lists run in parallel: index i is one truck's stand, companion and price.
        for (int i = 0; i < 5; ++i) {
            garage->vehicleList.push_back(stands[i]);
            garage->vehicles.push_back(companions[i]);
            garage->vehicleprice.push_back(kPrices[i]);
        }
        // The prices are given a second time in fields counted from 1, so index 1 is
        // Vehicle2Price. Change both through kPrices to keep them equal.
        garage->Vehicle2Price = kPrices[1];
        garage->Vehicle3Price = kPrices[2];
        garage->Vehicle4Price = kPrices[3];
        garage->Vehicle5Price = kPrices[4];
        garage->unlockDialog = objects["UnlockDialog"];
        garage->insuficientCash = objects["InsufficientCash"];
        // Panel and script fields name the same object here, for this screen and for its
        // neighbours, so one activeSelf() check covers both.
        garage->vehcicleselectionPanel = panel;
        garage->vehicleSelectionScript = panel;
        garage->mainMenuPanel = objects["MainMenu"];
        garage->mainMenuScript = objects["MainMenu"];
        garage->LevelSelectionScript = objects["CarSelection"];
        garage->LevelSelectionPanel = objects["CarSelection"];
        garage->loading = loading;
        garage->loadingbar = bar;
        garage->buyBtn = objects["BuyButton"];
    }
    void Open() {
        panel->SetActive(true);
        h.Frame();
    }
    bool Shown(const char* n) { return objects[n]->activeSelf(); }
    // Plain functions, so that the step table below can hold either arrow as a function pointer.
    static void Right(GarageScreen& g) { g.RightFun(); }
    static void Left(GarageScreen& g) { g.LeftFun(); }

    GameObject *menuCam, *garageCam, *loading, *panel;
    Camera* camera;
    std::vector<GameObject*> stands, companions;
    std::map<std::string, GameObject*> objects;
    Slider* bar;
    Text *total, *price, *unlockMessage;
    GameObject* caption;
    GarageScreen* garage;
};

TEST_F(GarageScreenTest, ArrowsLocksAndPricesWhileBrowsing) {
    // Exactly the second truck's price: having the money does not open its lock, as the table's
    // second row shows.
    store.SetInt("TotalEarning", 1500);
    Open();
    EXPECT_EQ(GarageScreen::instance.get(), garage);
    EXPECT_EQ(store.GetInt("Vehicle1"), 1);
    EXPECT_EQ(store.GetInt("texture"), 0);
    EXPECT_EQ(total->text, "1500$");
    // A truck the player owns shows no price (not "PRICE 0$"), from the first look on.
    EXPECT_EQ(price->text, "OWNED");
    EXPECT_FALSE(caption->activeSelf());

    // One row is an optional arrow press and the state expected a frame later; a null press checks
    // the screen as it opened.
    struct Step {
        void (*press)(GarageScreen&);
        int index;
        bool left, right, locked;
        const char* price;
    };
    const Step steps[] = {
        {nullptr, 0, false, true, false, "OWNED"},
        {Right, 1, true, true, true, "1500$"},
        {Right, 2, true, true, true, "3000$"},
        {Right, 3, true, true, true, "4500$"},
        {Right, 4, true, false, true, "6000$"},
        {Right, 0, false, true, false, "OWNED"},  // past the last: back to the first
        {Left, 4, true, false, true, "6000$"},    // before the first: the last
    };
    // The handlers are called directly, so the rows can also press an arrow whose button is
    // hidden: Right at index 4 wraps to 0, and Left at index 0 wraps to 4.
    for (const Step& s : steps) {
        if (s.press) s.press(*garage);
        h.Frame();
        EXPECT_EQ(garage->activeObjectIdx, s.index);
        EXPECT_EQ(Shown("LeftButton"), s.left) << s.index;
        EXPECT_EQ(Shown("RightButton"), s.right) << s.index;
        EXPECT_EQ(garage->locked(), s.locked) << s.index;
        EXPECT_EQ(Shown("LockedImage"), s.locked) << s.index;
        EXPECT_EQ(Shown("BuyButton"), s.locked) << s.index;
        EXPECT_EQ(price->text, s.price);
        EXPECT_EQ(caption->activeSelf(), s.locked) << s.index;
    }
    // Six of the seven rows press an arrow, and each press clicks once.
    EXPECT_EQ(Clicks("settingsClick"), 6u);
    // Browsing never hides a truck; each one shown on the way lit its companion.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(stands[i]->activeSelf());
        EXPECT_TRUE(companions[i]->activeSelf());
    }
    // Unlocked flags open the lock; indexes without a flag key are never locked.
    store.SetInt("Vehicle5", 1);
    h.Frame();
    EXPECT_FALSE(garage->locked());
    EXPECT_EQ(GarageScreen::FlagKey(5), "");
}

TEST_F(GarageScreenTest, TheCameraGlidesToTheSelectedTruckAndTakesItsRotation) {
    Open();
    // Two presses without a frame between them; the camera heads straight for the second
    // selection, index 2.
    garage->RightFun();
    garage->RightFun();
    // At 60 frames a second each frame covers 5/60, a twelfth, of the way left. After 180 frames
    // (11/12)^180 of it remains, well under a millionth, so the 0.01 tolerance is ample.
    h.Seconds(3.0);
    // For stand 2 at (20, 0, 0) the offset gives (20, 3.3, -10.5), and the camera then stands 0.4
    // further back along its own view.
    const Vec3 goal =
        stands[2]->transform().position() + camera->transform().forward() * -0.4f + garage->cameraOffset;
    EXPECT_LT((camera->transform().position() - goal).Magnitude(), 0.01f);
    EXPECT_NEAR(camera->transform().eulerAngles().x, 10.0f, 0.01f);
    // Five times the frame time of the way each frame.
    garage->LeftFun();
    const Vec3 before = camera->transform().position();
    h.Frame();
    // The forward vector is read after the frame, which is fine only because all stands share one
    // rotation and the camera has already settled into it.
    const Vec3 next =
        stands[1]->transform().position() + camera->transform().forward() * -0.4f + garage->cameraOffset;
    const float moved = (camera->transform().position() - before).Magnitude();
    // The stands are 10 apart, so this first step is about 10 / 12 = 0.83.
    EXPECT_NEAR(moved, (next - before).Magnitude() * 5.0f / 60.0f, 0.01f);
}

TEST_F(GarageScreenTest, UnlockDialogSpendsThePriceOnceAndNoLeavesEverything) {
    // Enough for the second truck at 1500 but not for a third at 3000, so one total leads to both
    // dialogs.
    store.SetInt("TotalEarning", 2000);
    Open();
    garage->RightFun();
    h.Frame();
    garage->NextBtnFun();  // locked: the dialogs instead of moving on
    EXPECT_TRUE(Shown("UnlockDialog"));
    EXPECT_FALSE(Shown("CarSelection"));
    EXPECT_EQ(unlockMessage->text, "Buy this truck for 1500$? You have 2000$.");
    garage->UnlockNoBtn();
    EXPECT_FALSE(Shown("UnlockDialog"));
    EXPECT_EQ(store.GetInt("TotalEarning"), 2000);
    EXPECT_EQ(store.GetInt("Vehicle2"), 0);

    // Opens the dialog again without going through Next; the truck is still locked after the No.
    garage->showDialogs();
    garage->UnlockYesFun();
    garage->UnlockYesFun();  // a second Yes finds it unlocked and the total short: nothing more is spent
    EXPECT_EQ(store.GetInt("TotalEarning"), 500);
    EXPECT_EQ(store.GetInt("Vehicle2"), 1);
    EXPECT_FALSE(Shown("UnlockDialog"));
    h.Frame();
    EXPECT_FALSE(garage->locked());
    EXPECT_EQ(total->text, "500$");
    EXPECT_EQ(price->text, "OWNED");

    // The next truck costs more than is left: the other dialog, and nothing changes.
    garage->RightFun();
    h.Frame();
    garage->NextBtnFun();
    EXPECT_TRUE(Shown("InsufficientCash"));
    EXPECT_FALSE(Shown("UnlockDialog"));
    EXPECT_EQ(store.GetInt("TotalEarning"), 500);
    EXPECT_EQ(store.GetInt("Vehicle3"), 0);
    garage->CashOKBtnFun();
    EXPECT_FALSE(Shown("InsufficientCash"));
}

TEST_F(GarageScreenTest, VehicleIsStoredOnlyAfterTheOneSecondPause) {
    Open();
    garage->RightFun();
    // The flag is set directly, so the truck counts as owned without a purchase and Next moves on
    // instead of opening a dialog.
    store.SetInt("Vehicle2", 1);
    h.Frame();
    garage->NextBtnFun();
    EXPECT_TRUE(Shown("CarSelection"));  // the next screen comes up at once, under the loading overlay
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(stands[1]->activeSelf());
    h.Seconds(0.95);
    EXPECT_FALSE(store.HasKey("Vehicle"));
    // The garage's own object stays on through the pause and is switched off only once the choice
    // is stored.
    EXPECT_TRUE(panel->activeSelf());
    // 1.05 s in all, just past the pause.
    h.Seconds(0.1);
    // The two keys count differently: index 1 is stored as "Vehicle" 2 but as "texture" 1.
    EXPECT_EQ(store.GetInt("Vehicle"), 2);
    EXPECT_EQ(store.GetInt("texture"), 1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
}

TEST_F(GarageScreenTest, BackShowsTheMenuAndReloadsTheSceneWithoutStoringAChoice) {
    Open();
    // Moves off the first truck so that there is a changed selection Back could wrongly store.
    garage->RightFun();
    garage->BackButtonFun();
    h.Seconds(1.0);
    EXPECT_FALSE(store.HasKey("Vehicle"));
    h.Frame();  // the switch ends; the fresh scene replaces this one a few frames later
    h.Frames(3);
    EXPECT_EQ(rt().activeScene().name(), "Main Menu");
    EXPECT_NE(rt().FindPath("FreshMenu"), nullptr);
    // Checked again after the reload, since leaving the old scene must not store the choice
    // either.
    EXPECT_FALSE(store.HasKey("Vehicle"));
}

TEST_F(GarageScreenTest, AnIndexOutsideTheGarageFallsBackToTheFirstTruck) {
    LogCapture log;
    // Valid indexes are 0 to 4; this one is set before the panel first wakes, as bad scene data
    // would be.
    garage->activeObjectIdx = 9;
    Open();
    // Several more frames show that the message comes once and not on every frame.
    h.Frames(3);
    EXPECT_EQ(garage->activeObjectIdx, 0);
    EXPECT_EQ(log.Count("activeObjectIdx 9 is outside the 5 garage vehicles; using vehicle 0"), 1u);
    // "texture" follows the corrected index, not the 9.
    EXPECT_EQ(store.GetInt("texture"), 0);
}

}  // namespace
}  // namespace hh::test
