// Poses through the hierarchy.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

// Checks the three axes separately, so a failure names the axis that is off and prints both
// vectors. The tolerance is absolute and leaves room for the float rounding that rotations bring
// in.
void ExpectNear(Vec3 a, Vec3 b, const char* what, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << what << " " << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << what << " " << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << what << " " << a << " vs " << b;
}

// The member order matters. The runtime comes first because the initialisers below call
// CreateObject on it, and a parent is declared before the child that is created with it. Crane,
// arm and hook form a chain three levels deep with a rotation at the top and an uneven scale in
// the middle.
struct Rig {
    test::HeadlessRuntime h;
    GameObject* crane = h.rt().CreateObject("Crane");
    GameObject* arm = h.rt().CreateObject("Arm", crane);
    GameObject* hook = h.rt().CreateObject("Hook", arm);
    Rig() {
        crane->transform().SetLocalPosition({0, 0, 10});
        // After this turn local forward (0,0,1) is world (1,0,0) and local right is world
        // (0,0,-1). The arm's offset (0,2,1) therefore becomes (1,2,0), which puts it at (1,2,10).
        crane->transform().SetLocalRotation(Quat::Euler(0, 90, 0));  // facing world right
        arm->transform().SetLocalPosition({0, 2, 1});
        arm->transform().SetLocalScale({2, 1, 3});
        hook->transform().SetLocalPosition({1, -1, 1});
    }
};

TEST(Transform, WorldPoseFollowsTheParentChain) {
    Rig r;
    ExpectNear(r.arm->transform().position(), {1, 2, 10}, "arm");
    ExpectNear(r.arm->transform().forward(), Vec3::Right(), "arm forward");
    // Scaled by the arm: (1,-1,1) * (2,1,3) = (2,-1,3) in the crane's axes.
    ExpectNear(r.hook->transform().position(), Vec3{1, 2, 10} + Vec3{3, -1, -2}, "hook");
    // The scale is multiplied down the chain: the crane's 1, the arm's (2,1,3) and the hook's 1.
    ExpectNear(r.hook->transform().lossyScale(), {2, 1, 3}, "hook scale");
    // The origin checks the offset alone, the other points also the rotation and the uneven scale,
    // which the inverse must divide out axis by axis.
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-4, 0.5f, 7}}) {
        ExpectNear(r.hook->transform().InverseTransformPoint(r.hook->transform().TransformPoint(p)), p,
                   "round trip");
    }
}

TEST(Transform, DirectionsIntoLocalAxesIgnoreScale) {
    Rig r;
    Transform& arm = r.arm->transform();
    // The arm's scale of 3 along its forward axis must not show here. A result of unit length
    // proves that directions go through the rotation alone, unlike points.
    ExpectNear(arm.InverseTransformDirection(Vec3::Right()), Vec3::Forward(), "world right");
    ExpectNear(arm.InverseTransformDirection(Vec3::Forward()), Vec3::Left(), "world forward");
    ExpectNear(arm.InverseTransformDirection(Vec3::Up()), Vec3::Up(), "world up");
    ExpectNear(arm.TransformDirection(Vec3::Forward()), Vec3::Right(), "local forward");
}

TEST(Transform, SetParentKeepsWorldOrLocalPose) {
    Rig r;
    GameObject* load = r.h.rt().CreateObject("Container");
    load->transform().SetLocalPosition({5, 0, 0});
    r.crane->transform().SetLocalScale({2, 2, 2});
    // To stay at (5,0,0) under a crane that is turned by 90 degrees and scaled by 2, the local
    // position has to become (5,0,2.5) and the local scale 0.5. Checking position, scale and
    // rotation covers the three parts of the pose.
    load->transform().SetParent(&r.crane->transform());  // world pose stays
    ExpectNear(load->transform().position(), {5, 0, 0}, "kept world position");
    ExpectNear(load->transform().lossyScale(), {1, 1, 1}, "kept world scale");
    ExpectNear(load->transform().forward(), Vec3::Forward(), "kept world rotation");
    // The local position worked out by the previous call is now read as a world position, because
    // a root has no parent to transform it.
    load->transform().SetParent(nullptr, false);  // local values stay
    ExpectNear(load->transform().position(), load->transform().localPosition(), "root");
    // The arm is the one child left, so leaving a parent also takes the object off that parent's
    // child list.
    EXPECT_EQ(r.crane->transform().childCount(), 1);

    LogCapture log;
    // The hook is a grandchild of the crane, so the check has to walk the whole chain and not just
    // the direct children. The refused call logs a line and leaves the crane a root.
    r.crane->transform().SetParent(&r.hook->transform());
    EXPECT_EQ(log.Count("cannot become a child of its own child"), 1u);
    EXPECT_EQ(r.crane->transform().parent(), nullptr);
    // An index past the end gives nullptr and a log line.
    EXPECT_EQ(r.crane->transform().GetChild(3), nullptr);
    EXPECT_EQ(log.Count("has no child 3"), 1u);
}

// Mirrors the enable callbacks in a bool. It starts false, so a true value proves that OnEnable
// ran.
class Flag : public Component {
    HH_COMPONENT(Flag)
  public:
    bool on = false;
    void OnEnable() override { on = true; }
    void OnDisable() override { on = false; }
};

TEST(Transform, ReparentingUnderAnInactiveObjectDisablesTheSubtree) {
    Rig r;
    GameObject* shelf = r.h.rt().CreateObject("Shelf");
    shelf->SetActive(false);
    auto* f = r.hook->AddComponent<Flag>();
    EXPECT_TRUE(f->on);
    // The arm is moved, but the flag sits on the hook below it, so the change has to travel down
    // the subtree. No frame runs in between: OnDisable must have been called by the time SetParent
    // returns.
    r.arm->transform().SetParent(&shelf->transform());
    EXPECT_FALSE(r.hook->activeInHierarchy());
    EXPECT_FALSE(f->on);
    r.arm->transform().SetParent(&r.crane->transform());
    EXPECT_TRUE(f->on);
}

// World values are kept between queries; every kind of write to a level of the chain must still show at once
// in the levels below it, and an untouched chain keeps its version.
TEST(Transform, KeptWorldValuesFollowEveryWriteUpTheChain) {
    Rig r;
    Transform& crane = r.crane->transform();
    Transform& arm = r.arm->transform();
    Transform& hook = r.hook->transform();
    // The version stands for the hook's whole world pose, so it is compared instead of the pose to
    // see whether anything up the chain has changed.
    const uint64_t before = hook.worldVersion();
    EXPECT_NE(before, 0u);
    EXPECT_EQ(hook.worldVersion(), before) << "nothing moved";
    // Each level gets its own current value back. A write that changes nothing must not raise the
    // version, or whoever compares versions would redo work for nothing.
    crane.SetLocalPosition(crane.localPosition());
    arm.SetLocalRotation(arm.localRotation());
    hook.SetLocalScale(hook.localScale());
    EXPECT_EQ(hook.worldVersion(), before) << "the same values written again";
    const Vec3 start = hook.position();

    // One step of the table below: a write somewhere in the chain and how far it must move the
    // hook in world space.
    struct Write {
        const char* what;
        std::function<void()> apply;
        Vec3 expectedShift;  // of the hook's world position
    };
    // The lambdas capture by reference and read the current values when they run, so the steps
    // build on each other. The arm's step up stays (0,1,0) in the world because the crane turns
    // about the vertical axis and has no scale.
    const std::vector<Write> writes = {
        {"the root's position",
         [&] {
             crane.SetLocalPosition(crane.localPosition() + Vec3{1, 0, 0});
         },
         {1, 0, 0}},
        {"the middle level's whole position",
         [&] {
             arm.SetLocalPosition(arm.localPosition() + Vec3{0, 1, 0});
         },
         {0, 1, 0}},
        {"a setter on the hook itself",
         [&] {
             hook.SetPosition(hook.position() + Vec3{0, 0, 2});
         },
         {0, 0, 2}},
    };
    // The writes are not undone, so the expected position adds up: (4,1,8), then (5,1,8), (5,2,8)
    // and (5,2,10).
    Vec3 expected = start;
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        // Read again before each write, so that a change left from an earlier step cannot satisfy
        // the check.
        const uint64_t v = hook.worldVersion();
        w.apply();
        expected = expected + w.expectedShift;
        ExpectNear(hook.position(), expected, "hook");
        EXPECT_NE(hook.worldVersion(), v);
    }
    // Scale and rotation reach the children's matrices too.
    arm.SetLocalScale({arm.localScale().x, 2.0f, arm.localScale().z});
    ExpectNear(hook.lossyScale(), {2, 2, 3}, "scale");
    // Neither the arm nor the hook has a rotation of its own, so with the crane straightened the
    // hook faces world forward.
    crane.SetLocalRotation(Quat::Identity());
    ExpectNear(hook.forward(), Vec3::Forward(), "rotation");
    ExpectNear(hook.localToWorldMatrix().MultiplyPoint({}), hook.position(), "matrix");

    // A new parent is a change even where the local values stay the same.
    GameObject* twin = r.h.rt().CreateObject("Twin");
    // The twin stands where the crane stands, and the crane's rotation is identity by now. Moving
    // the arm over with its local values kept therefore changes the parent but not the resulting
    // pose.
    twin->transform().SetLocalPosition(crane.localPosition());
    arm.SetParent(&twin->transform(), false);
    // Taken after the switch, so the next check shows that the hook now follows the twin.
    const uint64_t moved = hook.worldVersion();
    twin->transform().SetLocalPosition(twin->transform().localPosition() + Vec3{0, 0, 5});
    EXPECT_NE(hook.worldVersion(), moved);
    // Without rotation in the new chain the position is a plain sum, with the hook's offset scaled
    // by the arm.
    ExpectNear(hook.position(),
               twin->transform().localPosition() + arm.localPosition() +
                   Vec3::Scale(arm.localScale(), hook.localPosition()),
               "under the new parent");
}

TEST(Transform, LookAtPointsForwardAtTheTargetWithWorldUp) {
    Rig r;
    Transform& cam = r.hook->transform();
    // None of the targets is straight above or below the hook, where forward would be parallel to
    // world up and the right axis would have no defined direction. The hook's parents are rotated,
    // so LookAt has to work in world space.
    for (Vec3 target : {Vec3{10, 3, -4}, Vec3{-2, 8, 20}, Vec3{0, -50, 10}}) {
        cam.LookAt(target);
        ExpectNear(cam.forward(), (target - cam.position()).Normalized(), "forward");
        // A level right axis alone would also allow a camera hanging upside down; the check on up
        // rules that out.
        EXPECT_NEAR(cam.right().y, 0.0f, 1e-4f) << "no roll";
        EXPECT_GT(cam.up().y, 0.0f);
    }
}

}  // namespace
}  // namespace hh
