// Initialisation, request contents, fill outcomes, threads and what a released ad object may still hear.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/ads/ReelPlayAdapter.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace hh::ads::test {
namespace {

using AdLoad = AdsTest;

// Each half of the latency is passed on its own: the callback must stay silent after the first and
// have run exactly once after the second, so a callback that is early, late or repeated fails.
TEST_F(AdLoad, InitialisationReportsEveryAdapterOnTheNetworkThreadAfterALatency) {
    // The callback writes these variables on the network thread while the test reads them on its
    // own, so both sides take this mutex.
    std::mutex m;
    std::map<std::string, AdapterStatus> seen;
    std::thread::id thread;
    int calls = 0;
    MobileAds::Initialize([&](const InitializationStatus& status) {
        std::lock_guard lock(m);
        seen = status.AdapterStatusMap();
        thread = std::this_thread::get_id();
        ++calls;
    });
    Pass(AdsNetwork::kInitLatency / 2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(network().initialized());

    Pass(AdsNetwork::kInitLatency / 2);
    // Taken only after the clock has moved. Holding it across the second Pass would block the
    // callback, which needs the same mutex on the network thread.
    std::lock_guard lock(m);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(network().initialized());
    EXPECT_EQ(thread, network().workerThreadId());
    EXPECT_NE(thread, std::this_thread::get_id());
    // An ASSERT, as at() below throws for a missing name. An adapter that is not ready still has
    // its entry in the map.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.at("HarborAds").state, AdapterState::Ready);
    EXPECT_EQ(seen.at(ReelPlayAdapter::kAdapterName).state, AdapterState::Ready);
    EXPECT_EQ(seen.at("BeaconAdsMediationAdapter").state, AdapterState::NotReady);
}

// The clock is never advanced here: requests are in the log as soon as the loads are issued,
// whatever comes of them later.
TEST_F(AdLoad, EveryRequestIsLoggedWithItsExtrasTestDevicesAndTheChildDirectedTagOfItsTime) {
    InterstitialAd interstitial("unit-inter");
    BannerView banner("unit-banner", AdSize::Banner(), AdPosition::Top);
    RewardedAd rewarded("unit-reward");

    interstitial.Load(AdRequest().AddExtra("npa", "0").AddTestDevice("DEV-1"));
    // Set between the first load and the other two, so the interstitial's request keeps
    // Unspecified while the banner's and the rewarded ad's carry True. The tag belongs to the
    // moment of the load.
    MobileAds::SetRequestConfiguration({TagForChildDirectedTreatment::True});
    banner.LoadAd(AdRequest().AddExtra("npa", "1").AddExtra("npa", "0").AddExtra("k", "v"));
    rewarded.Load(AdRequest().AddExtra("npa", "1").AddTestDevice("DEV-1").AddTestDevice("DEV-2"));

    const auto requests = network().Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].format, AdFormat::Interstitial);
    EXPECT_EQ(requests[0].adUnit, "unit-inter");
    EXPECT_EQ(requests[0].adId, interstitial.id());
    EXPECT_EQ(requests[0].childDirected, TagForChildDirectedTreatment::Unspecified);
    EXPECT_EQ(requests[0].testDevices, std::vector<std::string>{"DEV-1"});

    EXPECT_EQ(requests[1].format, AdFormat::Banner);
    EXPECT_EQ(requests[1].childDirected, TagForChildDirectedTreatment::True);
    EXPECT_EQ(requests[1].extras,
              (std::map<std::string, std::string>{{"k", "v"}, {"npa", "0"}}));  // last value wins
    EXPECT_TRUE(requests[1].testDevices.empty());

    const auto last = network().LastRequest();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->format, AdFormat::Rewarded);
    EXPECT_EQ(last->extras.at("npa"), "1");
    EXPECT_EQ(last->testDevices, (std::vector<std::string>{"DEV-1", "DEV-2"}));
    EXPECT_EQ(last->childDirected, TagForChildDirectedTreatment::True);
}

// One row of the table: the mode to set, the seconds until its loads complete, the event text as
// EventLog records it, and the value expected of both IsLoaded and the request's fills.
struct OutcomeCase {
    const char* mode;
    double latency;
    const char* event;
    bool loaded;
};

class AdOutcome : public AdsTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AdOutcome, EachFormatReportsTheModesOutcomeAfterItsLatencyOnTheNetworkThread) {
    const OutcomeCase c = GetParam();
    ASSERT_TRUE(network().SetMode(c.mode));
    EventLog log;
    BannerView banner("b", AdSize::MediumRectangle(), AdPosition::Center);
    InterstitialAd interstitial("i");
    RewardedAd rewarded("r");
    log.Watch(banner);
    log.Watch(interstitial);
    log.Watch(rewarded);
    banner.LoadAd(Request());
    interstitial.Load(Request());
    rewarded.Load(Request());

    // Stops 0.01 s short of the deadline, at 0.29 s for "fill" and "nofill" and at 2.99 s for
    // "slow"; the next Pass lands on it.
    Pass(c.latency - 0.01);
    EXPECT_TRUE(log.events().empty());
    EXPECT_FALSE(interstitial.IsLoaded());

    Pass(0.01);
    // All three events read the same, so this checks their number and text but not which format
    // reported first.
    EXPECT_EQ(log.events(), (Events{c.event, c.event, c.event}));
    for (auto id : log.threads()) EXPECT_EQ(id, network().workerThreadId());
    EXPECT_EQ(banner.IsLoaded(), c.loaded);
    EXPECT_EQ(interstitial.IsLoaded(), c.loaded);
    EXPECT_EQ(rewarded.IsLoaded(), c.loaded);
    for (const auto& r : network().Requests()) EXPECT_EQ(r.fills, c.loaded);

    // Ten more seconds outlast even the 3 s of "slow", so a retry would show up as a fourth
    // request or event.
    Pass(10.0);  // nothing further, and no retry after a failure
    EXPECT_EQ(log.events().size(), 3u);
    EXPECT_EQ(network().Requests().size(), 3u);
}

// The mode doubles as the test's name suffix. GoogleTest accepts only letters, digits and
// underscores there, so a mode such as "random:7" would need another name.
INSTANTIATE_TEST_SUITE_P(Modes, AdOutcome,
                         ::testing::Values(OutcomeCase{"fill", 0.3, "loaded", true},
                                           OutcomeCase{"nofill", 0.3, "failed to load: No fill", false},
                                           OutcomeCase{"slow", 3.0, "loaded", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.mode); });

// Sets the mode, issues the loads in order, then completes them with a single move of the clock.
// Element i of the result tells whether request i filled. The ads stay alive in the vector until
// they have been read, since a released ad would miss its load.
std::vector<bool> RandomOutcomes(const char* mode, int count) {
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns a vector.
    EXPECT_TRUE(AdsNetwork::Instance().SetMode(mode));
    std::vector<std::unique_ptr<InterstitialAd>> ads;
    for (int i = 0; i < count; ++i) {
        ads.push_back(std::make_unique<InterstitialAd>("i"));
        ads.back()->Load(AdRequest());
    }
    AdsNetwork::Instance().AdvanceClock(AdsNetwork::kLoadLatency);
    // The loads complete on the network thread, so it has to catch up with the new time before
    // IsLoaded is read.
    AdsNetwork::Instance().Settle();
    std::vector<bool> out;
    for (auto& ad : ads) out.push_back(ad->IsLoaded());
    return out;
}

TEST_F(AdLoad, TheNetworkThreadIsWokenOnlyWhenAJobIsDue) {
    InterstitialAd interstitial("unit-inter");
    EventLog log;
    log.Watch(interstitial);
    interstitial.Load(AdRequest());
    // Read after the load, so a wake caused by queuing the job is not counted against the frames
    // below.
    const uint64_t before = network().workerWakes();
    for (int frame = 0; frame < 17; ++frame) Pass(1.0 / 60.0);  // 0.28 s: not due yet
    EXPECT_EQ(network().workerWakes(), before);
    EXPECT_TRUE(log.events().empty());
    // 17 frames make 0.283 s; this brings the total to 0.333 s, past the 0.3 s at which the load
    // is due.
    Pass(0.05);
    EXPECT_EQ(log.events(), std::vector<std::string>{"loaded"});
    // A lower bound only: the test does not fix how many wakes one delivery takes.
    EXPECT_GE(network().workerWakes(), before + 1);
}

TEST_F(AdLoad, RandomModeFillsByASeededGeneratorInRequestOrder) {
    const auto first = RandomOutcomes("random:7", 40);
    EXPECT_EQ(RandomOutcomes("random:7", 40), first);  // setting the mode restarts the sequence
    EXPECT_NE(RandomOutcomes("random:8", 40), first);
    EXPECT_EQ(RandomOutcomes("random", 40), RandomOutcomes("random:1", 40));
    // Wide bounds on 40 requests: they only rule out a generator that nearly always fills or
    // nearly never does.
    const auto fills = std::count(first.begin(), first.end(), true);
    EXPECT_GT(fills, 5);
    EXPECT_LT(fills, 35);
    // C++ does not fix which of the two calls compared above runs last, so a bare "random" also
    // has to read back with its seed, 1, written out.
    EXPECT_EQ(network().mode(), "random:1");
}

TEST_F(AdLoad, ABadModeLogsOneLineAndKeepsTheCurrentOne) {
    // A mode other than plain "fill", so that a rejected string which changed the mode anyway
    // would be noticed.
    ASSERT_TRUE(network().SetMode("nofill"));
    for (const char* bad :
         {"", "Fill", "fil", "random:", "random:x1", "random:-1", "random:99999999999", "slow "}) {
        // A fresh capture for each string, so the count of one warning belongs to that string
        // alone.
        LogCapture log;
        EXPECT_FALSE(network().SetMode(bad)) << bad;
        EXPECT_EQ(log.Warnings(), 1u) << bad;
        EXPECT_EQ(network().mode(), "nofill");
        EXPECT_FALSE(AdsNetwork::ValidMode(bad));
    }
    // The largest unsigned 32-bit number still counts as a seed, while the eleven-digit one in the
    // list above is refused.
    EXPECT_TRUE(AdsNetwork::ValidMode("random:4294967295"));
}

TEST_F(AdLoad, AnEmptyAdUnitFailsToLoad) {
    EventLog log;
    InterstitialAd ad("");
    log.Watch(ad);
    ad.Load(Request());
    Pass(AdsNetwork::kLoadLatency);
    EXPECT_EQ(log.events(), Events{std::string("failed to load: ") + AdsNetwork::kInvalidAdUnitMessage});
}

// With 3 s per load, the first would be due at 3 s and the second, issued at 2 s, at 5 s. Nothing
// may arrive at 3 s, and exactly one "loaded" by 5 s.
TEST_F(AdLoad, ANewerLoadMakesTheOlderCompletionVoid) {
    ASSERT_TRUE(network().SetMode("slow"));
    EventLog log;
    RewardedAd ad("r");
    log.Watch(ad);
    ad.Load(Request());
    Pass(2.0);
    ad.Load(Request());
    Pass(1.0);  // the first load would have completed here
    EXPECT_TRUE(log.events().empty());
    EXPECT_FALSE(ad.IsLoaded());
    Pass(2.0);
    EXPECT_EQ(log.events(), Events{"loaded"});
}

// Covers both ways to let go of an ad: deleting the object, and calling Destroy on one that lives
// on.
TEST_F(AdLoad, AnObjectReleasedWhileItsLoadIsInFlightHearsNothing) {
    EventLog log;
    auto dropped = std::make_unique<RewardedAd>("r");
    InterstitialAd destroyed("i");
    BannerView banner("b", AdSize::Banner(), AdPosition::Bottom);
    log.Watch(*dropped);
    log.Watch(destroyed);
    log.Watch(banner);
    dropped->Load(Request());
    destroyed.Load(Request());
    banner.LoadAd(Request());
    // Well short of the 0.3 s latency, so all three loads are still pending when the objects are
    // released.
    Pass(0.1);
    dropped.reset();
    destroyed.Destroy();
    banner.Destroy();
    Pass(1.0);
    EXPECT_TRUE(log.events().empty());
    EXPECT_FALSE(destroyed.IsLoaded());
    EXPECT_TRUE(destroyed.released());
    EXPECT_TRUE(network().VisibleBanners().empty());
    destroyed.Load(Request());  // a released object stays quiet
    Pass(1.0);
    EXPECT_TRUE(log.events().empty());
}

// Releases race the network thread's deliveries; a delivery after release would bump a counter the test no
// longer expects to move (and, under the sanitizers, touch the released object's events).
TEST_F(AdLoad, ReleaseRacingADeliveryNeverLetsALateEventThrough) {
    constexpr int kRounds = 300;
    // Each counter has its own heap allocation: the handlers keep raw pointers, which must stay
    // valid while the vector grows and after the ad is gone.
    std::vector<std::unique_ptr<std::atomic<int>>> hits;
    std::vector<int> atRelease;
    for (int i = 0; i < kRounds; ++i) {
        hits.push_back(std::make_unique<std::atomic<int>>(0));
        auto ad = std::make_unique<InterstitialAd>("i");
        ad->onAdLoaded += [counter = hits.back().get()] { ++*counter; };
        ad->Load(Request());
        network().AdvanceClock(AdsNetwork::kLoadLatency);  // the thread starts raising now
        // Yields 0 to 49 times depending on the round (round 73 yields 23 times), so that releases
        // fall at varying points around the delivery.
        for (int spin = 0; spin < i % 50; ++spin) std::this_thread::yield();
        ad.reset();
        // Read straight after the release, this count has to be final, so reset() may not return
        // while a handler is still about to bump it.
        atRelease.push_back(hits.back()->load());
    }
    // Gives any late delivery the chance to happen before the counters are compared.
    network().Settle();
    int delivered = 0;
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_EQ(hits[i]->load(), atRelease[i]) << "round " << i;
        delivered += atRelease[i];
    }
    // Recorded, not asserted: how many rounds deliver before the release depends on thread
    // scheduling.
    RecordProperty("delivered_before_release", delivered);
}

TEST_F(AdLoad, AHandlerMayReleaseItsOwnObjectAndTheRestOfItsHandlersAreSkipped) {
    auto ad = std::make_unique<InterstitialAd>("i");
    std::atomic<int> after{0};
    // Deletes the ad from inside its own event, on the network thread. Release therefore cannot
    // wait for the running handler to end, and raising the event must not touch the object's
    // handler list afterwards.
    ad->onAdLoaded += [&ad] { ad.reset(); };
    ad->onAdLoaded += [&after] { ++after; };
    ad->Load(Request());
    Pass(AdsNetwork::kLoadLatency);
    EXPECT_EQ(ad, nullptr);
    EXPECT_EQ(after.load(), 0);
}

TEST_F(AdLoad, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    LogCapture capture;
    EventLog log;
    InterstitialAd ad("i");
    // Added before the log's handler, so "loaded" in the log shows that the remaining handlers ran
    // after the throw.
    ad.onAdLoaded += [] { throw std::runtime_error("boom"); };
    log.Watch(ad);
    ad.Load(Request());
    Pass(AdsNetwork::kLoadLatency);
    EXPECT_EQ(log.events(), Events{"loaded"});
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST_F(AdLoad, SdkWideSettingsAndTheVideoAdapterConsentAreKept) {
    EXPECT_FALSE(ReelPlayAdapter::Consent());
    ReelPlayAdapter::SetConsent(false);
    EXPECT_EQ(ReelPlayAdapter::Consent(), false);
    ReelPlayAdapter::SetConsent(true);
    EXPECT_EQ(ReelPlayAdapter::Consent(), true);

    EXPECT_FALSE(MobileAds::AppPauseOnFullScreenAd());
    MobileAds::SetAppPauseOnFullScreenAd(true);
    EXPECT_TRUE(MobileAds::AppPauseOnFullScreenAd());

    MobileAds::SetRequestConfiguration({TagForChildDirectedTreatment::True});
    EXPECT_EQ(MobileAds::GetRequestConfiguration().tagForChildDirectedTreatment,
              TagForChildDirectedTreatment::True);
    // Consent and the child-directed tag were both set to true just above, so the checks below
    // show that Reset itself put them back.
    network().Reset();
    EXPECT_FALSE(ReelPlayAdapter::Consent());
    EXPECT_EQ(MobileAds::GetRequestConfiguration().tagForChildDirectedTreatment,
              TagForChildDirectedTreatment::Unspecified);
}

}  // namespace
}  // namespace hh::ads::test
