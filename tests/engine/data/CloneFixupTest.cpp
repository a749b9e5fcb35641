// Copies made by Instantiate: references into the copied tree follow the copy, references outside stay.
#include "tests/engine/data/TestComponents.h"

namespace hh::test {
namespace {

TEST_F(DataTest, CopiesPointIntoTheirOwnTree) {
    // Comes before Instantiate, so that the copy's references are already redirected when the call
    // returns.
    registry.InstallCloneFixup(runtime);
    GameObject* outside = runtime.CreateObject("Outside");
    auto* outsideShape = outside->AddComponent<BoxShape>();
    GameObject* prefab = runtime.CreateObject("Prefab");
    GameObject* child = runtime.CreateObject("Child", prefab);
    child->AddComponent<Counter>();
    auto* second = child->AddComponent<Counter>();
    auto* m = prefab->AddComponent<Mover>();
    m->target = child;
    m->counter = second;  // the second Counter of its object: the copy must pick the second too
    m->shape = outsideShape;
    // One list mixes a child, an outsider and the root itself, so the choice to follow or stay has
    // to be made per element.
    m->waypoints = {Ref<GameObject>(child), Ref<GameObject>(outside), Ref<GameObject>(prefab)};
    // References inside records must be found too, both in a list of records and in a single
    // record.
    m->levels.resize(1);
    m->levels[0].spawn = child;
    m->best.spawn = outside;
    // A binding holds two references, its target and its argument, and both point into the tree.
    m->onDone = OperationBinding(child, "Counter", "Pick", Ref<GameObject>(prefab));

    GameObject* copy = runtime.Instantiate(*prefab);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Prefab(Clone)");
    GameObject* copyChild = &copy->transform().GetChild(0)->gameObject();
    auto* cm = copy->GetComponent<Mover>();
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->target.get(), copyChild);
    // Index 1 is the second Counter. A lookup by type alone would give the first.
    EXPECT_EQ(cm->counter.get(), copyChild->GetComponents<Counter>()[1]);
    EXPECT_EQ(cm->shape.get(), outsideShape);
    ASSERT_EQ(cm->waypoints.size(), 3u);
    EXPECT_EQ(cm->waypoints[0].get(), copyChild);
    EXPECT_EQ(cm->waypoints[1].get(), outside);
    EXPECT_EQ(cm->waypoints[2].get(), copy);
    EXPECT_EQ(cm->levels[0].spawn.get(), copyChild);
    EXPECT_EQ(cm->best.spawn.get(), outside);
    EXPECT_EQ(cm->onDone.target.get(), copyChild);
    // std::get throws if the argument holds another kind, so this also checks that it is still an
    // object reference.
    EXPECT_EQ(std::get<Ref<GameObject>>(cm->onDone.argument).get(), copy);

    // The original is untouched.
    EXPECT_EQ(m->target.get(), child);
    EXPECT_EQ(m->counter.get(), second);
    EXPECT_EQ(m->onDone.target.get(), child);
}

}  // namespace
}  // namespace hh::test
