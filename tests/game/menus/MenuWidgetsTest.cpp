// The small menu widgets: the list's scale bands, the preference-driven disable and hide, the shared enable
// counter of the dialogue handler, and the shared sound player.
#include "tests/game/menus/MenuTestSupport.h"

#include "engine/audio/AudioClips.h"
#include "engine/core/Time.h"
#include "game/menus/PrefHiddenDialogue.h"
#include "game/menus/PrefLockedButton.h"
#include "game/menus/ScrollListMagnifier.h"
#include "game/menus/ShowHideActions.h"
#include "game/menus/UiSoundPlayer.h"

namespace hh::test {
namespace {

// ------------------------------------------------------------------------------------ ScrollListMagnifier

TEST(ScrollRectSnapBands, OneStepFromTheCurrentScale) {
    // width 1.2, Height 1.0, speed 10, physics step 0.02: factor 0.2 toward the band's target.
    const Vec2 old{0.5f, 0.5f};
    // Every row starts from the same old scale of 0.5 by 0.5, so a row checks just which band its
    // distance falls in.
    struct Case {
        float d;
        Vec2 expected;
        const char* band;
    };
    // The near target is width by Height, 1.2 by 1.0, which gives 0.5 + 0.2 * 0.7 = 0.64 in x and
    // 0.5 + 0.2 * 0.5 = 0.6 in y.
    const Vec2 nearTarget{0.5f + 0.2f * (1.2f - 0.5f), 0.5f + 0.2f * (1.0f - 0.5f)};
    // The middle target is 0.7 by 0.5. It gives 0.54 in x, while y is already on its target and
    // stays at 0.5.
    const Vec2 middleTarget{0.5f + 0.2f * (0.7f - 0.5f), 0.5f + 0.2f * (0.5f - 0.5f)};
    // The far scale is set outright as 0.7 times width or Height, less 0.3, which gives 0.54 by
    // 0.4. Its x equals the middle step's x here, so y (0.4 against 0.5) is what tells those two
    // bands apart.
    const Vec2 far{0.7f * 1.2f - 0.3f, 0.7f * 1.0f - 0.3f};
    // The bands are not symmetric about the marker. A positive d means the button lies left of it,
    // and the near band takes -0.5 but not 1.5. The middle band goes on past -0.5 on the right but
    // leaves out -2.5, and on the left it holds 2.0 but neither 1.5 nor 2.5.
    const Case cases[] = {
        {0.0f, nearTarget, "under the marker"},
        {-0.5f, nearTarget, "near band's right end is inside"},
        {1.49f, nearTarget, "just inside the near band on the left"},
        {1.5f, far, "1.5 left of the marker is neither near nor middle"},
        {2.0f, middleTarget, "2 left of the marker"},
        {-1.0f, middleTarget, "1 right of the marker"},
        {-0.51f, middleTarget, "just past the near band on the right"},
        {2.5f, far, "middle band's left end is outside"},
        {-2.5f, far, "middle band's right end is outside"},
        {3.0f, far, "3 away snaps to the far scale"},
        {-40.0f, far, "far right"},
    };
    for (const Case& c : cases) {
        Vec2 got = ScrollListMagnifier::StepScale(c.d, old, 1.2f, 1.0f, 10.0f, 0.02f);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.band;
        // This is the check that separates a middle row from a far one, as both expect 0.54 in x.
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.band;
    }
    // A factor above 1 lands on the target; the far scale never looks at the current one.
    Vec2 capped = ScrollListMagnifier::StepScale(0.0f, old, 1.2f, 1.0f, 100.0f, 0.02f);
    // Speed 100 times the 0.02 step is a factor of 2. Without the cap x would overshoot to 0.5 + 2
    // * 0.7 = 1.9, and y to 1.5.
    EXPECT_FLOAT_EQ(capped.x, 1.2f);
    EXPECT_FLOAT_EQ(capped.y, 1.0f);
    // Starting from 9 makes a blend visible: one step of 0.2 toward 0.54 would give about 7.31,
    // whereas the far scale gives 0.54 at once.
    Vec2 farFromBig = ScrollListMagnifier::StepScale(3.0f, Vec2{9.0f, 9.0f}, 1.2f, 1.0f, 10.0f, 0.02f);
    EXPECT_NEAR(farFromBig.x, far.x, 1e-5f);
}

class ScrollListMagnifierTest : public MenuTest {};

TEST_F(ScrollListMagnifierTest, ButtonsSettleByTheirDistanceFromTheMarker) {
    GameObject* list = Make("List");
    GameObject* marker = Make("Center", list);
    marker->AddComponent<RectTransform>();
    // Marker and buttons share the list as parent, so their local x values can be compared
    // directly.
    marker->transform().SetLocalPosition(Vec3{5.0f, 0.0f, 0.0f});
    auto* snap = list->AddComponent<ScrollListMagnifier>();
    snap->center = marker->GetComponent<RectTransform>();
    snap->width = 1.2f;
    snap->Height = 1.0f;
    snap->speed = 10.0f;
    // With the marker at 5 the distances are 0, 2, 3 and -1, which puts the buttons in the near,
    // middle, far and middle bands.
    const float xs[] = {5.0f, 3.0f, 2.0f, 6.0f};  // under, 2 left, 3 left, 1 right
    std::vector<GameObject*> buttons;
    for (float x : xs) {
        GameObject* b = Make("Button", list);
        b->transform().SetLocalPosition(Vec3{x, 0.0f, 0.0f});
        // The order of btn fixes the indices of distances(), so buttons is filled in the same
        // order.
        snap->btn.push_back(b->AddComponent<Button>());
        buttons.push_back(b);
    }

    h.Frames(6);  // 0.1 s: five physics steps
    // The far button is at the far scale after every step, whatever it was before.
    EXPECT_NEAR(buttons[2]->transform().localScale().x, 0.7f * 1.2f - 0.3f, 1e-5f);
    EXPECT_NEAR(buttons[2]->transform().localScale().y, 0.4f, 1e-5f);
    // A step works out x and y only, and the button ends up with a z scale of 0.
    EXPECT_FLOAT_EQ(buttons[2]->transform().localScale().z, 0.0f);
    ASSERT_EQ(snap->distances().size(), 4u);
    // The distance is the marker's x minus the button's: 5 - 3 = 2 here, and 5 - 6 = -1 for the
    // last button. The sign has to survive because the bands differ by side.
    EXPECT_FLOAT_EQ(snap->distances()[1], 2.0f);
    EXPECT_FLOAT_EQ(snap->distances()[3], -1.0f);

    // Three seconds are about 150 physics steps, each leaving 0.8 of the gap to the target, so
    // what remains is far below the tolerance of 1e-3.
    h.Seconds(3.0);
    EXPECT_NEAR(buttons[0]->transform().localScale().x, 1.2f, 1e-3f);
    EXPECT_NEAR(buttons[0]->transform().localScale().y, 1.0f, 1e-3f);
    // These two lie on opposite sides of the marker, at 2 and -1, yet settle at the same middle
    // scale.
    for (int i : {1, 3}) {
        EXPECT_NEAR(buttons[i]->transform().localScale().x, 0.7f, 1e-3f) << i;
        EXPECT_NEAR(buttons[i]->transform().localScale().y, 0.5f, 1e-3f) << i;
    }

    // Moving the marker under the far button makes it grow from its far scale.
    marker->transform().SetLocalPosition(Vec3{2.0f, 0.0f, 0.0f});
    // The distances are now 2 - 2 = 0 for the far button and 2 - 5 = -3 for the first one, so the
    // two trade bands.
    h.Seconds(3.0);
    EXPECT_NEAR(buttons[2]->transform().localScale().x, 1.2f, 1e-3f);
    EXPECT_NEAR(buttons[0]->transform().localScale().x, 0.7f * 1.2f - 0.3f, 1e-5f);  // now 3 right of it
}

// The scale is stepped with physics time, which does not advance at time scale 0, so 30 frames
// must leave the button at the 0.3 it was given.
TEST_F(ScrollListMagnifierTest, StandsStillWhileTheGameIsPaused) {
    GameObject* marker = Make("Center");
    marker->AddComponent<RectTransform>();
    auto* snap = Make("List")->AddComponent<ScrollListMagnifier>();
    snap->center = marker->GetComponent<RectTransform>();
    GameObject* b = Make("Button");
    snap->btn.push_back(b->AddComponent<Button>());
    b->transform().SetLocalScale(Vec3{0.3f, 0.3f, 1.0f});
    Time::SetTimeScale(0.0f);
    h.Frames(30);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 0.3f);
    // The time scale is static and would outlast this test's objects. The check above is an
    // EXPECT, which does not return on failure, so this line is reached either way.
    Time::SetTimeScale(1.0f);
}

// ---------------------------------------------------------------------- preference-driven disable and hide

class PrefWidgetsTest : public MenuTest {};

// Only the exact value 1 locks the button. Other nonzero values such as 2 and -1 leave it usable,
// so the key must not be read as a plain true or false.
TEST_F(PrefWidgetsTest, ButtonTurnsOffOnlyWhenTheKeyHoldsOneAndStaysOff) {
    struct Case {
        const char* what;
        // An empty optional means the key is never written, which is a different case from a
        // stored 0.
        std::optional<int> value;
        bool interactable;
    };
    const Case cases[] = {
        {"absent", std::nullopt, true}, {"0", 0, true}, {"2", 2, true}, {"-1", -1, true}, {"1", 1, false}};
    for (const Case& c : cases) {
        // Each row has its own key, so a value stored for one row cannot reach the button of
        // another.
        const std::string key = std::string("Rated_") + c.what;
        if (c.value) store.SetInt(key, *c.value);
        GameObject* o = Make(std::string("Rate ") + c.what);
        auto* button = o->AddComponent<Button>();
        o->AddComponent<PrefLockedButton>()->prefVariable = key;
        // The key name is assigned after the component is added, so the widget has to read it no
        // earlier than this frame.
        h.Frame();
        EXPECT_EQ(button->interactable, c.interactable) << c.what;
    }
    // Nothing makes it interactable again.
    store.SetInt("Rated_1", 0);
    // The key now holds 0, a value that left another button usable above, so a widget that also
    // switched buttons back on would show up here.
    h.Frames(2);
    GameObject* off = rt().FindPath("Rate 1");
    EXPECT_FALSE(off->GetComponent<Button>()->interactable);
}

TEST_F(PrefWidgetsTest, ButtonWidgetWithoutAButtonLogsOnce) {
    LogCapture log;
    store.SetInt("AlreadyRated", 1);
    Make("Bare")->AddComponent<PrefLockedButton>()->prefVariable = "AlreadyRated";
    // Three frames with the key at 1 would give three entries if the missing Button were reported
    // on each update.
    h.Frames(3);
    EXPECT_EQ(log.Count("has no Button"), 1u);
}

TEST_F(PrefWidgetsTest, DialogueHidesItselfAgainWithinTheFrameItIsShown) {
    GameObject* prompt = Make("Prompt");
    prompt->AddComponent<PrefHiddenDialogue>()->prefVariable = "AlreadyRated";
    h.Frame();
    EXPECT_TRUE(prompt->activeSelf());  // absent key

    store.SetInt("AlreadyRated", 1);
    // The prompt was already up with the key absent, so this hide shows that the key is read again
    // in later frames, not just in the first.
    h.Frame();
    EXPECT_FALSE(prompt->activeSelf());

    // Shown again by a click (queued operations run before the frame's updates): hidden in that same frame.
    rt().QueueOperation([prompt] { prompt->SetActive(true); });
    // The order within the frame is what counts: the queued call activates the prompt, then its
    // update finds the key at 1 and hides it, so activeSelf is false again when the frame ends.
    h.Frame();
    EXPECT_FALSE(prompt->activeSelf());
}

// --------------------------------------------------------------------------- the shared enable counter

// Writes down whether the dialogue was up when the enable actions ran.
class DialogueProbe : public Component {
    HH_COMPONENT(DialogueProbe)
  public:
    Ref<GameObject> dialogue;
    std::vector<std::string> seen;
    // An unset dialogue is recorded as hidden, so a test that does not care about the order can
    // leave the field empty.
    void Enabled() { seen.push_back(dialogue && dialogue->activeSelf() ? "enable:shown" : "enable:hidden"); }
    void Disabled() { seen.push_back("disable"); }
    // The bindings name their operations by text, so the names registered here must match the
    // strings used in MakeHandler.
    static void describe(Describer<DialogueProbe>& d) {
        d.operation("Enabled", &DialogueProbe::Enabled).operation("Disabled", &DialogueProbe::Disabled);
    }
};

class ShowHideActionsTest : public MenuTest {
  protected:
    // The show count is static and carries over between handlers and tests. It is cleared before
    // and after each test, since the totals checked below count from 0.
    ShowHideActionsTest() {
        ShowHideActions::ResetShowCount();
        registry.Add<DialogueProbe>();
        probeObject = Make("Probe");
        probe = probeObject->AddComponent<DialogueProbe>();
    }
    ~ShowHideActionsTest() override { ShowHideActions::ResetShowCount(); }

    // An inactive handler object with its own (hidden) dialogue.
    ShowHideActions* MakeHandler(const std::string& name, int counter, GameObject** dialogueOut) {
        GameObject* dialogue = Make(name + " Dialogue", nullptr, false);
        // The handler's object starts inactive so that counter, dialogue and the actions are in
        // place before its first enable. Otherwise adding the component could already count as
        // one.
        GameObject* o = Make(name, nullptr, false);
        auto* handler = o->AddComponent<ShowHideActions>();
        handler->counter = counter;
        handler->dialogue = dialogue;
        OperationBinding onEnable(probeObject, "DialogueProbe", "Enabled");
        // The binding keeps a pointer to the fixture's registry, where DialogueProbe is
        // registered, so the registry must outlive the handler's use of it.
        onEnable.registry = &registry;
        OperationBinding onDisable(probeObject, "DialogueProbe", "Disabled");
        onDisable.registry = &registry;
        handler->onEnableEvent.push_back(onEnable);
        handler->onDisableEvent.push_back(onDisable);
        *dialogueOut = dialogue;
        return handler;
    }
    // Enabling and disabling take effect inside SetActive, so a cycle counts as one enable without
    // a frame being run.
    static void Cycle(GameObject& o) {
        o.SetActive(true);
        o.SetActive(false);
    }

    ComponentRegistry registry;
    GameObject* probeObject = nullptr;
    DialogueProbe* probe = nullptr;
};

TEST_F(ShowHideActionsTest, TwoHandlersShareOneCount) {
    GameObject *da = nullptr, *db = nullptr;
    auto* a = MakeHandler("A", 3, &da);
    auto* b = MakeHandler("B", 3, &db);
    // Enables in the order A B A | B A B: the shared count reaches 3 on A's second and 6 on B's third.
    GameObject* order[] = {&a->gameObject(), &b->gameObject(), &a->gameObject(),
                           &b->gameObject(), &a->gameObject(), &b->gameObject()};
    std::vector<std::pair<bool, bool>> shown;
    for (GameObject* o : order) {
        // The handler is off again after its cycle, but a dialogue it has shown stays up, which is
        // why a true in the results never turns back to false.
        Cycle(*o);
        shown.emplace_back(da->activeSelf(), db->activeSelf());
    }
    EXPECT_EQ(ShowHideActions::showCount(), 6);
    // Counts 1 to 6 fall on A, B, A, B, A, B. Only 3 and 6 are multiples of the counter, so A's
    // dialogue comes up at the third entry and B's at the sixth.
    const std::vector<std::pair<bool, bool>> expected = {{false, false}, {false, false}, {true, false},
                                                         {true, false},  {true, false},  {true, true}};
    EXPECT_EQ(shown, expected);
}

TEST_F(ShowHideActionsTest, CounterOneShowsBeforeTheEnableActionsAndZeroNeverShows) {
    GameObject* dialogue = nullptr;
    auto* every = MakeHandler("Every", 1, &dialogue);
    // The probe looks at the dialogue while the enable action runs, so the recorded text reveals
    // which of the two came first.
    probe->dialogue = dialogue;
    every->gameObject().SetActive(true);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"enable:shown"}));
    every->gameObject().SetActive(false);
    EXPECT_EQ(probe->seen.back(), "disable");

    GameObject* never = nullptr;
    auto* zero = MakeHandler("Zero", 0, &never);
    for (int i = 0; i < 6; ++i) Cycle(zero->gameObject());
    EXPECT_FALSE(never->activeSelf());
    // A handler with counter 0 still adds to the shared count: one enable from the first handler
    // and six from this one make 7.
    EXPECT_EQ(ShowHideActions::showCount(), 7);
}

// ------------------------------------------------------------------------------------- the sound player

class UiSoundPlayerTest : public MenuTest {};

TEST_F(UiSoundPlayerTest, OverlappingClicksBothSoundInFull) {
    GameObject* o = Make("Sound");
    // With playOnAwake off the source starts nothing by itself, so the voices counted below come
    // from the three calls alone.
    o->AddComponent<AudioSource>()->playOnAwake = false;
    auto* player = o->AddComponent<UiSoundPlayer>();
    player->clickClip = AudioClips::Get("click");
    player->settingsClickClip = AudioClips::Get("settingsClick");
    h.Frame();
    // The calls below are static and reach the player through instance, so the test stops here if
    // it is not set.
    ASSERT_EQ(UiSoundPlayer::instance.get(), player);

    UiSoundPlayer::Click("test");
    UiSoundPlayer::Click("test");
    UiSoundPlayer::SettingsClick("test");
    ASSERT_EQ(audio->voices().size(), 3u);
    for (const AudioVoice& v : audio->voices()) EXPECT_TRUE(v.oneShot);
    h.Frame();
    EXPECT_EQ(audio->voices().size(), 3u);  // the second click did not cut the first
    EXPECT_EQ(Clicks("click"), 2u);
}

TEST_F(UiSoundPlayerTest, CallersGoOnWithoutAPlayer) {
    LogCapture log;
    GameObject* o = Make("Sound");
    o->AddComponent<UiSoundPlayer>();
    rt().Destroy(o);
    // The destroyed object is gone once this frame has run, and instance must then be empty rather
    // than point at the old player.
    h.Frame();
    EXPECT_EQ(UiSoundPlayer::instance.get(), nullptr);
    UiSoundPlayer::Click("MainMenuScript.Exitbtn");
    UiSoundPlayer::Click("MainMenuScript.Exitbtn");
    // The message carries the caller's name and appears once for two calls from the same caller.
    EXPECT_EQ(log.Count("MainMenuScript.Exitbtn: no AudioScript in this scene"), 1u);
}

}  // namespace
}  // namespace hh::test
