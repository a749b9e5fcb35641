#pragma once
// The physics world's inside (internal to engine/physics). One struct holds the Bullet world and the
// world's records; its work is split by concern over these files:
//   PhysicsWorld.cpp     the world itself: Bullet setup, pair filtering and layers, the step, the public
//   calls PhysicsBodies.cpp    bodies and shapes: registration, shapes, compounds, mass, building bodies
//   PhysicsSync.cpp      components and Transforms to Bullet before a step, and dynamic bodies back after it
//   PhysicsContacts.cpp  contacts and events: gathering touches, enter/stay/exit, delivery to the components
//   PhysicsQueries.cpp   ray casts
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayProbe.h"
#include "engine/physics/TriggerMemoDispatcher.h"

namespace hh {

class GameObject;

namespace physics_detail {

// A pair of colliders by registration id, lower id first.
struct PairKey {
    uint64_t a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

struct RawPoint {
    Vec3 point;
    Vec3 normalIntoA;
    float separation;
};

// Two colliders touching, lower id first; the handles are made when the contact begins and lent to its
// events.
struct PairRecord {
    PairKey key{};
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    bool trigger = false;
    Ref<Collider> refA, refB;
};

// One contact point of this step's manifolds, on its way to the pair it belongs to.
struct TouchPoint {
    PairKey key{};
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    bool trigger = false;
    RawPoint point{};
    float impulse = 0.0f;  // along point.normalIntoA
    uint32_t order = 0;    // among the step's points, in manifold order
};

enum class EventKind { Enter, Stay, Exit };

struct Event {
    EventKind kind = EventKind::Enter;
    bool trigger = false;
    Ref<Collider> a, b;
    bool toA = true, toB = true;
    Vec3 relativeVelocityOfB;  // velocity of b minus velocity of a
    Vec3 impulseOnA;
    // The event's contact points: this range of the world's eventPoints.
    uint32_t firstPoint = 0, pointCount = 0;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    using PairKey = physics_detail::PairKey;
    using PairRecord = physics_detail::PairRecord;
    using Event = physics_detail::Event;

    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    struct Participant {
        Motion motion = Motion::Static;
        bool trigger = false;
        uint64_t treeId = 0;  // the body tree it rides in, 0 for none
        int layer = 0;
    };

    btDefaultCollisionConfiguration config;
    TriggerMemoDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;

    Runtime* runtime = nullptr;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    uint32_t ignoredLayers[32] = {};
    uint64_t nextId = 1;
    int64_t steps = 0;
    float lastStep = 0.02f;

    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    bool structureDirty = false;
    bool treesDirty = false;  // a body came or left: the trees are worked out again at the next Resolve

    // For ray probes: which world this is, a number that moves on whenever the resting static solids change,
    // and the static solids that moved lately (moving bodies are found through the broadphase).
    uint64_t worldId = 0;
    uint64_t staticEpoch = 0;
    std::vector<ColliderState*> restless;
    // The bodies a probed ray may hit (a solid on a layer it sees), listed again every step and whenever
    // bodies are built or removed (`resolves` counts the builds); probes fall back to the broadphase if many.
    std::vector<const BodyState*> rayBodies;
    // The bodies with solids and where their solids' layers are, listed again after builds, so that the
    // listing each step reads a layer per solid and not the whole way to it (see PhysicsQueries.cpp).
    struct RayCandidate {
        const BodyState* body;
        uint32_t first, count;
    };
    std::vector<RayCandidate> rayCandidates;
    std::vector<const int*> rayCandidateLayers;
    uint64_t rayCandidatesResolve = ~uint64_t{0};
    // Their bounds, kept while Bullet's revisions of the object and its shape stay (see PhysicsQueries.cpp).
    struct RayBodyBounds {
        int object = -1, shape = -1;
        bool inWorld = false;
        btVector3 lo, hi;
    };
    std::vector<RayBodyBounds> rayBodyBounds;
    btVector3 rayBodiesLo, rayBodiesHi;  // the box around all of them in the world
    bool rayBodiesAny = false;
    int64_t rayBodiesStep = -1;
    uint64_t rayBodiesResolve = 0, resolves = 0;
    // Bullet's bodies are posed or reshaped only in a step, a build, an explicit sync or a compound made
    // again (those two counted here): the kept bounds were last checked against Bullet's revisions at this
    // step, build and count.
    uint64_t poseSyncs = 0;
    int64_t rayBoundsStep = -1;
    uint64_t rayBoundsResolve = 0, rayBoundsSync = 0;

    Taps taps;

    std::vector<PairRecord> contacts;  // the pairs touching after the last step, by key
    std::vector<Event> events;         // queued exits and this step's contacts, delivered in order
    std::vector<physics_detail::RawPoint> eventPoints;  // the points of the queued events
    // Kept between steps so that gathering the contacts allocates nothing once warm.
    std::vector<physics_detail::TouchPoint> touchScratch;
    std::vector<PairRecord> contactScratch;
    bool delivering = false;

    Impl();
    ~Impl();

    // ---- the world (PhysicsWorld.cpp)
    static int LayerIndex(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }
    bool LayersIgnored(int a, int b) const { return (ignoredLayers[LayerIndex(a)] >> LayerIndex(b)) & 1u; }
    static Participant Describe(const btCollisionObject* o);
    bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const;
    // The collider a contact or ray hit on `o` belongs to; `index` is the compound child for bodies.
    static ColliderState* ColliderOf(const btCollisionObject* o, int index) {
        if (o->getUserIndex() == static_cast<int>(OwnerKind::Collider))
            return static_cast<ColliderState*>(o->getUserPointer());
        if (o->getUserIndex() == static_cast<int>(OwnerKind::Body)) {
            auto* b = static_cast<BodyState*>(o->getUserPointer());
            if (index >= 0 && index < static_cast<int>(b->solids.size()))
                return b->solids[static_cast<size_t>(index)];
            if (b->solids.size() == 1) return b->solids[0];
        }
        return nullptr;
    }
    void Step(Runtime& rt, float dt);

    // ---- bodies and shapes (PhysicsBodies.cpp)
    void RegisterCollider(Collider& col);
    void UnregisterCollider(Collider& col);
    void RegisterBody(Rigidbody& rb);
    void UnregisterBody(Rigidbody& rb);
    void MarkSubtreeDirty(GameObject& root);
    static BodyState* FindBody(Collider& col);
    bool EnsureShape(ColliderState& c);
    // The one way a changed shape reaches Bullet (found by PollShape: new shape fields, a new mesh or
    // mesh version, another scale, or PhysicsWorld::MarkDirty): the compound of its body is rebuilt, or its
    // own object takes the new shape; a collider left without a shape is out of the world until its fields
    // change again.
    void Reshape(ColliderState& c);
    void Detach(ColliderState& c);
    // A collider's own object into and out of Bullet's world (static colliders, triggers).
    void AddObject(ColliderState& c);
    void RemoveObject(ColliderState& c);
    void StaticsChanged();
    // Dynamic bodies asleep are woken (something they may rest on changed).
    void WakeResting();
    // A static solid moved; and, once a step, restless ones that kept still long enough rest again.
    void NoteStaticMoved(ColliderState& c);
    void SettleRestless();
    void Place(ColliderState& c);
    void AddBodyToWorld(BodyState& b);
    void RemoveBodyFromWorld(BodyState& b);
    void RebuildCompound(BodyState& b);
    void UpdateMass(BodyState& b);
    void UpdateCcd(BodyState& b);
    void BuildBody(BodyState& b);
    // The tree the body belongs to, from the bodies above it as they are now.
    static uint64_t TreeOf(const BodyState& b);
    // Every body's tree worked out again; a body whose tree changed is filed anew in the broadphase with its
    // triggers, so that its pairs follow the new trees.
    void AssignTrees();
    // Builds bodies and places colliders registered or changed since the last time.
    void Resolve();

    // ---- components and Transforms to Bullet and back (PhysicsSync.cpp)
    void ApplySettings(BodyState& b, bool first);
    void SyncColliders(bool shapes);
    // With the collider's Transform world version as it is now.
    bool PollShape(ColliderState& c, uint64_t version);
    inline bool Unchanged(const ColliderState& c, uint64_t version);
    // asBuilt: its shape was just found as built, so its centre is the one the shape was built with.
    void SyncPose(ColliderState& c, uint64_t version, bool asBuilt);
    // Before a step: a collider's own object sleeps through the step unless it moved since the last one.
    void SettleObject(ColliderState& c);
    void SyncBodiesBeforeStep(float dt, bool forStep);
    void WriteBackDynamic();

    // ---- contacts and events (PhysicsContacts.cpp)
    // Ends the collider's contacts: each other side hears the exit with the next events delivered.
    void EndContactsOf(const ColliderState* c);
    void GatherContacts();
    void DeliverSide(Runtime& rt, const Event& e, bool sideA);
    void Deliver(Runtime& rt);

    // ---- queries (PhysicsQueries.cpp)
    struct RayCollector;
    struct MovingNear;
    // `tapped`: the ray is game code's (the taps see it), not a wheel's.
    bool Cast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, bool triggers,
              const BodyState* ignore, RaycastHit* best, std::vector<RaycastHit>* all, bool tapped = true);
    // Cast with the default layers and triggers ignored, unless the probe shows nothing solid can be on the
    // ray.
    bool ProbeCast(RayProbe& probe, Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit);
    // False when nothing solid can lie on the segment (the probe's zone is brought up to date first).
    bool MayHitSolid(RayProbe& probe, Vec3 from, Vec3 to);
    const std::vector<const BodyState*>* RayBodies(const RayCollector& sight);
};

namespace physics_detail {

inline bool Near(float a, float b) {
    return std::fabs(a - b) <= kPoseEpsilon * std::max(1.0f, std::fabs(a));
}
inline bool SameVec(Vec3 a, Vec3 b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}
inline bool SameQuat(Quat a, Quat b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z) && Near(a.w, b.w);
}

// A number never handed out before (world ids, static epochs).
uint64_t NextSerial();

// World pose of a collider's shape centre.
void ShapePose(const Collider& c, Vec3& p, Quat& q);
// Notes what the placement in c.placedPos / c.placedRot was worked out from.
void NotePlacement(ColliderState& c);

// Whether what shapes the collider is as it was when its shape was last built: a few words compared for
// most (before every step), the key for the others. Both cover IsConvex().
inline bool ShapeAsBuilt(const ColliderState& c) {
    if (c.rebuildAsked) return false;
    if (!c.fields) return c.owner->ShapeKey() == c.shapeKey;
    // Two words at a time, and the last one alone when their number is odd.
    const auto* built = reinterpret_cast<const std::byte*>(c.builtFields.data());
    uint64_t diff = 0;
    uint32_t i = 0;
    for (; i + 2 <= c.fieldWords; i += 2) {
        uint64_t now, then;
        std::memcpy(&now, c.fields + i * sizeof(uint32_t), sizeof(now));
        std::memcpy(&then, built + i * sizeof(uint32_t), sizeof(then));
        diff |= now ^ then;
    }
    if (i < c.fieldWords) {
        uint32_t now;
        std::memcpy(&now, c.fields + i * sizeof(uint32_t), sizeof(now));
        diff |= now ^ c.builtFields[i];
    }
    return diff == 0;
}
// Notes what the shape was just built from.
void NoteShapeBuilt(ColliderState& c);

}  // namespace physics_detail

}  // namespace hh
