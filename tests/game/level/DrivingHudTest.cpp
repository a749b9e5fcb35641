// What a level adds around the driving: the speedometer beside the HUD (shown with the driving controls,
// reading the truck's speed in km/h), the crane's motor humming while the crane works, and the truck's
// sounds resting while the game stands still.
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAutomation.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/Speedometer.h"
#include "game/menus/CraneMotorSound.h"
#include "game/vehicle/TruckSounds.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {
namespace {

class DrivingHudTest : public LevelScene {};

TEST(SpeedometerShown, WholeKilometresAnHourEitherWay) {
    struct Case {
        float kmh;
        int shown;
    };
    for (Case c : {Case{0, 0}, Case{41.4f, 41}, Case{41.5f, 42}, Case{-17.6f, 18}, Case{NAN, 0}})
        EXPECT_EQ(Speedometer::Shown(c.kmh), c.shown) << c.kmh;
}

TEST_F(DrivingHudTest, TheSpeedometerShowsWithTheControlsAndReadsTheTruck) {
    Load("Level1");
    Frame();
    GameObject* plate = Find("Speedometer/Plate");
    ASSERT_NE(plate, nullptr);
    EXPECT_FALSE(plate->activeSelf()) << "hidden behind the objective dialog";
    GameObject* ok = Find("Canvas/Objective/OkButton");
    std::string why;
    ASSERT_TRUE(ClickObject(*ok, &why)) << why;
    Frames(2);
    EXPECT_TRUE(plate->activeSelf());
    ASSERT_EQ(Autopilot::Engage(true), "");
    Seconds(6);
    auto* meter = Find("Speedometer")->GetComponent<Speedometer>();
    const float kmh = Manager().Loader->GetComponent<VehicleController>()->speed();
    EXPECT_GT(kmh, 20.0f);
    EXPECT_NEAR(meter->shownKmh(), kmh, 2.0f);
    EXPECT_EQ(Find("Speedometer/Plate/Speed")->GetComponent<Text>()->text, std::to_string(meter->shownKmh()));
}

TEST_F(DrivingHudTest, TheCraneHumsWhileItWorksAndTheTruckRestsWhileTheGameStands) {
    Load("Level1");
    Frame();
    auto* sounds = Manager().Loader->GetComponent<TruckSounds>();
    ASSERT_NE(sounds, nullptr);
    AudioService* audio = AudioService::Current();
    auto paused = [&](AudioSource* s) {
        auto voices = audio->VoicesOf(*s);
        return !voices.empty() && voices.front()->paused;
    };
    EXPECT_TRUE(paused(sounds->engine.get())) << "the engine rests behind the objective dialog";
    ASSERT_EQ(Autopilot::Engage(true), "");
    Seconds(2);
    EXPECT_FALSE(paused(sounds->engine.get()));

    auto* crane = rt->FindObjectOfType<CraneMotorSound>();
    ASSERT_NE(crane, nullptr);
    EXPECT_FALSE(crane->motor->isPlaying());
    ASSERT_TRUE(RunUntil([&] { return TruckRouteEvents::instance->loading(); }, 120));
    Seconds(5);  // the fade, then the trolley runs out
    EXPECT_GT(crane->moving(), 0);
    EXPECT_TRUE(crane->motor->isPlaying());
    ASSERT_TRUE(RunUntil([&] { return !TruckRouteEvents::instance->loading(); }, 40));
    Seconds(4);  // the crane has swung back
    EXPECT_EQ(crane->moving(), 0);
    EXPECT_FALSE(crane->motor->isPlaying());
}

}  // namespace
}  // namespace hh::test
