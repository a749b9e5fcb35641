// The network in the frame loop: forwarded work runs on the main thread in the next frame, full-screen ads
// progress on unscaled frame time, and headless runs close them by themselves.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAutomation.h"
#include "sdk/ads/AdsService.h"
#include "tests/sdk/ads/AdsFixture.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::ads::test {
namespace {

// Runs the network through AdsService inside real headless frames, where the plain fixture moves
// its clock by hand. Tests call Install themselves, since one of them first needs a service in a
// different runtime. They then let time pass with h.Frames or h.Seconds.
class AdsInFrames : public AdsTest {
  protected:
    // This override replaces the base SetUp, so the base is called explicitly to start from a
    // reset network.
    void SetUp() override {
        AdsTest::SetUp();
        h.AddScene("Empty", [](Runtime&, Scene&) {});
        h.Load("Empty");
    }
    // The service is handed to the runtime, so the returned reference must not be used after h is
    // gone.
    AdsService& Install(AdsServiceOptions options = {}) {
        return *h.rt().AddService(std::make_unique<AdsService>(std::move(options)));
    }
    // Destroyed with the fixture, after the inherited TearDown, so the runtime is still alive
    // while the network is reset.
    hh::test::HeadlessRuntime h;
};

// Filled in on one thread and read on another. The plain fields are written before done is set,
// and the atomic store publishes them, so read them only once done is seen as true.
struct Seen {
    std::atomic<bool> done{false};
    std::thread::id thread;
    int64_t frame = -1;
};

TEST_F(AdsInFrames, WorkForwardedFromAnEventRunsOnTheMainThreadInTheNextFrame) {
    Install();
    Seen raised, forwarded;
    InterstitialAd ad("i");
    ad.onAdLoaded += [&] {
        raised.thread = std::this_thread::get_id();
        raised.done = true;
        // Called on the network's worker thread, since that is where the ad raises its events.
        MainThreadDispatcher::Enqueue([&] {
            forwarded.thread = std::this_thread::get_id();
            forwarded.frame = Time::FrameCount();
            forwarded.done = true;
        });
    };
    ad.Load(
        Request());  // before frame 1; due at 0.3 s of frame time, i.e. once frame 18 has advanced the clock

    // 17 frames of 1/60 s make about 0.283 s, short of the 0.3 s at which the load is due. The
    // 18th reaches it.
    h.Frames(17);
    EXPECT_FALSE(raised.done);
    h.Frames(1);
    // The event is raised on the worker, so the end of the frame alone does not guarantee that it
    // has run. Settle waits for it.
    network().Settle();
    EXPECT_TRUE(raised.done);
    EXPECT_EQ(raised.thread, network().workerThreadId());
    EXPECT_FALSE(forwarded.done);  // raised during frame 18; forwarded work waits for frame 19

    h.Frames(1);
    ASSERT_TRUE(forwarded.done);
    EXPECT_EQ(forwarded.thread, std::this_thread::get_id());
    EXPECT_EQ(forwarded.frame, 19);
}

TEST_F(AdsInFrames, WorkQueuedOnTheMainThreadOrByQueuedWorkWaitsForTheNextFrame) {
    Install();
    std::vector<int64_t> frames;
    h.Frames(2);
    // Queued between frames 2 and 3, so it runs in frame 3.
    MainThreadDispatcher::Enqueue([&] {
        frames.push_back(Time::FrameCount());
        // Queued while frame 3 is working through the queue. Running it in that same pass would
        // record {3, 3}, and work that keeps requeueing itself would never let the frame end.
        MainThreadDispatcher::Enqueue([&] { frames.push_back(Time::FrameCount()); });
    });
    // One frame more than needed, so that work run twice would show up as an extra entry.
    h.Frames(3);
    EXPECT_EQ(frames, (std::vector<int64_t>{3, 4}));
}

TEST_F(AdsInFrames, LoadsAndCountdownsRunOnUnscaledTimeAndHeadlessAutoCloseEndsTheVideo) {
    Install(AdsServiceOptions::For("fill", /*headless=*/true));
    // At scale 0 game time stands still, so the load and the countdown can finish only if they
    // follow unscaled time.
    h.rt().SetTimeScale(0.0f);
    EventLog log;
    RewardedAd ad("r");
    log.Watch(ad);
    ad.Load(Request());
    h.Seconds(0.5);
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    // Half a second past the end of the countdown, the reward is in but the ad is still up. This
    // relies on kHeadlessAutoClose being longer than 0.5 s.
    h.Seconds(AdsNetwork::kRewardedLength + 0.5);
    EXPECT_TRUE(network().IsShowingRewarded());
    EXPECT_EQ(log.events(), (Events{"loaded", "opening", "reward: coins 10"}));
    h.Seconds(AdsService::kHeadlessAutoClose);
    EXPECT_FALSE(network().IsShowingRewarded());
    EXPECT_EQ(log.events(), (Events{"loaded", "opening", "reward: coins 10", "closed"}));
}

TEST_F(AdsInFrames, ABadModeFallsBackToFillAndAnEndingServiceDropsItsQueuedWork) {
    bool ran = false;
    {
        // No frame is ever run on this runtime, so the work queued below is still waiting when the
        // scope ends and the service goes with it.
        Runtime other;
        LogCapture capture;
        other.AddService(std::make_unique<AdsService>(AdsServiceOptions{"sometimes", -1.0f}));
        EXPECT_EQ(capture.Warnings(), 1u);
        EXPECT_EQ(network().mode(), "fill");
        MainThreadDispatcher::Enqueue([&] { ran = true; });
    }
    // What an ended runtime left queued is not run by the next one.
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
    // The dispatcher's queue is static and shared by all runtimes, so a leftover entry would run
    // in these frames and set ran.
    Install();
    h.Frames(2);
    EXPECT_FALSE(ran);
}

TEST_F(AdsInFrames, TheFullScreenAdIsAnOverlayWhoseCloseButtonTheRunnerCanClick) {
    Install();
    EventLog log;
    InterstitialAd ad("unit-i");
    log.Watch(ad);
    ad.Load(Request());
    h.Seconds(0.5);
    EXPECT_EQ(h.rt().FindPath("AdsCanvas"), nullptr);  // nothing shown yet, nothing made
    ad.Show();
    h.Frames(1);
    GameObject* close = h.rt().FindPath("AdsCanvas/FullScreenAd/CloseButton");
    ASSERT_NE(close, nullptr);
    // The button exists from the start but is inactive, and ClickObject refuses it until the
    // countdown is over.
    EXPECT_FALSE(close->activeInHierarchy());
    EXPECT_EQ(TextOf(*h.rt().FindPath("AdsCanvas/FullScreenAd/Countdown")), "Close in 2");
    std::string why;
    EXPECT_FALSE(ClickObject(*close, &why));

    h.Seconds(AdsNetwork::kInterstitialCloseAfter);
    // The same pointer is still good: the overlay switches the button on and does not build a new
    // one.
    EXPECT_TRUE(close->activeInHierarchy());
    // Both clicks are queued before the next frame and handled in order, so "leaving application"
    // precedes "closed".
    EXPECT_TRUE(ClickObject(*h.rt().FindPath("AdsCanvas/FullScreenAd/LearnMoreButton"), &why)) << why;
    EXPECT_TRUE(ClickObject(*close, &why)) << why;
    h.Frames(3);  // the click runs, the closed event is raised, the overlay follows
    EXPECT_FALSE(network().FullScreenAd());
    // The overlay's objects are gone by now, close included, so the tree is searched again by
    // path.
    EXPECT_EQ(h.rt().FindPath("AdsCanvas/FullScreenAd"), nullptr);
    EXPECT_EQ(log.events(), (Events{"loaded", "opening", "leaving application", "closed"}));
    EXPECT_NE(h.rt().FindPath("AdsCanvas"), nullptr);  // the canvas stays for the next ad
}

TEST_F(AdsInFrames, EscapeClosesAFullScreenAdOnlyOnceItsCloseButtonIsThere) {
    Install();
    auto* input = h.rt().AddService(std::make_unique<InputService>());
    RewardedAd ad("r");
    ad.Load(Request());
    h.Seconds(0.5);
    ad.Show();
    h.Seconds(1.0);
    // Press and release get a frame each, so the second tap counts as a new press.
    auto tapEscape = [&] {
        input->InjectKey(Key::Escape, true);
        h.Frames(1);
        input->InjectKey(Key::Escape, false);
        h.Frames(1);
    };
    tapEscape();
    EXPECT_TRUE(network().IsShowingRewarded());
    EXPECT_EQ(TextOf(*h.rt().FindPath("AdsCanvas/FullScreenAd/Countdown")), "Reward in 4");
    // The early Escape was dropped, not saved up: the ad is still there with its reward after the
    // countdown has ended, and needs a fresh tap.
    h.Seconds(AdsNetwork::kRewardedLength);
    EXPECT_EQ(TextOf(*h.rt().FindPath("AdsCanvas/FullScreenAd/Countdown")), "Reward earned");
    tapEscape();
    EXPECT_FALSE(network().IsShowingRewarded());
}

TEST_F(AdsInFrames, BannersAppearAtTheirPlaceAndGoWhenHiddenOrReplaced) {
    Install();
    auto top = std::make_unique<BannerView>("b", AdSize::Banner(), AdPosition::TopRight);
    BannerView rectangle("b", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    top->LoadAd(Request());
    rectangle.LoadAd(Request());
    h.Seconds(0.5);
    GameObject* strip = h.rt().FindPath("AdsCanvas/Banner");
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(h.rt().FindPath("AdsCanvas/MediumRectangle"), nullptr);
    auto* rect = strip->GetComponent<RectTransform>();
    // Both anchor components at 1 mean the top right corner. The replacement at the end uses {0.5,
    // 1}, the middle of the top edge.
    EXPECT_EQ(rect->anchorMin, (Vec2{1.0f, 1.0f}));
    EXPECT_EQ(rect->sizeDelta,
              (Vec2{320.0f * AdsOverlay::kCanvasUnitsPerDp, 50.0f * AdsOverlay::kCanvasUnitsPerDp}));

    rectangle.Hide();
    // Destroying the view must take its banner off the screen just as Hide does for the rectangle.
    top.reset();
    top = std::make_unique<BannerView>("b", AdSize::Banner(), AdPosition::Top);  // the game's next request
    h.Frames(2);
    // FindPath finds inactive objects too, as with the close button of the full-screen ad, so null
    // here means the objects were removed and not merely switched off. The new view has not loaded
    // yet and so has no object either.
    EXPECT_EQ(h.rt().FindPath("AdsCanvas/Banner"), nullptr);
    EXPECT_EQ(h.rt().FindPath("AdsCanvas/MediumRectangle"), nullptr);
    top->LoadAd(Request());
    h.Seconds(0.5);
    ASSERT_NE(h.rt().FindPath("AdsCanvas/Banner"), nullptr);
    EXPECT_EQ(h.rt().FindPath("AdsCanvas/Banner")->GetComponent<RectTransform>()->anchorMin,
              (Vec2{0.5f, 1.0f}));
}

}  // namespace
}  // namespace hh::ads::test
