// The three ad formats as the game uses them: banners replacing each other, the interstitial giving back the
// time scale, and the rewarded video's reward reaching listeners on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Time.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/toast/Toast.h"
#include "tests/game/ads/AdsManagerFixture.h"

namespace hh::test {
namespace {

using ads::AdFormat;
using ads::AdPosition;

class AdFormats : public AdsManagerTest {
  protected:
    // Past the splash's requests, with their loads finished (or failed).
    AdsManager& Started(const std::string& adsMode = "fill") {
        BootAccepted(adsMode);
        Frames(2);
        Seconds(0.5);
        Settle();
        AdsManager* manager = Manager();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
};

TEST_F(AdFormats, ABannerRequestRemovesTheOldBannerBeforeTheNewOneLoads) {
    AdsManager& manager = Started();
    LogCapture log;
    manager.RequestBannerTopRight();
    EXPECT_TRUE(log.Contains("**************Baner Loaded*************"));
    Seconds(0.5);
    Settle();
    auto banners = network().VisibleBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].placement.position, AdPosition::TopRight);
    EXPECT_EQ(banners[0].placement.size, ads::AdSize::Banner());
    EXPECT_EQ(banners[0].adUnit, AdNetworkSettings::admobBannerAdId);
    Frames(1);  // the forwarded handler logs on the main thread
    EXPECT_EQ(log.Count("HandleAdLoaded event received"), 1u);

    manager.RequestBannerTop();
    EXPECT_TRUE(network().VisibleBanners().empty());  // gone at once, not when the next one arrives
    manager.RequestRectangle(AdPosition::Center);
    manager.RequestRectangle(AdPosition::BottomLeft);
    Seconds(0.5);
    Settle();
    banners = network().VisibleBanners();
    ASSERT_EQ(banners.size(), 2u);  // one standard banner and one medium rectangle at most
    EXPECT_EQ(banners[0].placement.position, AdPosition::Top);
    EXPECT_EQ(banners[1].placement.position, AdPosition::BottomLeft);
    EXPECT_EQ(banners[1].placement.size, ads::AdSize::MediumRectangle());
    EXPECT_EQ(log.Count("**************Baner Loaded*************"), 2u);  // not for rectangles

    manager.HideBanner();
    EXPECT_EQ(network().VisibleBanners().size(), 1u);
    manager.ShowBanner();
    manager.HideRectangleAd();
    banners = network().VisibleBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].placement.position, AdPosition::Top);
}

TEST_F(AdFormats, AnInterstitialGivesBackTheTimeScaleItOpenedAtAndIsRequestedAgain) {
    for (float scale : {0.0f, 1.0f}) {
        SCOPED_TRACE(scale);
        AdsManager& manager = Started();
        ASSERT_TRUE(manager.isinterstitailaAvailable());
        LogCapture log;
        game->rt().SetTimeScale(scale);
        manager.ShowInterstitial();
        Frames(2);
        EXPECT_TRUE(network().IsShowingInterstitial());
        EXPECT_TRUE(log.Contains("HandleInterstitialOpened event received"));
        Seconds(ads::AdsNetwork::kInterstitialCloseAfter + ads::AdsService::kHeadlessAutoClose + 0.2);
        Settle();
        Frames(1);
        EXPECT_FALSE(network().IsShowingInterstitial());
        EXPECT_TRUE(log.Contains("HandleInterstitialClosed event received"));
        EXPECT_EQ(Time::TimeScale(), scale);
        EXPECT_EQ(RequestsOf(AdFormat::Interstitial).size(), 2u);
        game.reset();
        network().Reset();
    }
}

// A RESTART or NEXT shows the interstitial at time scale 1 and loads a level behind it, which waits at 0
// behind its objective dialog: closing the ad leaves the level's pause alone. Within one scene the ad still
// gives back what it opened at.
TEST_F(AdFormats, AnInterstitialOverASceneChangeLeavesTheNewScenesTimeScale) {
    struct Case {
        const char* what;
        bool sceneChanges;
        float expected;
    };
    for (const Case& c : {Case{"the scene loaded again behind the ad, as RESTART does", true, 0.0f},
                          Case{"paused in the same scene", false, 1.0f}}) {
        SCOPED_TRACE(c.what);
        AdsManager& manager = Started();
        ASSERT_TRUE(manager.isinterstitailaAvailable());
        game->rt().SetTimeScale(1.0f);
        manager.ShowInterstitial();
        Frames(2);
        ASSERT_TRUE(network().IsShowingInterstitial());
        if (c.sceneChanges) game->Load(ActiveScene());
        game->rt().SetTimeScale(0.0f);  // the level's objective dialog, or a pause under the ad
        Seconds(ads::AdsNetwork::kInterstitialCloseAfter + ads::AdsService::kHeadlessAutoClose + 0.2);
        Settle();
        Frames(1);
        ASSERT_FALSE(network().IsShowingInterstitial());
        EXPECT_EQ(Time::TimeScale(), c.expected);
        game.reset();
        network().Reset();
    }
}

TEST_F(AdFormats, ShowInterstitialWithNothingLoadedOnlyLogsAndAFailedOneIsNotRetried) {
    AdsManager& manager = Started("nofill");
    LogCapture log;
    Settle();
    Frames(1);
    ASSERT_FALSE(manager.isinterstitailaAvailable());
    manager.ShowInterstitial();
    manager.ShowInterstitial();
    Seconds(5.0);
    Settle();
    EXPECT_EQ(log.Count("Interstitial is not ready yet"), 2u);
    EXPECT_EQ(RequestsOf(AdFormat::Interstitial).size(), 1u);
    EXPECT_TRUE(network().Shows().empty());

    // The failure was logged with the network's message when it came in.
    game.reset();
    network().Reset();
    LogCapture fresh;
    Started("nofill");
    Frames(1);
    EXPECT_TRUE(fresh.Contains("HandleInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(fresh.Contains("HandleRewardedAdFailedToLoad event received with message: No fill"));
}

TEST_F(AdFormats, ShowRewardedAdWithNothingLoadedToastsRequestsAgainAndLogs) {
    AdsManager& manager = Started("nofill");
    const size_t before = RequestsOf(AdFormat::Rewarded).size();
    LogCapture log;
    manager.ShowRewardedAd();
    EXPECT_EQ(Toast::CurrentText(), AdsManager::kNoVideoToast);
    EXPECT_EQ(RequestsOf(AdFormat::Rewarded).size(), before + 1);
    EXPECT_TRUE(log.Contains("Rewarded ad is not ready yet"));
    EXPECT_TRUE(network().Shows().empty());
}

TEST_F(AdFormats, AnEarnedRewardReachesListenersOnTheMainThreadOneFrameLaterAndAloneOnlyLogs) {
    AdsManager& manager = Started();
    const std::thread::id mainThread = std::this_thread::get_id();

    // Shows the current video and returns the frame in which the network raised its reward.
    auto watch = [&]() -> int64_t {
        std::atomic<bool> raised{false};
        EXPECT_TRUE(manager.rewardedAd && manager.rewardedAd->IsLoaded());
        manager.rewardedAd->onUserEarnedReward += [&raised](const ads::Reward&) { raised = true; };
        manager.ShowRewardedAd();
        for (int i = 0; i < 60 * 10; ++i) {
            Frames(1);
            Settle();
            if (raised) return Time::FrameCount();
        }
        ADD_FAILURE() << "no reward";
        return -1;
    };

    {
        LogCapture log;
        watch();
        Frames(1);
        EXPECT_TRUE(log.Contains("HandleRewardedAdRewarded event received for 10 coins"));
        Seconds(ads::AdsService::kHeadlessAutoClose + 0.5);
        Settle();
        Frames(1);
        EXPECT_TRUE(log.Contains("HandleRewardedAdClosed event received"));
        EXPECT_EQ(log.Warnings(), 0u);
    }
    Seconds(0.5);  // the video requested on close loads
    Settle();

    std::vector<std::pair<int64_t, std::thread::id>> calls;
    const int id = manager.onRewardedAdComplete.AddListener(
        [&] { calls.emplace_back(Time::FrameCount(), std::this_thread::get_id()); });
    manager.onRewardedAdComplete.AddListener([] { throw std::runtime_error("broken listener"); });
    const int64_t rewardFrame = watch();
    EXPECT_TRUE(calls.empty());
    Frames(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, rewardFrame + 1);
    EXPECT_EQ(calls[0].second, mainThread);
    Seconds(2.0);
    EXPECT_EQ(calls.size(), 1u);  // once per reward
    manager.onRewardedAdComplete.RemoveListener(id);
}

TEST_F(AdFormats, ARewardedVideoThatFailsToShowIsReplacedWithoutAReward) {
    AdsManager& manager = Started();
    int rewards = 0;
    manager.onRewardedAdComplete.AddListener([&] { ++rewards; });
    manager.ShowInterstitial();  // the interstitial covers the screen, so the video cannot show
    Frames(1);
    ASSERT_TRUE(manager.rewardedAd->IsLoaded());
    const uint64_t first = manager.rewardedAd->id();
    LogCapture log;
    manager.ShowRewardedAd();
    Frames(2);
    Settle();
    EXPECT_TRUE(log.Contains("HandleRewardedAdFailedToShow event received with message: "));
    ASSERT_TRUE(manager.rewardedAd);
    EXPECT_NE(manager.rewardedAd->id(), first);
    EXPECT_EQ(rewards, 0);
}

}  // namespace
}  // namespace hh::test
