#include "engine/physics/PhysicsWorld.h"

// The world itself: Bullet's setup, which pairs Bullet looks at, the step's order, and the public calls.
// The rest of the world's work lives beside this file (see PhysicsWorldImpl.h).

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

// ==================================================================================== setup

uint64_t physics_detail::NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

PhysicsWorld::Impl::Impl() {
    worldId = physics_detail::NextSerial();
    staticEpoch = physics_detail::NextSerial();
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(gravity));
    // Static objects sleep and are refreshed by hand when moved; only moving objects get new bounds per step.
    world.setForceUpdateAllAabbs(false);
    // A moving object's broadphase box reaches ahead of it by its own size in the direction it moves, so a
    // car at cruising speed is filed anew in the tree every couple of dozen frames and not every frame;
    // Bullet still finds every touch in the near phase.
    broadphase.setVelocityPrediction(2.0f);
}

PhysicsWorld::Impl::~Impl() {
    // Components normally leave before the world goes; drop whatever is left without calling anyone.
    for (auto& b : bodies) {
        for (auto& a : b->actions) world.removeAction(a.action);
        if (b->inWorld) world.removeRigidBody(b->body.get());
        if (b->owner) b->owner->state_.set(nullptr);
    }
    for (auto& c : colliders) {
        if (c->object && c->object->getBroadphaseHandle()) world.removeCollisionObject(c->object.get());
        if (c->owner) c->owner->state_.set(nullptr);
    }
}

// ==================================================================================== filtering

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return impl->ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                            static_cast<const btCollisionObject*>(p1->m_clientObject));
}

PhysicsWorld::Impl::Participant PhysicsWorld::Impl::Describe(const btCollisionObject* o) {
    Participant p;
    if (o->getUserIndex() == static_cast<int>(OwnerKind::Body)) {
        auto* b = static_cast<BodyState*>(o->getUserPointer());
        p.motion = b->motion;
        p.treeId = b->treeId;
        p.layer = b->owner->gameObject().layer;
    } else if (o->getUserIndex() == static_cast<int>(OwnerKind::Collider)) {
        auto* c = static_cast<ColliderState*>(o->getUserPointer());
        p.trigger = c->trigger;
        p.motion = c->body ? c->body->motion : Motion::Static;
        p.treeId = c->body ? c->body->treeId : 0;
        p.layer = c->owner->gameObject().layer;
    }
    return p;
}

// Which pairs Bullet should look at: nothing within one body tree (a car's trigger and the shell riding
// under it, or a body's own colliders); between two non-dynamic objects only a
// trigger touched by something that moves (a kinematic car in a static signal volume); and never across
// layers switched off against each other.
bool PhysicsWorld::Impl::ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const {
    Participant a = Describe(o0), b = Describe(o1);
    if (a.treeId != 0 && a.treeId == b.treeId) return false;
    if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic) {
        if (!a.trigger && !b.trigger) return false;
        if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
    }
    return !LayersIgnored(a.layer, b.layer);
}

// ==================================================================================== the step

void PhysicsWorld::Impl::Step(Runtime& rt, float dt) {
    runtime = &rt;
    lastStep = dt;
    {
        // Nothing writes a Transform until the step is taken: the bodies' sync finds the chains the
        // colliders' sync checked already checked.
        TransformReadPass pass;
        Resolve();
        SyncColliders(true);
        Resolve();
        SyncBodiesBeforeStep(dt, true);
    }
    if (taps.beforeStep) {
        std::vector<btActionInterface*> actions;
        for (const auto& b : bodies)
            for (const BodyAction& a : b->actions) actions.push_back(a.action);
        taps.beforeStep(world, actions, dt);
    }
    world.stepSimulation(dt, 0, dt);
    dispatcher.EndStep();
    ++steps;
    WriteBackDynamic();
    GatherContacts();
    Deliver(rt);
}

// ==================================================================================== PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Runtime& runtime) {
    if (auto* w = runtime.GetService<PhysicsWorld>()) return *w;
    auto* w = runtime.AddService(std::make_unique<PhysicsWorld>());
    w->impl_->runtime = &runtime;
    return *w;
}

PhysicsWorld* PhysicsWorld::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetService<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::PhysicsStep(Runtime& runtime, float step) {
    impl_->Step(runtime, step);
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->built && b->gravity) b->body->setGravity(ToBt(g));
    impl_->WakeResting();
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) {
        Log::Error("IgnoreLayerCollision: layers " + std::to_string(layer1) + " and " +
                   std::to_string(layer2) + " must lie in 0..31");
        return;
    }
    auto set = [&](int a, int b) {
        if (ignore)
            impl_->ignoredLayers[a] |= 1u << b;
        else
            impl_->ignoredLayers[a] &= ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    return impl_->LayersIgnored(layer1, layer2);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    impl_->Resolve();
    return impl_->Cast(origin, direction, maxDistance, layerMask,
                       triggers == QueryTriggerInteraction::Collide, ignore ? ignore->worldState() : nullptr,
                       &hit, nullptr);
}

bool PhysicsWorld::Raycast(RayProbe& probe, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance) {
    impl_->Resolve();
    return impl_->ProbeCast(probe, origin, direction, maxDistance, hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    impl_->Resolve();
    std::vector<RaycastHit> hits;
    impl_->Cast(origin, direction, maxDistance, layerMask, triggers == QueryTriggerInteraction::Collide,
                nullptr, nullptr, &hits);
    return hits;
}

bool PhysicsWorld::WheelRay(Vec3 from, Vec3 to, const Rigidbody* ignore, RaycastHit& hit) {
    Vec3 d = to - from;
    return impl_->Cast(from, d, d.Magnitude(), Physics::kDefaultRaycastLayers, false,
                       ignore ? ignore->worldState() : nullptr, &hit, nullptr, false);
}

void PhysicsWorld::SetTaps(Taps taps) {
    impl_->taps = std::move(taps);
}

void PhysicsWorld::SyncTransforms() {
    ++impl_->poseSyncs;
    impl_->Resolve();
    impl_->SyncBodiesBeforeStep(impl_->lastStep, false);
    impl_->SyncColliders(false);
}

void PhysicsWorld::Register(Collider& collider) {
    impl_->RegisterCollider(collider);
}
void PhysicsWorld::Unregister(Collider& collider) {
    impl_->UnregisterCollider(collider);
}
void PhysicsWorld::Register(Rigidbody& body) {
    impl_->RegisterBody(body);
}
void PhysicsWorld::Unregister(Rigidbody& body) {
    impl_->UnregisterBody(body);
}

void PhysicsWorld::MarkDirty(Collider& collider) {
    if (ColliderState* s = collider.state_.get()) {
        s->rebuildAsked = true;  // at the next poll
        impl_->structureDirty = true;
    }
}

btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() {
    return &impl_->world;
}

btRigidBody* PhysicsWorld::BulletBodyOf(Rigidbody& body) {
    impl_->Resolve();
    BodyState* s = body.worldState();
    return s && s->built ? s->body.get() : nullptr;
}

void PhysicsWorld::AddBodyAction(Rigidbody& body, btActionInterface* action, std::function<void()> bodyGone) {
    BodyState* s = body.worldState();
    if (!s || !action) return;
    impl_->world.addAction(action);
    s->actions.push_back(BodyAction{action, std::move(bodyGone)});
    if (s->built) s->body->forceActivationState(DISABLE_DEACTIVATION);  // driven by it: never asleep
}

void PhysicsWorld::RemoveBodyAction(btActionInterface* action) {
    for (auto& b : impl_->bodies) {
        auto& acts = b->actions;
        auto it =
            std::find_if(acts.begin(), acts.end(), [&](const BodyAction& a) { return a.action == action; });
        if (it == acts.end()) continue;
        impl_->world.removeAction(action);
        acts.erase(it);
        return;
    }
}

int PhysicsWorld::BodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}
int PhysicsWorld::ContactPairCount() const {
    return static_cast<int>(impl_->contacts.size());
}
int64_t PhysicsWorld::StepCount() const {
    return impl_->steps;
}

}  // namespace hh
