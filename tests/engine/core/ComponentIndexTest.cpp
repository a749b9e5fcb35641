// The runtime's indexes of enabled components: kept up to date by the lifecycle, in the order a walk of the
// live scenes meets the components, whatever order they were switched on in.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

class Listed : public Component {
    HH_COMPONENT(Listed)
  public:
    int label = 0;

  private:
    void Enlist(bool listed) override { runtime().Index<Listed>().Set(*this, listed); }
};

// What the index must read: every Listed that a walk of the scenes meets enabled on an active object.
std::vector<Listed*> Walk(const Runtime& rt) {
    std::vector<Listed*> out;
    for (Listed* c : rt.FindObjectsOfType<Listed>())
        if (c->enabled()) out.push_back(c);
    return out;
}

std::vector<int> Labels(const std::vector<Listed*>& cs) {
    std::vector<int> out;
    for (const Listed* c : cs) out.push_back(c->label);
    return out;
}

std::vector<int> Indexed(const Runtime& rt) {
    return Labels(rt.Index<Listed>().All());
}

Listed* Add(GameObject* o, int label) {
    Listed* c = o->AddComponent<Listed>();
    c->label = label;
    return c;
}

TEST(ComponentIndex, ReadsInSceneOrderWhateverTheOrderOfSwitchingOn) {
    test::HeadlessRuntime h;
    Runtime& rt = h.rt();
    std::vector<Listed*> cs;
    for (int i = 1; i <= 4; ++i) cs.push_back(Add(rt.CreateObject("O" + std::to_string(i)), i));
    for (Listed* c : cs) c->SetEnabled(false);
    EXPECT_TRUE(Indexed(rt).empty());
    for (int i : {3, 1, 4, 2}) cs[static_cast<size_t>(i - 1)]->SetEnabled(true);
    EXPECT_EQ(Indexed(rt), (std::vector<int>{1, 2, 3, 4}));

    // Off and on again, or its object off and on again: back in its place, not at the end.
    cs[1]->SetEnabled(false);
    EXPECT_EQ(Indexed(rt), (std::vector<int>{1, 3, 4}));
    cs[1]->SetEnabled(true);
    cs[0]->gameObject().SetActive(false);
    cs[0]->gameObject().SetActive(true);
    EXPECT_EQ(Indexed(rt), (std::vector<int>{1, 2, 3, 4}));

    // Two on one object keep the order they were added in; a later object's come after both.
    Add(&cs[0]->gameObject(), 11);
    EXPECT_EQ(Indexed(rt), (std::vector<int>{1, 11, 2, 3, 4}));
    Add(rt.CreateObject("O5"), 5);
    EXPECT_EQ(Indexed(rt), (std::vector<int>{1, 11, 2, 3, 4, 5}));
}

TEST(ComponentIndex, ObjectsKeptThroughLoadsComeAfterTheActiveScene) {
    test::HeadlessRuntime h;
    auto build = [](int first) {
        return [first](Runtime& rt, Scene&) {
            GameObject* a = rt.CreateObject("A");
            Add(a, first);
            Add(rt.CreateObject("Child", a), first + 1);
            Add(rt.CreateObject("B"), first + 2);
        };
    };
    h.AddScene("One", build(10));
    h.AddScene("Two", build(20));
    h.Load("One");
    Runtime& rt = h.rt();
    EXPECT_EQ(Indexed(rt), (std::vector<int>{10, 11, 12}));
    // Kept: A and its child move behind B, as a walk (active scene first) meets them.
    rt.DontDestroyOnLoad(rt.Find("A"));
    EXPECT_EQ(Indexed(rt), (std::vector<int>{12, 10, 11}));
    // The next scene's come before the kept ones; the unloaded scene's are gone.
    SceneManager::LoadScene("Two");
    h.Frame();
    EXPECT_EQ(Indexed(rt), (std::vector<int>{20, 21, 22, 10, 11}));
    EXPECT_EQ(Labels(Walk(rt)), Indexed(rt));
}

// Deactivating an object runs its components' OnDisable one by one; those still waiting for theirs are no
// longer read, as a walk of active objects would not meet them.
class Observer : public Component {
    HH_COMPONENT(Observer)
  public:
    std::vector<int> seenOnDisable;
    void OnDisable() override { seenOnDisable = Indexed(runtime()); }
};

TEST(ComponentIndex, ComponentsOfAnObjectBeingSwitchedOffAreNotRead) {
    test::HeadlessRuntime h;
    Runtime& rt = h.rt();
    Add(rt.CreateObject("Before"), 1);
    GameObject* o = rt.CreateObject("Leaving");
    auto* observer = o->AddComponent<Observer>();
    Add(o, 2);
    Add(rt.CreateObject("After"), 3);
    o->SetActive(false);
    EXPECT_EQ(observer->seenOnDisable, (std::vector<int>{1, 3}));
    EXPECT_EQ(Indexed(rt), (std::vector<int>{1, 3}));
}

TEST(ComponentIndex, RemovedComponentsAndObjectsLeaveAtTheEndOfTheFrame) {
    test::HeadlessRuntime h;
    Runtime& rt = h.rt();
    GameObject* a = rt.CreateObject("A");
    Listed* a1 = Add(a, 1);
    Add(a, 2);
    GameObject* b = rt.CreateObject("B");
    Add(b, 3);
    rt.Destroy(a1);
    rt.Destroy(b);
    EXPECT_EQ(Indexed(rt), (std::vector<int>{1, 2, 3}));
    h.Frame();
    EXPECT_EQ(Indexed(rt), (std::vector<int>{2}));
}

// Any mix of making, copying, switching, removing, keeping and loading leaves the index reading what a walk
// of the scenes reads.
TEST(ComponentIndex, AgreesWithAWalkOfTheScenesAfterEveryChange) {
    Log::SetEcho(false);
    test::HeadlessRuntime h;
    int next = 1;
    auto scene = [&next](Runtime& rt, Scene&) {
        GameObject* root = rt.CreateObject("Root");
        Add(root, next++);
        GameObject* off = rt.CreateObject("Off", root);
        Add(off, next++);
        off->SetActive(false);
        Add(rt.CreateObject("Other"), next++)->SetEnabled(false);
    };
    h.AddScene("A", scene);
    h.AddScene("B", scene, 3);
    h.Load("A");
    Runtime& rt = h.rt();
    std::mt19937 rng(11);
    auto pick = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
    std::vector<Ref<GameObject>> objects;
    auto live = [&] {
        std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
        rt.ForEachObject([&](GameObject& o) {
            for (const auto& r : objects)
                if (r.get() == &o) return;
            objects.emplace_back(&o);
        });
    };
    for (int step = 0; step < 3000; ++step) {
        live();
        const int op = static_cast<int>(rng() % 12);
        GameObject* o = objects.empty() ? nullptr : objects[pick(objects.size())].get();
        std::string what = "step " + std::to_string(step) + " op " + std::to_string(op);
        switch (op) {
            case 0:
            case 1:
                Add(rt.CreateObject("New", o && rng() % 2 ? o : nullptr), next++);
                break;
            case 2:
                if (o) Add(o, next++);
                break;
            case 3:
            case 4:
                if (o) o->SetActive(!o->activeSelf());
                break;
            case 5:
            case 6:
                if (o)
                    if (auto cs = o->GetComponents<Listed>(); !cs.empty()) {
                        Listed* c = cs[pick(cs.size())];
                        c->SetEnabled(!c->enabled());
                    }
                break;
            case 7:
                if (o) rt.Instantiate(*o, rng() % 2 ? o : nullptr);
                break;
            case 8:
                if (o && rng() % 2)
                    rt.Destroy(o);
                else if (o && !o->GetComponents<Listed>().empty())
                    rt.Destroy(o->GetComponents<Listed>()[0]);
                break;
            case 9:
                if (o) rt.DontDestroyOnLoad(o);
                break;
            case 10:
                if (rng() % 8 == 0) {
                    if (rng() % 2)
                        SceneManager::LoadScene(rng() % 2 ? "A" : "B");
                    else
                        SceneManager::LoadSceneAsync(rng() % 2 ? "A" : "B");
                }
                break;
            case 11:
                h.Frame();
                break;
        }
        ASSERT_EQ(Indexed(rt), Labels(Walk(rt))) << what;
    }
    h.Frames(5);
    EXPECT_EQ(Indexed(rt), Labels(Walk(rt)));
}

}  // namespace
}  // namespace hh
