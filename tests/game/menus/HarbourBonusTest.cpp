// The stored countdown (Timer, "RemaningTime") and the main menu's harbour bonus built on it.
#include <cmath>
#include <limits>

#include "game/menus/HarbourBonus.h"
#include "game/menus/StoredCountdown.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace hh::test {
namespace {

// Steps the countdown and the bonus panel through frames of a headless runtime and checks what
// reaches the preferences. The timer and the tests meet at one stored key, so a test seeds the
// value before the component's first frame and reads it back after each stretch of time. The last
// test puts the bonus on the same panel as its timer, where a run-out countdown means ready and
// collecting starts the next wait.
class StoredCountdownTest : public MenuTest {
  protected:
    StoredCountdown* MakeTimer() { return Make("Bonus")->AddComponent<StoredCountdown>(); }
    float Stored() { return PlayerPrefs::GetFloat("RemaningTime"); }
};

TEST_F(StoredCountdownTest, CountsAStoredValueDownASecondAtATimeStoringEachStepThenStandsStill) {
    PlayerPrefs::SetFloat("RemaningTime", 3.0f);
    StoredCountdown* timer = MakeTimer();
    Frames(1);
    EXPECT_FLOAT_EQ(Stored(), 2.0f);  // the first frame already takes a step
    EXPECT_FALSE(timer->triger);
    Seconds(0.9);
    EXPECT_FLOAT_EQ(Stored(), 2.0f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(Stored(), 1.0f);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(Stored(), 0.0f);
    Seconds(3.0);
    EXPECT_FLOAT_EQ(Stored(), 0.0f);  // run out: it stopped counting
    EXPECT_TRUE(timer->triger);
    EXPECT_FLOAT_EQ(timer->remaningTime, timer->trigerTimer);  // held, not stored
}

TEST_F(StoredCountdownTest, NothingStoredRunsOutOnTheFirstFrameAndTheGameTimeStandsAtPause) {
    StoredCountdown* timer = MakeTimer();
    Frames(1);
    EXPECT_TRUE(timer->triger);
    EXPECT_FLOAT_EQ(timer->remaningTime, 600.0f);
    EXPECT_FLOAT_EQ(Stored(), 0.0f);

    // Restarted, it counts game time: at time scale 0 it stands.
    timer->Restart(5.0f);
    EXPECT_FLOAT_EQ(Stored(), 5.0f);
    Time::SetTimeScale(0.0f);
    Seconds(3.0);
    EXPECT_FLOAT_EQ(Stored(), 5.0f);
    Time::SetTimeScale(1.0f);
    // Slightly over a second, so one step has surely fallen due and a second has not: 5 becomes 4.
    Seconds(1.05);
    EXPECT_FLOAT_EQ(Stored(), 4.0f);
}

TEST_F(StoredCountdownTest, AStoredValueThatIsNoCountdownIsSaidOnceAndReplaced) {
    struct Case {
        float stored;
        bool runsOut;
    };
    // 1e9 is finite and is replaced by the full 600, which the first frame steps to 599. NaN and
    // infinity count as run out instead.
    for (const Case c : {Case{std::numeric_limits<float>::quiet_NaN(), true}, Case{1e9f, false},
                         Case{std::numeric_limits<float>::infinity(), true}}) {
        PlayerPrefs::SetFloat("RemaningTime", c.stored);
        LogCapture log;
        StoredCountdown* timer = MakeTimer();
        Frames(1);
        EXPECT_EQ(log.Warnings(), 1u) << c.stored;
        EXPECT_EQ(log.Count("RemaningTime"), 1u) << c.stored;
        EXPECT_EQ(timer->triger, c.runsOut) << c.stored;
        if (!c.runsOut) {
            EXPECT_FLOAT_EQ(Stored(), 599.0f);
        }
        // The object outlives its loop pass, so it is switched off to keep it from counting on the
        // same key during the next case.
        timer->gameObject().SetActive(false);
    }
}

TEST_F(StoredCountdownTest, TheBonusIsReadyForANewPlayerBanksOnceAndShowsTheNextWait) {
    PlayerPrefs::SetInt("TotalEarning", 120);
    GameObject* panel = Make("Bonus");
    auto* timer = panel->AddComponent<StoredCountdown>();
    Text* countdown = MakeText("Countdown", "", panel);
    GameObject* collect = Make("Collect", panel, false);
    auto* bonus = panel->AddComponent<HarbourBonus>();
    bonus->timer = timer;
    bonus->countdownText = countdown;
    bonus->collectButton = collect;
    // With nothing stored the timer runs out on the first frame; the second lets the bonus see
    // that, whichever component updates first.
    Frames(2);
    EXPECT_TRUE(collect->activeSelf());
    EXPECT_EQ(countdown->text, "BONUS READY");

    bonus->Collect();
    bonus->Collect();  // a second press before the button went: nothing more
    // One payout of 50 on top of 120; a second would give 220.
    EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 170);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("RemaningTime"), 600.0f);
    EXPECT_FALSE(collect->activeSelf());
    Seconds(1.1);
    EXPECT_EQ(countdown->text, "NEXT BONUS 9:59");
    EXPECT_FALSE(collect->activeSelf());
    EXPECT_EQ(HarbourBonus::CountdownText(61.0f), "NEXT BONUS 1:01");
    // Part seconds round up, so the text does not reach 0:00 while time is left; below zero it
    // stays at 0:00.
    EXPECT_EQ(HarbourBonus::CountdownText(0.5f), "NEXT BONUS 0:01");
    EXPECT_EQ(HarbourBonus::CountdownText(-3.0f), "NEXT BONUS 0:00");
}

}  // namespace
}  // namespace hh::test
