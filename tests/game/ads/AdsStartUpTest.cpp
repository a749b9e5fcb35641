// The ads manager from launch to the splash: the terms step, the SDK's start, what every request carries, the
// consent answers, surviving scene loads, and a start straight into a named scene.
#include <gtest/gtest.h>

#include <map>

#include "sdk/ads/ReelPlayAdapter.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/consent/ConsentDialog.h"
#include "sdk/consent/ConsentStore.h"
#include "sdk/consent/TermsOfServiceDialog.h"
#include "tests/game/ads/AdsManagerFixture.h"

namespace hh::test {
namespace {

using ads::AdFormat;
using consent::TermsOfServiceDialog;

using AdsStartUp = AdsManagerTest;

// Runs whole launches of the headless game and checks what the manager did through four windows:
// the network's request records, the captured log, the preferences store and the active scene. A
// launch goes from the boot scene through the terms to the splash, and each stage adds its own
// requests, so the counts and order of requests tell how far it got. The fixture's store outlives
// game.reset(), which makes a second Boot() the same device started again. Loads finish on the
// network's thread, so tests run frames and then call Settle() before judging results.
TEST_F(AdsStartUp, FirstLaunchShowsTheTermsDialogAndNothingElseHappensUntilItIsAccepted) {
    Boot();
    LogCapture log;
    Seconds(5.0);
    Settle();
    EXPECT_TRUE(TermsOfServiceDialog::IsShowing());
    EXPECT_EQ(ActiveScene(), "Boot");
    EXPECT_TRUE(network().Requests().empty());
    EXPECT_FALSE(network().initialized());
    EXPECT_FALSE(store.HasKey("GDPRShown"));  // not an answer yet
    EXPECT_FALSE(log.Contains("Accepted Terms of Service"));

    // Opening a link is not an answer: the dialog has to stay up, since its AcceptButton is
    // clicked afterwards.
    Click("ConsentCanvas/TermsDialog/TermsLink");
    Click("ConsentCanvas/TermsDialog/PrivacyLink");
    Frames(1);
    EXPECT_EQ(opened, (std::vector<std::string>{kTermsLink, kPrivacyLink}));

    Click("ConsentCanvas/TermsDialog/AcceptButton");
    Frames(1);
    EXPECT_FALSE(TermsOfServiceDialog::IsShowing());
    EXPECT_TRUE(log.Contains("Accepted Terms of Service"));
    EXPECT_EQ(store.GetInt("GDPRShown"), 1);
    EXPECT_EQ(ActiveScene(), "Splash");  // loaded at once, in the frame of the answer
    // Just the rewarded request made at initialisation; the splash is loaded but has not yet made
    // its own.
    ASSERT_EQ(network().Requests().size(), 1u);
    EXPECT_EQ(network().Requests()[0].format, AdFormat::Rewarded);
    EXPECT_TRUE(AdsManager::userConsent);
}

TEST_F(AdsStartUp, QuittingWhileTheTermsDialogIsUpAsksAgainAtTheNextLaunchAndAnAnswerIsKept) {
    Boot();
    Frames(30);
    ASSERT_TRUE(TermsOfServiceDialog::IsShowing());
    game.reset();  // the player leaves without answering

    Boot();
    Frames(2);
    ASSERT_TRUE(TermsOfServiceDialog::IsShowing());
    Click("ConsentCanvas/TermsDialog/AcceptButton");
    Frames(2);
    EXPECT_EQ(ActiveScene(), "Splash");

    // Later launches go straight on.
    LogCapture log;
    // Boot() drops the running game and starts another on the same store, where the acceptance is
    // kept. The acceptance line is logged on this path too, although no dialog is shown.
    Boot();
    Frames(1);
    EXPECT_FALSE(TermsOfServiceDialog::IsShowing());
    EXPECT_TRUE(log.Contains("Accepted Terms of Service"));
    EXPECT_EQ(ActiveScene(), "Splash");
}

TEST_F(AdsStartUp, TheSdkStartsWithEveryAdaptersStatusAndTheRequestsComeInTheirOrder) {
    LogCapture log;
    BootAccepted();
    Frames(1);
    EXPECT_TRUE(network().appPauseOnFullScreenAd());
    Frames(1);  // the splash starts
    Seconds(1.0);
    Settle();

    EXPECT_TRUE(network().initialized());
    EXPECT_TRUE(log.Contains("Adapter: HarborAds is initialized."));
    EXPECT_TRUE(log.Contains("Adapter: ReelPlayMediationAdapter is initialized."));
    EXPECT_TRUE(log.Contains("Adapter: BeaconAdsMediationAdapter not ready."));

    // Rewarded at initialisation, then rewarded and interstitial from the splash.
    const auto requests = network().Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].format, AdFormat::Rewarded);
    EXPECT_EQ(requests[1].format, AdFormat::Rewarded);
    EXPECT_EQ(requests[2].format, AdFormat::Interstitial);
    EXPECT_EQ(requests[0].adUnit, AdNetworkSettings::admobRewardedAdId);
    EXPECT_EQ(requests[2].adUnit, AdNetworkSettings::admobIntertetitalAdId);
    EXPECT_FALSE(AdNetworkSettings::admobRewardedAdId.empty());

    // The splash's video replaced the first one, which was released: its load reported to nobody.
    AdsManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->rewardedAd);
    EXPECT_EQ(manager->rewardedAd->id(), requests[1].adId);
    EXPECT_NE(requests[0].adId, requests[1].adId);
    EXPECT_EQ(log.Count("HandleRewardedAdLoaded event received"), 1u);
    EXPECT_EQ(log.Count("HandleInterstitialLoaded event received"), 1u);
    EXPECT_EQ(log.Warnings(), 0u);
}

TEST_F(AdsStartUp, EveryRequestCarriesNpaByConsentTheChildDirectedTagAndTheTestDevice) {
    BootAccepted();
    Frames(2);
    AdsManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    manager->RequestBannerTopRight();
    manager->RequestRectangle(ads::AdPosition::Center);

    // The player turns personalisation off in the consent dialog: every later request asks for plain ads.
    manager->ShowPrivacyDialog();
    Frames(1);
    ASSERT_TRUE(consent::ConsentDialog::IsShowing());
    // The toggle is on when the dialog opens, so a single click means no.
    Click("ConsentCanvas/ConsentDialog/Sections/Ads/Toggle");
    Click("ConsentCanvas/ConsentDialog/CloseButton");
    Frames(2);
    EXPECT_FALSE(AdsManager::userConsent);
    manager->RequestInterstitial();
    manager->CreateAndLoadRewardedAd();
    manager->RequestBannerTop();

    const auto requests = network().Requests();
    // Three requests come from the start-up (rewarded, rewarded, interstitial) and two from the
    // banner and rectangle above, so indexes 0 to 4 were made with consent and carry npa 0. The
    // three made after the dialog, indexes 5 to 7, carry 1.
    ASSERT_EQ(requests.size(), 8u);
    for (size_t i = 0; i < requests.size(); ++i) {
        const std::string npa = i < 5 ? "0" : "1";
        EXPECT_EQ(requests[i].extras, (std::map<std::string, std::string>{{"npa", npa}})) << "request " << i;
        EXPECT_EQ(requests[i].testDevices, std::vector<std::string>{AdNetworkSettings::testAdDeviceId}) << i;
        EXPECT_EQ(requests[i].childDirected, ads::TagForChildDirectedTreatment::True) << i;
    }
    EXPECT_FALSE(AdNetworkSettings::testAdDeviceId.empty());
}

// With no stored answer, accepting the terms counts as consent and gives npa 0. A stored no
// outranks that acceptance, so the same click then leads to npa 1.
TEST_F(AdsStartUp, AStoredConsentAnswerCountsFromTheVeryFirstRequest) {
    struct Case {
        const char* name;
        int stored;  // -1: never answered
        const char* npa;
    };
    for (const Case& c : {Case{"never answered", -1, "0"}, Case{"no", 0, "1"}, Case{"yes", 1, "0"}}) {
        SCOPED_TRACE(c.name);
        network().Reset();
        // SetUp runs once for the whole test, so without this the static answer of one case would
        // leak into the next: the first case leaves it true.
        AdsManager::userConsent = false;
        PrefsStore device;  // a fresh install for each case
        PlayerPrefs::Use(&device);
        if (c.stored >= 0) device.SetConsent("Ads", c.stored);
        Boot();
        Frames(1);
        Click("ConsentCanvas/TermsDialog/AcceptButton");
        Frames(2);
        const auto requests = network().Requests();
        ASSERT_FALSE(requests.empty());
        for (const auto& r : requests) EXPECT_EQ(r.extras.at("npa"), c.npa);
        // The order matters: the scenes go down while this case's store is still installed, and
        // the fixture's store is put back before device goes out of scope and leaves a dangling
        // pointer.
        game.reset();
        PlayerPrefs::Use(&store);
    }
}

TEST_F(AdsStartUp, TheConsentDialogListsFivePolicyLinksAndTellsTheVideoAdapterTheAnswer) {
    BootAccepted();
    Frames(2);
    AdsManager* manager = Manager();
    ASSERT_NE(manager, nullptr);

    struct Case {
        bool flipToggle;
        bool consent;
    };
    // The second case leaves the toggle alone and still ends at yes after the first one's no, so
    // the dialog opens with the toggle on and not at the stored answer.
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        manager->ShowPrivacyDialog();
        manager->ShowPrivacyDialog();  // a second tap while it is up changes nothing
        Frames(1);
        ASSERT_TRUE(consent::ConsentDialog::IsShowing());
        ASSERT_NE(game->rt().FindPath("ConsentCanvas/ConsentDialog/Links/Link5"), nullptr);
        EXPECT_EQ(game->rt().FindPath("ConsentCanvas/ConsentDialog/Links/Link6"), nullptr);
        if (c.flipToggle) Click("ConsentCanvas/ConsentDialog/Sections/Ads/Toggle");
        Click("ConsentCanvas/ConsentDialog/CloseButton");
        Frames(2);
        EXPECT_EQ(AdsManager::userConsent, c.consent);
        // Compared with a filled optional, so an adapter that was never told anything fails here
        // as well, even when the expected answer is no.
        EXPECT_EQ(ads::ReelPlayAdapter::Consent(), std::optional<bool>(c.consent));
        EXPECT_EQ(consent::ConsentStore::Answer("Ads"),
                  c.consent ? consent::ConsentAnswer::Yes : consent::ConsentAnswer::No);
    }
    // The game's own policy is the third link.
    manager->ShowPrivacyDialog();
    Frames(1);
    Click("ConsentCanvas/ConsentDialog/Links/Link3");
    Click("ConsentCanvas/ConsentDialog/Links/Link2");
    Frames(1);
    // The list holds just these two, in click order, because an accepted launch shows no terms
    // dialog whose links could have been opened earlier.
    EXPECT_EQ(opened, (std::vector<std::string>{kPrivacyLink, AdNetworkSettings::videoNetworkPolicyLink}));
}

TEST_F(AdsStartUp, TheManagerSurvivesSceneLoadsAndASecondBootSceneRemovesItsOwnManager) {
    BootAccepted();
    Frames(2);
    AdsManager* manager = AdsManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(AdsManager::instance.get(), manager);
    Seconds(4.0);
    ASSERT_EQ(ActiveScene(), "Main Menu");
    EXPECT_EQ(AdsManager::Instance(), manager);
    // Counted only once the splash has given way to the menu, so that its own requests cannot be
    // mistaken for the newcomer's.
    const size_t requests = network().Requests().size();

    game->rt().LoadScene("Boot");
    Frames(3);
    EXPECT_EQ(game->rt().FindObjectsOfType<AdsManager>(true).size(), 1u);
    EXPECT_EQ(AdsManager::Instance(), manager);
    EXPECT_EQ(network().Requests().size(), requests);  // the newcomer neither asked for terms nor loaded ads
    // The terms are already accepted on this device, so a second manager running the boot flow
    // would have moved on to the splash. Staying here shows that it did not.
    EXPECT_EQ(ActiveScene(), "Boot");
}

TEST_F(AdsStartUp, ABootSceneLoadedTwiceBeforeAnyoneAskedForTheManagerStillLeavesOne) {
    Boot();
    // The second load follows with no Instance() call from the test in between, so the duplicate
    // has to be settled without one having picked the survivor.
    game->Load("Boot");
    LogCapture log;
    Frames(3);
    EXPECT_EQ(game->rt().FindObjectsOfType<AdsManager>(true).size(), 1u);
    EXPECT_TRUE(TermsOfServiceDialog::IsShowing());
    EXPECT_EQ(log.Warnings(), 0u);
    // Errors are told apart by their prefix, which rfind at position 0 tests; the warning count is
    // checked separately above.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.rfind("error: ", 0), std::string::npos) << line;
}

TEST_F(AdsStartUp, InstanceWithoutAManagerLogsAndGivesNone) {
    Launch();
    game->Load("Main Menu");
    LogCapture log;
    EXPECT_EQ(AdsManager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("Cannot Find Gameobject with script Attached"));
}

TEST_F(AdsStartUp, StartingInANamedSceneBringsTheAdsUpWithoutTermsOrSplash) {
    // Set before the boot scene loads, so that its manager already finds a named start when it
    // comes up and skips the terms.
    LaunchOptions::startScene = "Main Menu";
    Launch();
    // As the executable does for --scene: the boot scene for its surviving manager, then the named scene.
    game->Load("Boot");
    game->Load("Main Menu");
    Seconds(1.0);
    Settle();
    EXPECT_FALSE(TermsOfServiceDialog::IsShowing());
    EXPECT_EQ(ActiveScene(), "Main Menu");
    EXPECT_TRUE(network().initialized());
    // A start through the splash would have made two rewarded requests; here only the one from
    // initialisation exists.
    ASSERT_EQ(RequestsOf(AdFormat::Rewarded).size(), 1u);
    // Terms never accepted on this device: plain ads, and the terms still count as not yet shown.
    EXPECT_EQ(network().Requests()[0].extras.at("npa"), "1");
    EXPECT_FALSE(store.HasKey("GDPRShown"));
    EXPECT_NE(AdsManager::Instance(), nullptr);
}

TEST_F(AdsStartUp, ARemovedManagerHearsNothingMoreFromTheNetwork) {
    LogCapture log;
    BootAccepted();
    Frames(2);  // rewarded and interstitial loads in flight
    AdsManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    manager->RequestBannerTop();
    game->rt().Destroy(&manager->gameObject());
    Frames(1);
    EXPECT_EQ(Manager(), nullptr);
    // The loads in flight need this time to finish, and the frames after Settle() let forwarded
    // handlers run. Without both, the missing log lines would prove nothing.
    Seconds(1.0);
    Settle();
    Frames(2);
    // This ending is shared by the rewarded, interstitial and banner handlers' lines, so one check
    // covers all three. The capture began before the boot, so an earlier load would show up too.
    EXPECT_FALSE(log.Contains("Loaded event received"));
    EXPECT_FALSE(log.Contains("HandleAdLoaded"));
    EXPECT_TRUE(network().VisibleBanners().empty());
}

}  // namespace
}  // namespace hh::test
