// What is on screen: banners at their positions, the full-screen ad's countdown, reward and close button.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace hh::ads::test {
namespace {

using AdScreen = AdsTest;

// Covers one banner's whole life: loading, hiding, showing again and releasing. Pass moves the
// network's clock by the load latency and then settles, so the checks on either side of it see the
// ad before and after it falls due.
TEST_F(AdScreen, ABannerShowsOnceLoadedAndFollowsHideShowAndDestroy) {
    BannerView banner("b", AdSize::Banner(), AdPosition::TopRight);
    banner.LoadAd(Request());
    EXPECT_FALSE(banner.IsVisible());
    Pass(AdsNetwork::kLoadLatency);
    ASSERT_TRUE(banner.IsVisible());
    auto onScreen = network().VisibleBanners();
    // Fatal, because the next lines index element 0.
    ASSERT_EQ(onScreen.size(), 1u);
    EXPECT_EQ(onScreen[0].placement.position, AdPosition::TopRight);
    EXPECT_EQ(onScreen[0].placement.size, AdSize::Banner());

    // Hiding keeps the loaded ad, so the Show that follows needs no second LoadAd.
    banner.Hide();
    EXPECT_FALSE(banner.IsVisible());
    EXPECT_TRUE(banner.IsLoaded());
    banner.Show();
    EXPECT_TRUE(banner.IsVisible());
    banner.Destroy();
    EXPECT_FALSE(banner.IsVisible());
    EXPECT_TRUE(network().VisibleBanners().empty());
    banner.Show();  // released: stays gone
    EXPECT_TRUE(network().VisibleBanners().empty());
    // Neither the Hide nor the Show on the destroyed banner adds an entry, which keeps the count
    // at 2.
    EXPECT_EQ(network().Shows().size(), 2u);  // on load, and again after Show
}

TEST_F(AdScreen, BannersHiddenBeforeLoadingOrFailingStayOffScreenAndACustomPositionIsKept) {
    BannerView hidden("b", AdSize::Banner(), AdPosition::Bottom);
    BannerView rectangle("b", AdSize::MediumRectangle(), 40, 60);
    // A Hide made before LoadAd has to be remembered: this ad loads too, but must not appear when
    // it arrives.
    hidden.Hide();
    hidden.LoadAd(Request());
    rectangle.LoadAd(Request());
    Pass(AdsNetwork::kLoadLatency);
    auto onScreen = network().VisibleBanners();
    ASSERT_EQ(onScreen.size(), 1u);
    // Both banners use the same unit name "b", so the id is what tells them apart.
    EXPECT_EQ(onScreen[0].adId, rectangle.id());
    EXPECT_EQ(onScreen[0].placement.position, AdPosition::Custom);
    EXPECT_EQ(onScreen[0].placement.customX, 40);
    EXPECT_EQ(onScreen[0].placement.customY, 60);

    // A reload that fails also takes down the ad the same view was already showing.
    network().SetMode("nofill");
    rectangle.LoadAd(Request());
    Pass(AdsNetwork::kLoadLatency);
    EXPECT_TRUE(network().VisibleBanners().empty());
}

TEST_F(AdScreen, ClickingABannerReportsOpeningLeavingAndClosed) {
    // The handlers that Watch adds hold a bare pointer to this log, so it is declared before the
    // banner and destroyed after it.
    EventLog log;
    BannerView banner("b", AdSize::Banner(), AdPosition::Top);
    log.Watch(banner);
    // The refused click raises nothing, which is why the log below starts with "loaded".
    EXPECT_FALSE(network().ClickBanner(banner.id()));  // not loaded yet
    banner.LoadAd(Request());
    Pass(AdsNetwork::kLoadLatency);
    EXPECT_TRUE(network().ClickBanner(banner.id()));
    network().Settle();
    EXPECT_EQ(log.events(), (Events{"loaded", "opening", "leaving application", "closed"}));
}

TEST_F(AdScreen, AnInterstitialCoversTheScreenAndCanBeClosedAfterTwoSeconds) {
    EventLog log;
    InterstitialAd ad("i");
    log.Watch(ad);
    ad.Load(Request());
    Pass(AdsNetwork::kLoadLatency);
    ad.Show();
    network().Settle();
    EXPECT_TRUE(network().IsShowingInterstitial());
    EXPECT_FALSE(network().IsShowingRewarded());
    EXPECT_FALSE(ad.IsLoaded());  // an interstitial shows once

    // Watch turns seconds into 1/60 s ticks: 1.9 s gives 114, leaving 0.1 s of the two seconds.
    // The tolerance below absorbs the rounding of the summed float steps.
    Watch(1.9);
    auto state = network().FullScreenAd();
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->closable);
    EXPECT_NEAR(state->secondsLeft, 0.1f, 1e-3f);
    EXPECT_FALSE(network().CloseFullScreenAd());
    // A click on the ad works while closing is still refused, so "leaving application" comes
    // before "closed" in the log.
    EXPECT_TRUE(network().ClickFullScreenAd());

    // Six more ticks make 120, exactly the two seconds.
    Watch(0.1);
    EXPECT_TRUE(network().FullScreenAd()->closable);
    EXPECT_TRUE(network().CloseFullScreenAd());
    network().Settle();
    EXPECT_FALSE(network().FullScreenAd());
    EXPECT_EQ(log.events(), (Events{"loaded", "opening", "leaving application", "closed"}));
    ASSERT_EQ(network().Shows().size(), 1u);
    EXPECT_EQ(network().Shows()[0].format, AdFormat::Interstitial);
}

// The fixture's Watch has no failed-to-show handler for interstitials, unlike rewarded ads, so the
// one warning is the visible trace of the refused Show.
TEST_F(AdScreen, ShowingAnInterstitialThatIsNotLoadedOnlyLogs) {
    EventLog log;
    InterstitialAd ad("i");
    log.Watch(ad);
    LogCapture capture;
    ad.Show();
    network().Settle();
    EXPECT_EQ(capture.Warnings(), 1u);
    EXPECT_TRUE(log.events().empty());
    EXPECT_FALSE(network().FullScreenAd());
}

TEST_F(AdScreen, ARewardedVideoEarnsItsRewardWhenTheCountdownEndsThenCloses) {
    EventLog log;
    RewardedAd ad("r");
    log.Watch(ad);
    ad.Load(Request());
    Pass(AdsNetwork::kLoadLatency);
    ad.Show();
    // Stops six ticks short of the end. Watch's default auto-close delay of -1 leaves the ad up
    // until it is closed by hand.
    Watch(AdsNetwork::kRewardedLength - 0.1);
    EXPECT_EQ(log.events(), (Events{"loaded", "opening"}));
    EXPECT_FALSE(network().CloseFullScreenAd());  // no close button before the reward
    EXPECT_TRUE(network().IsShowingRewarded());

    Watch(0.1);
    EXPECT_EQ(log.events(), (Events{"loaded", "opening", "reward: coins 10"}));
    EXPECT_TRUE(network().FullScreenAd()->rewardEarned);
    Watch(3.0);  // the reward comes once; the ad waits for its close button
    EXPECT_TRUE(network().IsShowingRewarded());
    EXPECT_TRUE(network().CloseFullScreenAd());
    network().Settle();
    EXPECT_EQ(log.events(), (Events{"loaded", "opening", "reward: coins 10", "closed"}));
}

TEST_F(AdScreen, AutoCloseClosesAFullScreenAdItsDelayAfterTheCloseButtonAppears) {
    EventLog log;
    RewardedAd ad("r");
    log.Watch(ad);
    ad.Load(Request());
    Pass(AdsNetwork::kLoadLatency);
    ad.Show();
    // The delay of 1 s counts from the end of the countdown, not from Show, so half of it is still
    // left here. The next 0.5 s uses it up.
    Watch(AdsNetwork::kRewardedLength + 0.5, 1.0f);
    EXPECT_TRUE(network().IsShowingRewarded());
    Watch(0.5, 1.0f);
    EXPECT_FALSE(network().IsShowingRewarded());
    EXPECT_EQ(log.events(), (Events{"loaded", "opening", "reward: coins 10", "closed"}));
}

TEST_F(AdScreen, ARewardedVideoThatCannotShowReportsWhy) {
    EventLog log;
    RewardedAd notLoaded("r");
    log.Watch(notLoaded);
    notLoaded.Show();
    network().Settle();
    EXPECT_EQ(log.events(), Events{std::string("failed to show: ") + AdsNetwork::kNotReadyMessage});

    InterstitialAd first("i");
    RewardedAd second("r");
    first.Load(Request());
    second.Load(Request());
    Pass(AdsNetwork::kLoadLatency);
    first.Show();
    // Attached after the load has settled, so "loaded" is not recorded and the failure is the
    // single event expected.
    EventLog secondLog;
    secondLog.Watch(second);
    second.Show();
    network().Settle();
    EXPECT_EQ(secondLog.events(),
              Events{std::string("failed to show: ") + AdsNetwork::kAlreadyShowingMessage});
    EXPECT_TRUE(second.IsLoaded());  // it can still be shown later
    EXPECT_TRUE(network().IsShowingInterstitial());
}

TEST_F(AdScreen, AFullScreenAdReleasedOnScreenDisappearsWithoutAClosedEvent) {
    EventLog log;
    auto ad = std::make_unique<RewardedAd>("r");
    log.Watch(*ad);
    ad->Load(Request());
    Pass(AdsNetwork::kLoadLatency);
    ad->Show();
    Watch(1.0);
    ad.reset();
    // With a delay of 0 a leftover ad would close as soon as its countdown ended. These 600 ticks
    // give it the time to do so, and the log must still stop at "opening".
    Watch(10.0, 0.0f);
    EXPECT_FALSE(network().FullScreenAd());
    EXPECT_EQ(log.events(), (Events{"loaded", "opening"}));
}

}  // namespace
}  // namespace hh::ads::test
