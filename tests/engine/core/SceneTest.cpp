// Scene loads, surviving objects, copies, removal and finding.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

// Counts its lifecycle calls into a shared tally.
struct Tally {
    // Lives outside the components so that the counts can be read after these are removed.
    // Components that share a tally add up: a hook that runs on two of them counts 2.
    int awake = 0, enable = 0, start = 0, update = 0, disable = 0, destroy = 0;
};

// Counts a call only if `tally` is set by then. On an active object outside a scene build,
// AddComponent wakes the component at once, before the caller can set the pointer. The tests that
// check `awake` therefore add it while a scene is being built or while its object is inactive.
class Counted : public Component {
    HH_COMPONENT(Counted)
  public:
    Tally* tally = nullptr;
    int value = 0;
    // A reference to another object, used to see what Instantiate does with handles that point
    // into the copied tree.
    Ref<GameObject> link;
    void Awake() override { Bump(&Tally::awake); }
    void OnEnable() override { Bump(&Tally::enable); }
    void Start() override { Bump(&Tally::start); }
    void Update() override { Bump(&Tally::update); }
    void OnDisable() override { Bump(&Tally::disable); }
    void OnDestroy() override { Bump(&Tally::destroy); }

  private:
    // Takes a pointer to a Tally member, so the hooks share one null check and differ just in the
    // count they name.
    void Bump(int Tally::*field) {
        if (tally) ++(tally->*field);
    }
};

// Builds a scene with one counted object named after the scene plus a child.
test::CodeSceneSource::Build Simple(Tally* tally) {
    // The pointer is captured, not the tally, so the tally has to outlive the components built
    // here. Setting it after AddComponent is early enough, because waking waits until the scene
    // becomes active.
    return [tally](Runtime& rt, Scene& scene) {
        GameObject* root = rt.CreateObject(scene.name() + " Root");
        root->AddComponent<Counted>()->tally = tally;
        rt.CreateObject("Child", root)->AddComponent<Counted>()->tally = tally;
    };
}

using test::HeadlessRuntime;

TEST(Scene, ImmediateLoadReplacesTheSceneAtTheSceneStep) {
    // Declared before the runtime and so destroyed after it: components removed with the runtime
    // can still reach their tally.
    Tally menu, level;
    HeadlessRuntime h;
    h.AddScene("Main Menu", Simple(&menu));
    h.AddScene("Level1", Simple(&level));
    h.Load("Main Menu");
    EXPECT_EQ(h.rt().activeScene().name(), "Main Menu");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Main Menu");
    EXPECT_EQ(menu.awake, 2);
    h.Frame();
    Ref<GameObject> oldRoot = h.rt().Find("Main Menu Root");
    ASSERT_TRUE(oldRoot);

    // Requested during a frame: the old scene still runs this frame's updates; the new one starts next frame.
    SceneManager::LoadScene("Level1");
    EXPECT_EQ(h.rt().activeScene().name(), "Main Menu");
    h.Frame();
    EXPECT_EQ(h.rt().activeScene().name(), "Level1");
    EXPECT_EQ(h.rt().activeScene().buildIndex(), 1);
    EXPECT_FALSE(oldRoot);
    // Two components times two frames, the second being the frame that swaps the scenes: the old
    // scene gets its full update pass before it goes.
    EXPECT_EQ(menu.update, 4);
    EXPECT_EQ(menu.disable, 2);
    EXPECT_EQ(menu.destroy, 2);
    EXPECT_EQ(level.enable, 2);
    // The new objects are awake and enabled within the frame of the swap, but their Start waits
    // for the next one.
    EXPECT_EQ(level.start, 0);
    h.Frame();
    EXPECT_EQ(level.start, 2);
    EXPECT_EQ(h.rt().Find("Main Menu Root"), nullptr);
    ASSERT_NE(h.rt().Find("Level1 Root"), nullptr);

    // By build index, and reloading the active scene builds it afresh.
    SceneManager::LoadScene(1);
    h.Frame();
    EXPECT_EQ(h.scenes.BuildCount("Level1"), 2);
    EXPECT_EQ(level.destroy, 2);
}

TEST(Scene, BackgroundLoadReportsProgressAndWaitsForActivation) {
    Tally level;
    HeadlessRuntime h;
    h.AddScene("Boot", nullptr);
    // The last argument spreads the load over four steps, one per frame, so that progress can be
    // watched.
    h.AddScene("Level2", Simple(&level), 4);
    h.Load("Boot");
    auto op = SceneManager::LoadSceneAsync("Level2");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);
    std::vector<float> seen;
    // Four frames for the steps and two more to show that a finished load holds still while
    // activation is not allowed.
    for (int i = 0; i < 6; ++i) {
        h.Frame();
        seen.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
    }
    // Loading fills the range up to 0.9, so each of the four steps adds 0.9 / 4 = 0.225. The rest,
    // up to 1, comes with activation.
    const float expected[] = {0.225f, 0.45f, 0.675f, 0.9f, 0.9f, 0.9f};
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-6f) << "frame " << i;
    // Built in the background, but asleep until it replaces the active scene.
    EXPECT_EQ(level.awake, 0);
    EXPECT_EQ(h.rt().activeScene().name(), "Boot");
    EXPECT_EQ(h.rt().Find("Level2 Root"), nullptr);

    op->allowSceneActivation = true;
    // Activation wakes the objects already built: the build count stays at 1.
    h.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(h.rt().activeScene().name(), "Level2");
    EXPECT_EQ(level.awake, 2);
    EXPECT_EQ(h.scenes.BuildCount("Level2"), 1);
}

TEST(Scene, BackgroundLoadAdvancesAtTimeScaleZero) {
    HeadlessRuntime h;
    h.AddScene("Boot", nullptr);
    h.AddScene("Main Menu", nullptr, 3);
    h.Load("Boot");
    h.rt().SetTimeScale(0.0f);
    auto op = h.rt().LoadSceneAsync(1);
    // Three steps take three frames, and with activation left allowed the scene becomes active in
    // the third. A load driven by scaled time would stand still here.
    h.Frames(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(h.rt().activeScene().name(), "Main Menu");
}

TEST(Scene, UnknownScenesLogALineAndChangeNothing) {
    Tally menu;
    HeadlessRuntime h;
    h.AddScene("Main Menu", Simple(&menu));
    h.Load("Main Menu");
    {
        LogCapture log;
        SceneManager::LoadScene("Level99");
        // The second frame shows that a failed request is dropped and not tried, or logged, again.
        h.Frames(2);
        EXPECT_EQ(log.Count("Level99"), 1u);
    }
    {
        LogCapture log;
        // With one scene added, 0 is the single valid index; one request lies above the range and
        // one below it.
        SceneManager::LoadScene(7);
        SceneManager::LoadScene(-1);
        h.Frame();
        EXPECT_EQ(log.Count("build index"), 2u);
    }
    {
        LogCapture log;
        auto op = SceneManager::LoadSceneAsync("Level 5");
        ASSERT_TRUE(op);  // a handle the loading screen can poll forever
        auto byIndex = SceneManager::LoadSceneAsync(12);
        ASSERT_TRUE(byIndex);
        h.Frames(5);
        EXPECT_FALSE(op->isDone());
        EXPECT_FALSE(byIndex->isDone());
        EXPECT_EQ(op->progress(), 0.0f);
        EXPECT_EQ(log.Count("Level 5"), 1u);
        EXPECT_EQ(log.Count("build index 12"), 1u);
    }
    {
        LogCapture log;
        EXPECT_FALSE(h.rt().LoadSceneNow("Nowhere"));
        EXPECT_EQ(log.Count("Nowhere"), 1u);
    }
    EXPECT_EQ(h.rt().activeScene().name(), "Main Menu");
    EXPECT_EQ(menu.destroy, 0);
    // Eight frames ran in this test (2 + 1 + 5) with two counted components: 16 updates, so none
    // of the failed loads cost the menu a frame.
    EXPECT_EQ(menu.update, 16);
}

TEST(Scene, SurvivingObjectsOutliveSceneLoadsWithoutNewLifecycleCalls) {
    Tally kept, scene;
    HeadlessRuntime h;
    h.AddScene("Boot", [&](Runtime& rt, Scene&) {
        GameObject* ads = rt.CreateObject("AdsManager");
        ads->AddComponent<Counted>()->tally = &kept;
        rt.CreateObject("Banner", ads)->AddComponent<Counted>()->tally = &kept;
        rt.CreateObject("Other")->AddComponent<Counted>()->tally = &scene;
    });
    h.AddScene("Splash", nullptr);
    h.Load("Boot");
    GameObject* ads = h.rt().Find("AdsManager");
    ASSERT_NE(ads, nullptr);
    // Asking for a child keeps its whole root.
    LogCapture log;
    h.rt().DontDestroyOnLoad(h.rt().Find("Banner"));
    EXPECT_EQ(log.Count("not a root object"), 1u);
    Ref<GameObject> adsRef = ads;
    h.Frame();
    h.rt().LoadScene("Splash");
    h.Frame();
    h.rt().LoadScene("Boot");  // a second copy of the boot scene's objects arrives; the kept one stays
    h.Frame();
    ASSERT_TRUE(adsRef);
    // A kept object is moved out of the scene it was built in and belongs to the runtime's
    // surviving scene from then on.
    EXPECT_EQ(&adsRef->scene(), &h.rt().survivingScene());
    ASSERT_NE(adsRef->transform().Find("Banner"), nullptr);
    EXPECT_EQ(kept.awake, 2 + 2);  // the kept pair, then the second boot's own pair
    EXPECT_EQ(kept.disable, 0);
    EXPECT_EQ(kept.destroy, 0);
    // The first boot's "Other" went with its scene; the one from the second boot is still alive.
    EXPECT_EQ(scene.destroy, 1);
    EXPECT_EQ(h.rt().activeScene().name(), "Boot");
    EXPECT_NE(h.rt().Find("AdsManager"), adsRef.get()) << "the active scene is searched first";
    // The kept pair and the three objects of the second boot: 2 + 3 = 5. None was given a tag, so
    // they carry the default one.
    EXPECT_EQ(h.rt().FindGameObjectsWithTag("Untagged").size(), 5u);
}

TEST(Scene, ObjectKeptWhileItsSceneIsBuiltWakesWithTheSurvivors) {
    Tally kept;
    HeadlessRuntime h;
    h.AddScene("Boot", [&](Runtime& rt, Scene&) {
        GameObject* ads = rt.CreateObject("AdsManager");
        ads->AddComponent<Counted>()->tally = &kept;
        // Called while the object is still asleep, so it leaves the scene before that scene wakes
        // its objects. It must still be woken, and just once.
        rt.DontDestroyOnLoad(ads);
    });
    h.AddScene("Splash", nullptr);
    h.Load("Boot");
    EXPECT_EQ(kept.awake, 1);
    EXPECT_EQ(kept.enable, 1);
    h.Frame();
    EXPECT_EQ(kept.update, 1);
    h.rt().LoadScene("Splash");
    h.Frame();
    EXPECT_EQ(kept.update, 2);
    EXPECT_EQ(kept.destroy, 0);
}

TEST(Scene, InstantiateCopiesTheTreeAndWakesIt) {
    Tally tally;
    HeadlessRuntime h;
    GameObject* tpl = h.rt().CreateObject("Gate");
    tpl->SetActive(false);  // a template waiting in the scene
    tpl->tag = "CheckPoint";
    tpl->layer = 3;
    tpl->transform().SetLocalPosition({1, 2, 3});
    auto* tc = tpl->AddComponent<Counted>();
    tc->tally = &tally;
    tc->value = 42;
    GameObject* post = h.rt().CreateObject("Post", tpl);
    post->transform().SetLocalPosition({0, 5, 0});
    post->AddComponent<Counted>()->tally = &tally;
    GameObject* flag = h.rt().CreateObject("Flag", post);
    // Off by itself, so switching the template on does not wake its component, and neither does
    // copying it.
    flag->SetActive(false);
    flag->AddComponent<Counted>()->tally = &tally;
    tc->link = post;

    // Switched on after the tallies are set, so the template's own first calls are counted here
    // and then cleared. What the tally holds later comes from the copy, apart from the template's
    // running updates.
    tpl->SetActive(true);
    h.Frame();
    tally = {};
    GameObject* copy = h.rt().Instantiate(*tpl, Vec3{10, 0, 0}, Quat::Euler(0, 90, 0));
    EXPECT_EQ(copy->name, "Gate(Clone)");
    EXPECT_EQ(copy->tag, "CheckPoint");
    EXPECT_EQ(copy->layer, 3);
    EXPECT_EQ(copy->transform().position(), (Vec3{10, 0, 0}));
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject& postCopy = copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(postCopy.name, "Post");  // only the copied root is renamed
    EXPECT_NE(&postCopy, post);
    EXPECT_FALSE(postCopy.transform().GetChild(0)->gameObject().activeSelf());
    auto* cc = copy->GetComponent<Counted>();
    ASSERT_NE(cc, nullptr);
    EXPECT_NE(cc, tc);
    EXPECT_EQ(cc->value, 42);
    EXPECT_EQ(cc->link.get(), post) << "without a scene-file fix-up, references are copied as they are";
    // The copy woke: two active components, the inactive flag's not.
    EXPECT_EQ(tally.awake, 2);
    EXPECT_EQ(tally.enable, 2);
    h.Frame();
    EXPECT_EQ(tally.start, 2);
    // Two active components in the template and two in the copy, as the copied `tally` pointers
    // lead to the same counts: 2 + 2 = 4.
    EXPECT_EQ(tally.update, 4);  // template and copy

    // An inactive original gives an inactive, sleeping copy; a copy under a parent is its child.
    tpl->SetActive(false);
    tally = {};
    GameObject* holder = h.rt().CreateObject("Holder");
    GameObject* asleep = h.rt().Instantiate(*tpl, holder);
    EXPECT_EQ(asleep->transform().parent(), &holder->transform());
    EXPECT_FALSE(asleep->activeSelf());
    EXPECT_EQ(tally.awake, 0);
    EXPECT_EQ(h.rt().FindPath("Holder/Gate(Clone)/Post"), &asleep->transform().GetChild(0)->gameObject());

    // A copy put under its own original, or under one of the original's children, copies the tree as it was.
    for (bool underChild : {false, true}) {
        GameObject* crane = h.rt().CreateObject("Crane");
        GameObject* hook = h.rt().CreateObject("Hook", crane);
        GameObject* under = underChild ? hook : crane;
        GameObject* inside = h.rt().Instantiate(*crane, under);
        EXPECT_EQ(inside->transform().parent(), &under->transform());
        ASSERT_EQ(inside->transform().childCount(), 1);
        // The copy's "Hook" has no children, so the copy did not pick up itself while it was being
        // attached inside the tree it was made from.
        EXPECT_EQ(inside->transform().GetChild(0)->childCount(), 0);
        // Put under the crane, the copy sits beside the hook, which makes 2; put under the hook,
        // it leaves the crane with the hook alone.
        EXPECT_EQ(crane->transform().childCount(), underChild ? 1 : 2);
    }
}

TEST(Scene, CloneFixupRedirectsReferencesInsideTheCopy) {
    HeadlessRuntime h;
    // Runs for copied components with a map from originals to their copies. A link to something
    // outside the copied tree is not in the map and stays as it was.
    h.rt().SetCloneFixup([](Component& copy, const Component&, const auto& map) {
        if (auto* c = dynamic_cast<Counted*>(&copy)) {
            auto it = map.find(c->link.get());
            if (it != map.end()) c->link = it->second;
        }
    });
    GameObject* tpl = h.rt().CreateObject("Truck");
    GameObject* wheel = h.rt().CreateObject("Wheel", tpl);
    tpl->AddComponent<Counted>()->link = wheel;
    GameObject* copy = h.rt().Instantiate(*tpl);
    EXPECT_EQ(copy->GetComponent<Counted>()->link.get(), &copy->transform().GetChild(0)->gameObject());
}

struct Clock : Service {};
// Not related to Service, so a lookup by this type has to go by what the stored object really is;
// the virtual destructor makes that possible.
struct Painter {
    virtual ~Painter() = default;
};
// A service that is also a Painter, and that looks for the clock as it goes down.
struct Screen : Service, Painter {
    std::function<void()> onGone;
    ~Screen() override {
        // Calling an empty std::function throws, and an exception leaving a destructor ends the
        // program, so a screen without a callback has to skip the call.
        if (onGone) onGone();
    }
};

TEST(Runtime, ServicesAreFoundByKindAsTheyComeAndGo) {
    // Starts as true so that the test also fails if the callback does not run. It lies outside the
    // block because it is written while the runtime is being destroyed.
    bool clockSeenLast = true;
    {
        Runtime rt;
        EXPECT_EQ(rt.GetService<Clock>(), nullptr);
        // Asked before anything is added, so that a remembered "not found" would show up as a
        // failure after AddService.
        EXPECT_EQ(rt.GetService<Painter>(), nullptr);
        auto* screen = rt.AddService(std::make_unique<Screen>());
        EXPECT_EQ(rt.GetService<Painter>(), static_cast<Painter*>(screen)) << "found through its other base";
        EXPECT_EQ(rt.GetService<Clock>(), nullptr) << "asked before, absent still";
        auto* clock = rt.AddService(std::make_unique<Clock>());
        EXPECT_EQ(rt.GetService<Clock>(), clock) << "added after a lookup that found nothing";
        EXPECT_EQ(rt.GetService<Service>(), static_cast<Service*>(screen)) << "the first that fits";
        // Services go down last added first: the clock is gone by the time the screen looks for it.
        screen->onGone = [&] { clockSeenLast = rt.GetService<Clock>() != nullptr; };
    }
    EXPECT_FALSE(clockSeenLast);
}

TEST(Scene, FindingObjects) {
    HeadlessRuntime h;
    h.AddScene("Level1", [](Runtime& rt, Scene&) {
        GameObject* canvas = rt.CreateObject("Canvas");
        GameObject* menu = rt.CreateObject("Menu", canvas);
        rt.CreateObject("PlayButton", menu)->tag = "Button";
        GameObject* hidden = rt.CreateObject("Hidden", canvas);
        hidden->tag = "Button";
        // "Deep" below it stays switched on itself but counts as inactive through its parent,
        // which the searches further down depend on.
        hidden->SetActive(false);
        rt.CreateObject("Deep", hidden)->AddComponent<Counted>()->value = 7;
        GameObject* player = rt.CreateObject("Truck");
        player->tag = "Player";
        player->AddComponent<Counted>()->value = 1;
    });
    h.Load("Level1");
    GameObject* kept = h.rt().CreateObject("AdsManager");
    kept->tag = "Player";
    h.rt().DontDestroyOnLoad(kept);

    Runtime& rt = h.rt();
    ASSERT_NE(rt.Find("PlayButton"), nullptr);
    EXPECT_EQ(rt.Find("Canvas/Menu/PlayButton"), rt.Find("PlayButton"));
    EXPECT_EQ(rt.Find("Hidden"), nullptr) << "Find skips inactive objects";
    EXPECT_EQ(rt.Find("Canvas/Hidden/Deep"), nullptr);
    ASSERT_NE(rt.FindPath("Canvas/Hidden/Deep"), nullptr) << "FindPath includes inactive objects";
    EXPECT_EQ(rt.FindPath("/Canvas/Menu")->name, "Menu");
    EXPECT_EQ(rt.FindPath("Canvas/Nope"), nullptr);
    EXPECT_EQ(rt.FindPath("Menu"), nullptr) << "paths start at a root";
    EXPECT_EQ(rt.FindPath("AdsManager"), kept);
    // "Hidden" carries the same tag but is inactive, so the tag search passes over it.
    EXPECT_EQ(rt.FindWithTag("Button")->name, "PlayButton");
    EXPECT_EQ(rt.FindWithTag("Player")->name, "Truck") << "the active scene comes before surviving objects";
    EXPECT_EQ(rt.FindGameObjectsWithTag("Player").size(), 2u);
    EXPECT_EQ(rt.FindWithTag("Sea"), nullptr);
    ASSERT_NE(rt.FindObjectOfType<Counted>(), nullptr);
    EXPECT_EQ(rt.FindObjectOfType<Counted>()->value, 1);
    // With inactive objects included, "Deep" is met before "Truck", since its root "Canvas" was
    // created first.
    EXPECT_EQ(rt.FindObjectOfType<Counted>(true)->value, 7);
    EXPECT_EQ(rt.FindObjectsOfType<Counted>().size(), 1u);
    EXPECT_EQ(rt.FindObjectsOfType<Counted>(true).size(), 2u);
    EXPECT_EQ(rt.FindPath("Canvas/Hidden/Deep")->Path(), "Canvas/Hidden/Deep");

    // An object queued for removal is still found until the frame ends.
    rt.Destroy(rt.Find("Truck"));
    EXPECT_NE(rt.Find("Truck"), nullptr);
    h.Frame();
    EXPECT_EQ(rt.Find("Truck"), nullptr);
    // "Deep" still exists with its Counted, but the default search leaves out inactive objects.
    EXPECT_EQ(rt.FindObjectOfType<Counted>(), nullptr);
}

TEST(Scene, ObjectsCreatedWhileAsceneBuildsGoIntoThatScene) {
    HeadlessRuntime h;
    GameObject* made = nullptr;
    h.AddScene("Boot", nullptr);
    h.AddScene(
        "Level3", [&](Runtime& rt, Scene&) { made = rt.CreateObject("Built"); }, 2);
    h.Load("Boot");
    auto op = h.rt().LoadSceneAsync("Level3");
    // The first of two steps already creates the object while "Boot" is still active, so it must
    // go into the scene being built and not into the active one.
    h.Frame();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->scene().name(), "Level3");
    EXPECT_EQ(h.rt().activeScene().ObjectCount(), 0u);
    h.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(h.rt().Find("Built"), made);
}

// Loads a scene in the middle of the update pass, as a test driver or start-up code might.
class LoadsNow : public Component {
    HH_COMPONENT(LoadsNow)
  public:
    std::string scene;
    void Update() override {
        // The name is moved into a temporary and the member emptied before the load starts. The
        // load removes this very component, so the name passed on must not live in it, and nothing
        // here may use the component afterwards. The emptied name also keeps a later Update from
        // loading again.
        if (!scene.empty()) runtime().LoadSceneNow(std::exchange(scene, std::string()));
    }
};

TEST(Scene, LoadingAtOnceDuringTheUpdatePassIsSafe) {
    Tally before, after;
    HeadlessRuntime h;
    h.AddScene("A", [&](Runtime& rt, Scene&) {
        // Created first, so its Update runs ahead of the 50 others and the scene is swapped before
        // they have had their turn.
        rt.CreateObject("Loader")->AddComponent<LoadsNow>();
        for (int i = 0; i < 50; ++i) rt.CreateObject("Old")->AddComponent<Counted>()->tally = &before;
    });
    h.AddScene("B", [&](Runtime& rt, Scene&) {
        for (int i = 0; i < 3; ++i) rt.CreateObject("New")->AddComponent<Counted>()->tally = &after;
    });
    Tally kept;
    h.Load("A");
    for (int i = 0; i < 2; ++i) {
        GameObject* o = h.rt().CreateObject("Kept");
        o->AddComponent<Counted>()->tally = &kept;
        h.rt().DontDestroyOnLoad(o);
    }
    h.Frame();
    h.rt().FindObjectOfType<LoadsNow>()->scene = "B";
    h.Frame();  // the old scene's remaining Update calls are skipped; everyone else's run once
    // These are the updates of the first frame alone; the second frame swapped the scene before
    // the old objects were reached.
    EXPECT_EQ(before.update, 50);
    EXPECT_EQ(before.destroy, 50);
    // Two kept objects times two frames: the swap in the middle of the pass neither skips them nor
    // runs them twice.
    EXPECT_EQ(kept.update, 4);
    EXPECT_EQ(after.awake, 3);
    h.Frame();
    // Three after one more frame, so the new objects had no Update in the frame that loaded them.
    EXPECT_EQ(after.update, 3);
    EXPECT_EQ(kept.update, 6);
    EXPECT_EQ(h.rt().activeScene().name(), "B");
}

}  // namespace
}  // namespace hh
