// Stored answers, the terms dialog and the consent dialog as the player (or the scenario runner) uses them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiService.h"
#include "sdk/consent/ConsentDialog.h"
#include "sdk/consent/ConsentStore.h"
#include "sdk/consent/TermsOfServiceDialog.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::consent {
namespace {

// Gives each test an in-memory preference store, an empty scene and a recorder for opened
// addresses, so that neither the disk nor a browser is touched. A test that needs a file swaps in
// its own store through PlayerPrefs::Use.
class ConsentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // PlayerPrefs is handed a bare pointer, so whatever store is in use has to be detached
        // before it is destroyed. TearDown does that for this one.
        PlayerPrefs::Use(&store);
        Application::SetUrlOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        h.AddScene("Menu", [](Runtime&, Scene&) {});
        h.Load("Menu");
    }
    // Runs while the members still exist, so the global state is reset before the store and the
    // opened list it refers to are destroyed.
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        Application::Reset();
    }
    GameObject& At(const std::string& path) {
        GameObject* o = h.rt().FindPath(path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        static GameObject* none = nullptr;
        return o ? *o : *none;
    }
    // ClickObject only queues the click, so its effect shows after the next frame. A failed ASSERT
    // here leaves this helper alone, and the calling test carries on.
    void Click(const std::string& path) {
        std::string why;
        GameObject* o = h.rt().FindPath(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(ClickObject(*o, &why)) << path << ": " << why;
    }

    PrefsStore store;  // memory only
    std::vector<std::string> opened;
    hh::test::HeadlessRuntime h;
};

TEST_F(ConsentTest, AnswersReadBackAsNotAnsweredNoOrYesAndSurviveReopeningTheStore) {
    // The process id keeps test processes running at the same time out of each other's directory.
    // Clearing it first removes what an earlier process with the same id may have left.
    const auto dir = std::filesystem::path(HH_BINARY_DIR) / ("consent-store-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / PrefsStore::kFileName).string();
    {
        // Lives in its own block so that it is gone before the file is opened again, and the later
        // answers can only come from disk.
        PrefsStore onDisk(file);
        PlayerPrefs::Use(&onDisk);
        EXPECT_EQ(ConsentStore::Answer("Ads"), ConsentAnswer::NotAnswered);
        ConsentStore::Store("Ads", false);
        ConsentStore::Store("Analytics", true);
        EXPECT_EQ(ConsentStore::Answer("Ads"), ConsentAnswer::No);
        EXPECT_FALSE(onDisk.HasKey("Ads"));  // the game's keys are another table
        // Fatal, because without a written file the checks after reopening would say nothing.
        ASSERT_TRUE(onDisk.Flush());
        PlayerPrefs::Use(nullptr);
    }
    PrefsStore reopened(file);
    PlayerPrefs::Use(&reopened);
    EXPECT_EQ(ConsentStore::Answer("Ads"), ConsentAnswer::No);
    EXPECT_EQ(ConsentStore::Answer("Analytics"), ConsentAnswer::Yes);
    EXPECT_EQ(ConsentStore::Answer("ads"), ConsentAnswer::NotAnswered);  // ids are case-sensitive
    ConsentStore::Store("Ads", true);
    EXPECT_EQ(ConsentStore::Answer("Ads"), ConsentAnswer::Yes);
    // Back to the fixture's store before reopened goes out of scope.
    PlayerPrefs::Use(&store);
    std::filesystem::remove_all(dir);
}

TEST_F(ConsentTest, ADamagedAnswerOrAMissingStoreReadsAsNotAnsweredWithOneLine) {
    // Written straight into the store, because ConsentStore::Store takes a bool and so cannot
    // produce a 7.
    store.SetConsent("Ads", 7);
    {
        LogCapture log;
        EXPECT_EQ(ConsentStore::Answer("Ads"), ConsentAnswer::NotAnswered);
        // The repeated read gives the same answer but adds no second warning, so code that polls
        // an answer does not flood the log.
        EXPECT_EQ(ConsentStore::Answer("Ads"), ConsentAnswer::NotAnswered);
        EXPECT_EQ(log.Warnings(), 1u);
        EXPECT_TRUE(log.Contains("'Ads'"));
    }
    PlayerPrefs::Use(nullptr);
    LogCapture log;
    // With no store in use the answer is lost without a crash, and this call and the read after it
    // share a single warning.
    ConsentStore::Store("Ads", true);
    EXPECT_EQ(ConsentStore::Answer("Ads"), ConsentAnswer::NotAnswered);
    EXPECT_EQ(log.Warnings(), 1u);
}

TEST_F(ConsentTest, TheTermsDialogOpensItsLinksAndCallsItsClosedCallbackOnceWhenAccepted) {
    int closedCalls = 0;
    int64_t closedFrame = -1;
    h.Frames(1);
    // The dialog object is a temporary that dies at the end of this statement, so the links and
    // the callback must live on without it.
    ASSERT_TRUE(TermsOfServiceDialog("https://example.com/terms", "https://example.com/privacy").Show([&] {
        ++closedCalls;
        closedFrame = Time::FrameCount();
        EXPECT_FALSE(TermsOfServiceDialog::IsShowing());  // gone before the callback runs
    }));
    EXPECT_TRUE(TermsOfServiceDialog::IsShowing());
    EXPECT_EQ(TextOf(At("ConsentCanvas/TermsDialog/Title")), TermsOfServiceDialog::kTitle);
    {
        LogCapture log;
        // Refused while the first dialog is up. Its callback is dropped too: it would raise the
        // same counter, which has to stay at 0 until the accept click and at 1 after it.
        EXPECT_FALSE(TermsOfServiceDialog("t", "p").Show([&] { ++closedCalls; }));
        EXPECT_EQ(log.Warnings(), 1u);
    }

    Click("ConsentCanvas/TermsDialog/TermsLink");
    Click("ConsentCanvas/TermsDialog/PrivacyLink");
    h.Frames(1);
    // The addresses arrive in the order of the clicks, and following a link does not close the
    // dialog.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/terms", "https://example.com/privacy"}));
    EXPECT_EQ(closedCalls, 0);

    Click("ConsentCanvas/TermsDialog/AcceptButton");
    Click("ConsentCanvas/TermsDialog/AcceptButton");  // a double tap queues two clicks
    const int64_t clickFrame = Time::FrameCount();
    // The callback runs in the first of these frames, as the check on closedFrame proves. The
    // other two leave time for the second queued click to do harm.
    h.Frames(3);
    EXPECT_EQ(closedCalls, 1);
    EXPECT_EQ(closedFrame, clickFrame + 1);
    EXPECT_FALSE(TermsOfServiceDialog::IsShowing());
    EXPECT_EQ(h.rt().FindPath("ConsentCanvas/TermsDialog"), nullptr);
    EXPECT_NE(h.rt().FindPath("ConsentCanvas"), nullptr);  // the canvas survives for later dialogs
}

// Waits for the consent dialog like the game's ads manager does.
class ConsentAsker : public Component {
    HH_COMPONENT(ConsentAsker)
  public:
    ConsentDialog dialog;
    // Both stay empty until the routine resumes, which lets the test tell "still waiting" from an
    // answer of NotAnswered.
    std::optional<ConsentAnswer> ads;
    std::optional<ConsentAnswer> analytics;
    void Start() override { StartRoutine(Ask()); }
    // Suspends until the dialog has closed and then reads the answers at once. That works only if
    // the dialog stores its toggles before its handle reports closed.
    Routine Ask() {
        ConsentDialogHandle shown = dialog.Show();
        co_await shown.WaitUntilClosed();
        ads = ConsentStore::Answer("Ads");
        analytics = ConsentStore::Answer("Analytics");
    }
};

TEST_F(ConsentTest, TheConsentDialogStoresItsTogglesWhenClosedAndTheWaitingRoutineThenReadsThem) {
    auto* asker = h.rt().CreateObject("Manager")->AddComponent<ConsentAsker>();
    {
        LogCapture log;
        // Four calls leave two sections: two are turned away with one warning each, the second
        // "Ads" among them. Ids must be unique because they serve both as the key of the stored
        // answer and as the object name in the paths below.
        asker->dialog.AddSection({"Ads", "Ads Personalization", "Tailored ads.", true})
            .AddSection({"Analytics", "Analytics", "Usage statistics.", false})
            .AddSection({"Ads", "Again", "A second section with a used id.", true})
            .AddSection({"", "No id", "", true});
        EXPECT_EQ(log.Warnings(), 2u);
    }
    for (const char* a :
         {"https://ads.example/policy", "https://video.example/privacy?x=1", "market://details?id=x"})
        asker->dialog.AddPrivacyPolicyLink(a);
    EXPECT_EQ(asker->dialog.sections().size(), 2u);

    // Start has to run before the dialog can appear, since the asker shows it from its routine.
    h.Frames(2);
    ASSERT_TRUE(ConsentDialog::IsShowing());
    EXPECT_EQ(ConsentStore::Answer("Ads"), ConsentAnswer::NotAnswered);
    auto* adsToggle = At("ConsentCanvas/ConsentDialog/Sections/Ads/Toggle").GetComponent<Toggle>();
    auto* analyticsToggle =
        At("ConsentCanvas/ConsentDialog/Sections/Analytics/Toggle").GetComponent<Toggle>();
    ASSERT_TRUE(adsToggle && analyticsToggle);
    // The toggles start from each section's last argument, on for Ads and off for Analytics.
    EXPECT_TRUE(adsToggle->isOn());
    EXPECT_FALSE(analyticsToggle->isOn());
    EXPECT_EQ(TextOf(At("ConsentCanvas/ConsentDialog/Sections/Ads/Title")), "Ads Personalization");
    EXPECT_EQ(TextOf(At("ConsentCanvas/ConsentDialog/Links/Link2")), "video.example");

    Click("ConsentCanvas/ConsentDialog/Links/Link3");
    // Both toggles are flipped away from their defaults, so the final No and Yes can only come
    // from what the player chose.
    Click("ConsentCanvas/ConsentDialog/Sections/Ads/Toggle");
    Click("ConsentCanvas/ConsentDialog/Sections/Analytics/Toggle");
    h.Frames(1);
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=x"});
    EXPECT_FALSE(adsToggle->isOn());
    EXPECT_EQ(ConsentStore::Answer("Ads"), ConsentAnswer::NotAnswered);  // nothing stored before closing
    EXPECT_FALSE(asker->ads);

    Click("ConsentCanvas/ConsentDialog/CloseButton");
    // One frame covers the whole chain: the click is handled, the answers are stored, the handle
    // closes and the waiting routine resumes.
    h.Frames(1);
    EXPECT_FALSE(ConsentDialog::IsShowing());
    ASSERT_TRUE(asker->ads);
    EXPECT_EQ(*asker->ads, ConsentAnswer::No);
    EXPECT_EQ(*asker->analytics, ConsentAnswer::Yes);
}

TEST_F(ConsentTest, ADialogWhoseObjectsGoWithoutAnAnswerCountsAsClosedAndStoresNothing) {
    ConsentDialog dialog;
    dialog.AddSection({"Ads", "Ads Personalization", "", true});
    ConsentDialogHandle shown = dialog.Show();
    EXPECT_FALSE(shown.closed());
    {
        LogCapture log;
        // A refused Show returns a handle that is already closed, so a routine waiting on it goes
        // on instead of hanging.
        EXPECT_TRUE(dialog.Show().closed());  // one at a time
        EXPECT_EQ(log.Warnings(), 1u);
    }
    // Removes the canvas from under the dialog, so no close button is ever pressed. Anyone waiting
    // on shown must still be released, and the default of on must not be stored as a Yes.
    h.rt().Destroy(h.rt().FindPath("ConsentCanvas"));
    h.Frames(1);
    EXPECT_TRUE(shown.closed());
    EXPECT_EQ(ConsentStore::Answer("Ads"), ConsentAnswer::NotAnswered);
    // A handle that never belonged to a dialog counts as closed as well.
    EXPECT_TRUE(ConsentDialogHandle().closed());
}

// Both dialogs sit in the middle of the screen with every button inside their panel, and their backdrop keeps
// the pointer from a game button underneath.
TEST_F(ConsentTest, DialogsAreCentredWithTheirButtonsOnThePanelAndBlockTheGameBehind) {
    GameObject* gameCanvas = h.rt().CreateObject("Canvas");
    gameCanvas->AddComponent<Canvas>();
    GameObject* play = h.rt().CreateObject("PlayButton", gameCanvas);
    // Stretched over its whole canvas, the button lies under every point tested below and would
    // take the hit if a dialog let the pointer through.
    play->AddComponent<RectTransform>()->Stretch();
    play->AddComponent<UiImage>();
    play->AddComponent<Button>();

    const Vec2 screen = UiService::ScreenSize();
    auto rectOf = [&](const std::string& path) { return *UiLayout::ScreenRectOf(At(path), screen); };
    // Half a unit of slack on each side absorbs rounding in the layout.
    auto inside = [](const UiRect& inner, const UiRect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.xMax() <= outer.xMax() + 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
    };
    UiService ui;

    // The limit of one dialog at a time applies to each kind separately, so terms and consent can
    // be up together. Consent is shown second and therefore lies on top.
    TermsOfServiceDialog("https://a.example", "https://b.example").Show([] {});
    ConsentDialog consent;
    consent.AddSection({"Ads", "Ads Personalization", "When enabled, ...", true});
    // Five links test the panel's room. The objects are numbered from 1, so p0 is Link1 and p4 is
    // Link5.
    for (int i = 0; i < 5; ++i) consent.AddPrivacyPolicyLink("https://p" + std::to_string(i) + ".example");
    consent.Show();
    // The layout is measured only after a frame has run with both dialogs up.
    h.Frames(1);

    struct Case {
        std::string dialog;
        std::vector<std::string> buttons;
    };
    const std::vector<Case> cases = {
        {"ConsentCanvas/TermsDialog", {"TermsLink", "PrivacyLink", "AcceptButton"}},
        {"ConsentCanvas/ConsentDialog",
         {"Sections/Ads/Toggle", "Links/Link1", "Links/Link2", "Links/Link3", "Links/Link4", "Links/Link5",
          "CloseButton"}},
    };
    for (const Case& c : cases) {
        const UiRect panel = rectOf(c.dialog + "/Panel");
        EXPECT_NEAR(panel.center().x, screen.x * 0.5f, 1.0f) << c.dialog;
        EXPECT_NEAR(panel.center().y, screen.y * 0.5f, 1.0f) << c.dialog;
        EXPECT_TRUE(inside(panel, {0.0f, 0.0f, screen.x, screen.y})) << c.dialog;
        for (const auto& b : c.buttons)
            EXPECT_TRUE(inside(rectOf(c.dialog + "/" + b), panel)) << c.dialog << "/" << b;
    }
    // A point near the screen's corner, outside the centred panel, where only the backdrop can
    // stop the pointer.
    GameObject* hit = ui.HitTest(h.rt(), {5.0f, 5.0f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "ConsentDialog");  // the later dialog's backdrop, not the game's button
    GameObject* accept = ui.HitTest(h.rt(), rectOf("ConsentCanvas/ConsentDialog/CloseButton").center());
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->name, "CloseButton");  // its label does not steal the click
}

}  // namespace
}  // namespace hh::consent
