#include "engine/physics/PhysicsWorld.h"

// Sections: [records and filtering] [registration] [placement: shapes, compounds, objects]
//           [settings and poses] [the step] [contacts and events] [queries]

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

namespace {

// Solid shapes closer than this count as touching; Bullet keeps contact points up to its breaking distance
// (0.02 m), and a resting body hovers within it, so this keeps resting contacts from flickering.
constexpr float kTouchDistance = 0.02f;
constexpr float kMaxRayLength = 1.0e5f;
constexpr float kPoseEpsilon = 1e-6f;
constexpr float kMinMass = 1e-3f;

bool Near(float a, float b) { return std::fabs(a - b) <= kPoseEpsilon * std::max(1.0f, std::fabs(a)); }
bool SameVec(Vec3 a, Vec3 b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
bool SameQuat(Quat a, Quat b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z) && Near(a.w, b.w); }
Vec3 AbsVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// World pose of a collider's shape centre.
void ShapePose(const Collider& c, Vec3& p, Quat& q) {
    const Transform& t = c.transform();
    q = t.rotation();
    p = t.position() + q * Vec3::Scale(t.lossyScale(), c.ShapeCenter());
}

// Angular velocity that turns `from` into `to` in dt seconds.
Vec3 AngularVelocity(Quat from, Quat to, float dt) {
    Quat d = (to * Quat::Inverse(from)).Normalized();
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (s < 1e-7f || dt <= 0) return {};
    float angle = 2.0f * std::atan2(s, d.w);
    return Vec3{d.x, d.y, d.z} * (angle / (s * dt));
}

struct PairKey {
    uint64_t a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct RawPoint {
    Vec3 point;
    Vec3 normalIntoA;
    float separation;
};

struct PairRecord {
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    bool trigger = false;
};

struct Touch {
    PairRecord pair;
    std::vector<RawPoint> points;
    Vec3 impulseOnA;
};

enum class EventKind { Enter, Stay, Exit };

struct Event {
    EventKind kind = EventKind::Enter;
    bool trigger = false;
    Ref<Collider> a, b;
    bool toA = true, toB = true;
    Vec3 relativeVelocityOfB;  // velocity of b minus velocity of a
    Vec3 impulseOnA;
    std::vector<RawPoint> points;
};

}  // namespace

// ==================================================================================== records and filtering

struct PhysicsWorld::Impl {
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    struct Participant {
        Motion motion = Motion::Static;
        bool trigger = false;
        uint64_t bodyId = 0;
        int layer = 0;
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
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

    std::map<PairKey, PairRecord> contacts;
    std::vector<Event> events;  // queued exits and this step's contacts, delivered in order
    bool delivering = false;

    Impl() {
        filter.impl = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(gravity));
        // Static objects sleep and are refreshed by hand when moved; only moving objects get new bounds per step.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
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

    static int LayerIndex(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

    bool LayersIgnored(int a, int b) const {
        return (ignoredLayers[LayerIndex(a)] >> LayerIndex(b)) & 1u;
    }

    static Participant Describe(const btCollisionObject* o) {
        Participant p;
        if (o->getUserIndex() == static_cast<int>(OwnerKind::Body)) {
            auto* b = static_cast<BodyState*>(o->getUserPointer());
            p.motion = b->motion;
            p.bodyId = b->id;
            p.layer = b->owner->gameObject().layer;
        } else if (o->getUserIndex() == static_cast<int>(OwnerKind::Collider)) {
            auto* c = static_cast<ColliderState*>(o->getUserPointer());
            p.trigger = c->trigger;
            p.motion = c->body ? c->body->motion : Motion::Static;
            p.bodyId = c->body ? c->body->id : 0;
            p.layer = c->owner->gameObject().layer;
        }
        return p;
    }

    // Which pairs Bullet should look at: nothing within one body; between two non-dynamic objects only a
    // trigger touched by something that moves (a kinematic car in a static signal volume); and never across
    // layers switched off against each other.
    bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const {
        Participant a = Describe(o0), b = Describe(o1);
        if (a.bodyId != 0 && a.bodyId == b.bodyId) return false;
        if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic) {
            if (!a.trigger && !b.trigger) return false;
            if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
        }
        return !LayersIgnored(a.layer, b.layer);
    }

    // The collider a contact or ray hit on `o` belongs to; `index` is the compound child for bodies.
    static ColliderState* ColliderOf(const btCollisionObject* o, int index) {
        if (o->getUserIndex() == static_cast<int>(OwnerKind::Collider))
            return static_cast<ColliderState*>(o->getUserPointer());
        if (o->getUserIndex() == static_cast<int>(OwnerKind::Body)) {
            auto* b = static_cast<BodyState*>(o->getUserPointer());
            if (index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[static_cast<size_t>(index)];
            if (b->solids.size() == 1) return b->solids[0];
        }
        return nullptr;
    }

    // ==================================================================================== registration

    void RegisterCollider(Collider& col) {
        if (col.state_) return;
        auto s = std::make_unique<ColliderState>();
        s->owner = &col;
        s->id = nextId++;
        col.state_.set(s.get());
        colliders.push_back(std::move(s));
        structureDirty = true;
    }

    void UnregisterCollider(Collider& col) {
        ColliderState* c = col.state_.get();
        if (!c) return;
        // Its contacts end now; the other side hears of it with the next events delivered.
        for (auto it = contacts.begin(); it != contacts.end();) {
            if (it->second.a != c && it->second.b != c) {
                ++it;
                continue;
            }
            Event e;
            e.kind = EventKind::Exit;
            e.trigger = it->second.trigger;
            e.a = it->second.a->owner;
            e.b = it->second.b->owner;
            e.toA = it->second.a != c;
            e.toB = it->second.b != c;
            events.push_back(std::move(e));
            it = contacts.erase(it);
        }
        Detach(*c);
        col.state_.set(nullptr);
        auto it = std::find_if(colliders.begin(), colliders.end(), [&](const auto& p) { return p.get() == c; });
        if (it != colliders.end()) colliders.erase(it);
    }

    void RegisterBody(Rigidbody& rb) {
        if (rb.state_) return;
        auto s = std::make_unique<BodyState>();
        s->owner = &rb;
        s->id = nextId++;
        rb.state_.set(s.get());
        bodies.push_back(std::move(s));
        MarkSubtreeDirty(rb.gameObject());
        structureDirty = true;
    }

    void UnregisterBody(Rigidbody& rb) {
        BodyState* b = rb.state_.get();
        if (!b) return;
        for (auto& a : b->actions) {
            world.removeAction(a.action);
            if (a.bodyGone) a.bodyGone();
        }
        b->actions.clear();
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
        for (ColliderState* c : b->solids) {
            c->body = nullptr;
            c->childIndex = -1;
            c->dirty = true;
        }
        for (ColliderState* c : b->riders) {
            if (c->object && c->object->getBroadphaseHandle()) world.removeCollisionObject(c->object.get());
            c->body = nullptr;
            c->dirty = true;
        }
        b->solids.clear();
        b->riders.clear();
        rb.state_.set(nullptr);
        auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == b; });
        if (it != bodies.end()) bodies.erase(it);
        structureDirty = true;
    }

    void MarkSubtreeDirty(GameObject& root) {
        for (Collider* c : root.GetComponentsInChildren<Collider>(true))
            if (ColliderState* s = c->state_.get()) s->dirty = true;
        structureDirty = true;
    }

    // ==================================================================================== placement

    // The nearest registered rigid body on the collider's object or above it.
    static BodyState* FindBody(Collider& col) {
        for (GameObject* o = &col.gameObject(); o;
             o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
            for (Rigidbody* rb : o->GetComponents<Rigidbody>())
                if (rb->state_) return rb->state_.get();
        }
        return nullptr;
    }

    // (Re)builds the collider's shape for its current scale and fields. A concave mesh riding on a body is
    // replaced by its convex hull, as Bullet cannot move concave shapes.
    bool EnsureShape(ColliderState& c) {
        Collider& col = *c.owner;
        Vec3 scale = AbsVec(col.transform().lossyScale());
        bool hull = c.body && !c.trigger && !col.IsConvex();
        uint64_t key = col.ShapeKey();
        if (c.shape && key == c.shapeKey && SameVec(scale, c.shapeScale) && hull == c.builtAsHull) return false;
        std::unique_ptr<btCollisionShape> shape;
        if (hull) {
            if (!c.warnedHull) {
                Log::Warning(std::string(col.TypeName()) + " on '" + col.gameObject().Path() +
                             "': a concave mesh on a rigid body collides as its convex hull");
                c.warnedHull = true;
            }
            shape = col.BuildHull(scale);
        } else {
            shape = col.BuildShape(scale);
        }
        c.shapeKey = key;
        c.shapeScale = scale;
        c.builtAsHull = hull;
        if (c.shape && c.object && c.object->getBroadphaseHandle()) {
            // The old shape goes: take the object out so Bullet drops its cached pair data first.
            world.removeCollisionObject(c.object.get());
        }
        c.shape = std::move(shape);
        if (c.shape) c.shape->setUserPointer(&c);
        return true;
    }

    void Detach(ColliderState& c) {
        if (c.object && c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
        if (BodyState* b = c.body) {
            auto& solids = b->solids;
            auto s = std::find(solids.begin(), solids.end(), &c);
            if (s != solids.end()) {
                solids.erase(s);
                c.childIndex = -1;
                // Rebuilt at once: the compound must never hold a shape that is about to be freed.
                RebuildCompound(*b);
            }
            auto& riders = b->riders;
            riders.erase(std::remove(riders.begin(), riders.end(), &c), riders.end());
        }
        c.body = nullptr;
    }

    void Place(ColliderState& c) {
        Collider& col = *c.owner;
        Detach(c);
        c.trigger = col.isTrigger;
        c.body = FindBody(col);
        EnsureShape(c);
        c.dirty = false;
        if (!c.shape) {
            c.body = nullptr;
            return;
        }
        if (c.body && !c.trigger) {
            auto& solids = c.body->solids;
            solids.insert(std::upper_bound(solids.begin(), solids.end(), &c,
                                           [](const ColliderState* x, const ColliderState* y) { return x->id < y->id; }),
                          &c);
            RebuildCompound(*c.body);
            return;
        }
        if (!c.object) {
            c.object = std::make_unique<btCollisionObject>();
            c.object->setUserPointer(&c);
            c.object->setUserIndex(static_cast<int>(OwnerKind::Collider));
        }
        c.object->setCollisionShape(c.shape.get());
        int flags = c.object->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        ShapePose(col, c.placedPos, c.placedRot);
        c.object->setWorldTransform(ToBt(c.placedPos, c.placedRot));
        if (c.body) {
            c.body->riders.push_back(&c);
            c.object->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            c.object->forceActivationState(ISLAND_SLEEPING);
        }
        world.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    void AddBodyToWorld(BodyState& b) {
        if (b.inWorld) return;
        world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        b.inWorld = true;
    }

    void RemoveBodyFromWorld(BodyState& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    void RebuildCompound(BodyState& b) {
        if (!b.built) return;
        bool wasIn = b.inWorld;
        RemoveBodyFromWorld(b);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        const Transform& bt = b.owner->transform();
        Vec3 bp = bt.position();
        Quat inv = Quat::Inverse(bt.rotation());
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderState* c = b.solids[i];
            c->childIndex = static_cast<int>(i);
            Vec3 p;
            Quat q;
            ShapePose(*c->owner, p, q);
            compound->addChildShape(ToBt(inv * (p - bp) - b.com, (inv * q).Normalized()), c->shape.get());
        }
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        UpdateMass(b);
        UpdateCcd(b);
        if (wasIn || !b.inWorld) AddBodyToWorld(b);
    }

    void UpdateMass(BodyState& b) {
        if (b.kinematic) {
            b.body->setMassProps(0, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.solids.empty()) {
                float i = 0.4f * b.mass * 0.25f;  // a solid ball of radius 0.5 m
                inertia = btVector3(i, i, i);
            } else {
                b.compound->calculateLocalInertia(b.mass, inertia);
            }
            b.body->setMassProps(b.mass, inertia);
        }
        b.body->updateInertiaTensor();
    }

    // Fast bodies sweep a sphere between steps so that thin barriers stop them.
    void UpdateCcd(BodyState& b) {
        if (b.solids.empty() || b.kinematic) {
            b.body->setCcdMotionThreshold(0);
            return;
        }
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = (hi - lo) * 0.5f;
        float smallest = std::min({ext.x(), ext.y(), ext.z()});
        b.body->setCcdMotionThreshold(std::max(0.05f, smallest));
        b.body->setCcdSweptSphereRadius(std::max(0.02f, smallest * 0.5f));
    }

    void BuildBody(BodyState& b) {
        b.compound = std::make_unique<btCompoundShape>(true, 0);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get(), btVector3(1, 1, 1));
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(static_cast<int>(OwnerKind::Body));
        b.built = true;
        ApplySettings(b, true);
        const Transform& t = b.owner->transform();
        b.poseP = t.position();
        b.poseR = t.rotation();
        b.posed = true;
        btTransform w = ToBt(b.poseP + b.poseR * b.com, b.poseR);
        b.body->setWorldTransform(w);
        b.body->setInterpolationWorldTransform(w);
        if (!b.kinematic) {
            b.body->setLinearVelocity(ToBt(b.owner->pendingVelocity_));
            b.body->setAngularVelocity(ToBt(b.owner->pendingAngularVelocity_));
        }
        AddBodyToWorld(b);
    }

    void Resolve() {
        if (!structureDirty) return;
        structureDirty = false;
        for (auto& b : bodies)
            if (!b->built) BuildBody(*b);
        for (size_t i = 0; i < colliders.size(); ++i)
            if (colliders[i]->dirty) Place(*colliders[i]);
    }

    // ==================================================================================== settings and poses

    // Picks up changes game code made to a body's fields since the last step.
    void ApplySettings(BodyState& b, bool first) {
        Rigidbody& r = *b.owner;
        btRigidBody& body = *b.body;
        float mass = b.mass;
        if (first || !(r.mass == b.requestedMass || (std::isnan(r.mass) && std::isnan(b.requestedMass)))) {
            b.requestedMass = r.mass;
            mass = r.mass;
            if (!(mass >= kMinMass) || !std::isfinite(mass)) {
                Log::Warning("Rigidbody on '" + r.gameObject().Path() + "': mass " + std::to_string(r.mass) +
                             " is not a positive number; using " + std::to_string(kMinMass));
                mass = kMinMass;
            }
        }
        bool kinematic = r.isKinematic;
        bool rebuild = first || r.centerOfMass != b.com;
        bool motionChanged = first || kinematic != b.kinematic;
        if (motionChanged || mass != b.mass || rebuild) {
            bool wasIn = b.inWorld;
            RemoveBodyFromWorld(b);
            if (rebuild && !first) {
                // Keep the object where it is while its centre of mass moves inside it.
                const Transform& t = r.transform();
                b.com = r.centerOfMass;
                body.setWorldTransform(ToBt(t.position() + t.rotation() * b.com, t.rotation()));
                body.setInterpolationWorldTransform(body.getWorldTransform());
            }
            b.com = r.centerOfMass;
            b.mass = mass;
            if (motionChanged) {
                b.kinematic = kinematic;
                b.motion = kinematic ? Motion::Kinematic : Motion::Dynamic;
                int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
                if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
                body.setCollisionFlags(flags);
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.clearForces();
                b.kinematicVelocity = {};
                b.kinematicAngular = {};
                // Riders change their filtering class with the body: re-add them so Bullet pairs them anew.
                for (ColliderState* c : b.riders) {
                    if (c->object && c->object->getBroadphaseHandle()) {
                        world.removeCollisionObject(c->object.get());
                        world.addCollisionObject(c->object.get(), btBroadphaseProxy::DefaultFilter,
                                                 btBroadphaseProxy::AllFilter);
                    }
                }
            }
            if (rebuild && !first) {
                RebuildCompound(b);  // also re-adds the body
            } else {
                UpdateMass(b);
                UpdateCcd(b);
                if (wasIn) AddBodyToWorld(b);
            }
        }
        bool gravity = r.useGravity && !kinematic;
        if (first || gravity != b.gravity || motionChanged) {
            b.gravity = gravity;
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(gravity ? ToBt(this->gravity) : btVector3(0, 0, 0));
        }
        int constraints = r.constraints | (r.freezeRotation ? kFreezeRotation : 0);
        if (first || constraints != b.constraints) {
            b.constraints = constraints;
            auto axis = [&](int bit) { return (constraints & bit) ? 0.0f : 1.0f; };
            body.setLinearFactor(btVector3(axis(kFreezePositionX), axis(kFreezePositionY), axis(kFreezePositionZ)));
            body.setAngularFactor(btVector3(axis(kFreezeRotationX), axis(kFreezeRotationY), axis(kFreezeRotationZ)));
        }
        if (first || r.drag != b.drag || r.angularDrag != b.angularDrag) {
            b.drag = r.drag;
            b.angularDrag = r.angularDrag;
            // Per-second drag d keeps exp(-d) of the speed each second.
            auto damping = [](float d) { return std::isfinite(d) && d > 0 ? 1.0f - std::exp(-d) : 0.0f; };
            body.setDamping(damping(r.drag), damping(r.angularDrag));
        }
    }

    void PollColliders() {
        for (auto& cp : colliders) {
            ColliderState& c = *cp;
            if (c.dirty) continue;
            if (c.owner->isTrigger != c.trigger) {
                c.dirty = true;
                structureDirty = true;
                continue;
            }
            if (!c.shape) continue;
            bool inObject = c.object && c.object->getBroadphaseHandle();
            if (EnsureShape(c)) {
                if (c.body && !c.trigger) {
                    RebuildCompound(*c.body);
                } else if (c.shape) {
                    c.object->setCollisionShape(c.shape.get());
                    world.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter,
                                             btBroadphaseProxy::AllFilter);
                } else {
                    (void)inObject;
                    c.dirty = true;
                    structureDirty = true;
                }
            }
        }
    }

    // Moves standalone collision objects (static colliders and triggers) to their Transforms.
    void SyncStandalone() {
        for (auto& cp : colliders) {
            ColliderState& c = *cp;
            if (!c.object || !c.object->getBroadphaseHandle()) continue;
            Vec3 p;
            Quat q;
            ShapePose(*c.owner, p, q);
            if (SameVec(p, c.placedPos) && SameQuat(q, c.placedRot)) continue;
            c.placedPos = p;
            c.placedRot = q;
            c.object->setWorldTransform(ToBt(p, q));
            c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
            if (!c.body) world.updateSingleAabb(c.object.get());
        }
    }

    // Before a step: kinematic bodies go where their Transforms are (Bullet derives their velocity from the
    // move), dynamic bodies moved by code are teleported, and every body notes its velocity.
    void SyncBodiesBeforeStep(float dt, bool forStep) {
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            if (!b.built) continue;
            if (forStep) ApplySettings(b, false);
            const Transform& t = b.owner->transform();
            Vec3 p = t.position();
            Quat q = t.rotation();
            btRigidBody& body = *b.body;
            if (b.kinematic) {
                body.setWorldTransform(ToBt(p + q * b.com, q));
                if (forStep) {
                    b.kinematicVelocity = b.posed && dt > 0 ? (p - b.poseP) / dt : Vec3{};
                    b.kinematicAngular = b.posed ? AngularVelocity(b.poseR, q, dt) : Vec3{};
                    b.poseP = p;
                    b.poseR = q;
                    b.posed = true;
                    b.preStepVelocity = b.kinematicVelocity;
                }
            } else {
                if (!b.posed || !SameVec(p, b.poseP) || !SameQuat(q, b.poseR)) {
                    btTransform w = ToBt(p + q * b.com, q);
                    body.setWorldTransform(w);
                    body.setInterpolationWorldTransform(w);
                    b.poseP = p;
                    b.poseR = q;
                    b.posed = true;
                }
                if (forStep) b.preStepVelocity = FromBt(body.getLinearVelocity());
            }
        }
    }

    void WriteBackDynamic() {
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            if (!b.built || b.kinematic || !b.inWorld) continue;
            const btTransform& w = b.body->getWorldTransform();
            Quat q = FromBt(w.getRotation()).Normalized();
            Vec3 p = FromBt(w.getOrigin()) - q * b.com;
            Transform& t = b.owner->transform();
            t.SetPositionAndRotation(p, q);
            b.poseP = t.position();
            b.poseR = t.rotation();
            b.posed = true;
        }
    }

    // ==================================================================================== the step

    void Step(Runtime& rt, float dt) {
        runtime = &rt;
        lastStep = dt;
        Resolve();
        PollColliders();
        Resolve();
        SyncBodiesBeforeStep(dt, true);
        SyncStandalone();
        world.stepSimulation(dt, 0, dt);
        ++steps;
        WriteBackDynamic();
        GatherContacts();
        Deliver(rt);
    }

    // ==================================================================================== contacts and events

    static Vec3 VelocityOf(const ColliderState* c) { return c->body ? c->body->preStepVelocity : Vec3{}; }

    void GatherContacts() {
        std::map<PairKey, Touch> now;
        int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int n = m->getNumContacts();
            if (n == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            for (int j = 0; j < n; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                ColliderState* c0 = ColliderOf(o0, pt.m_index0);
                ColliderState* c1 = ColliderOf(o1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                bool trigger = c0->trigger || c1->trigger;
                float d = pt.getDistance();
                if (trigger ? d >= 0.0f : d > kTouchDistance) continue;
                bool swap = c0->id > c1->id;
                ColliderState* a = swap ? c1 : c0;
                ColliderState* b = swap ? c0 : c1;
                Touch& t = now[PairKey{a->id, b->id}];
                t.pair = PairRecord{a, b, trigger};
                if (trigger) continue;
                // Bullet's normal lies on body 1 and points toward body 0.
                Vec3 n0 = FromBt(pt.m_normalWorldOnB);
                Vec3 intoA = swap ? -n0 : n0;
                Vec3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                t.points.push_back(RawPoint{point, intoA, d});
                t.impulseOnA += intoA * pt.getAppliedImpulse();
            }
        }
        for (auto& [key, t] : now) {
            Event e;
            e.kind = contacts.count(key) ? EventKind::Stay : EventKind::Enter;
            e.trigger = t.pair.trigger;
            e.a = t.pair.a->owner;
            e.b = t.pair.b->owner;
            e.relativeVelocityOfB = VelocityOf(t.pair.b) - VelocityOf(t.pair.a);
            e.impulseOnA = t.impulseOnA;
            e.points = std::move(t.points);
            events.push_back(std::move(e));
        }
        for (auto& [key, rec] : contacts) {
            if (now.count(key)) continue;
            Event e;
            e.kind = EventKind::Exit;
            e.trigger = rec.trigger;
            e.a = rec.a->owner;
            e.b = rec.b->owner;
            e.relativeVelocityOfB = VelocityOf(rec.b) - VelocityOf(rec.a);
            events.push_back(std::move(e));
        }
        contacts.clear();
        for (auto& [key, t] : now) contacts.emplace(key, t.pair);
    }

    // Calls the hook on every component of the collider's object and, for a child collider, of its body's
    // object. Objects switched off by an earlier handler hear nothing more.
    template <class Fn>
    void SendTo(Runtime& rt, Collider& self, const char* hook, Fn&& call) {
        GameObject* targets[2] = {&self.gameObject(), nullptr};
        if (ColliderState* s = self.state_.get(); s && s->body && &s->body->owner->gameObject() != targets[0])
            targets[1] = &s->body->owner->gameObject();
        for (GameObject* o : targets) {
            if (!o) continue;
            std::vector<std::shared_ptr<Component>> comps = o->components();
            for (auto& c : comps) {
                if (c->IsRemoved() || !o->activeInHierarchy()) continue;
                rt.Guard(*c, hook, [&] { call(*c); });
            }
        }
    }

    static Collision MakeCollision(Collider& self, Collider& other, const Event& e, bool sideA) {
        Collision col;
        col.collider = &other;
        col.gameObject = &other.gameObject();
        col.rigidbody = other.attachedRigidbody();
        col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
        float sign = sideA ? 1.0f : -1.0f;
        col.relativeVelocity = e.relativeVelocityOfB * sign;
        col.impulse = e.impulseOnA * sign;
        col.contacts.reserve(e.points.size());
        for (const RawPoint& p : e.points)
            col.contacts.push_back(ContactPoint{p.point, p.normalIntoA * sign, p.separation, &self, &other});
        return col;
    }

    void DeliverSide(Runtime& rt, const Event& e, bool sideA) {
        Collider* self = sideA ? e.a.get() : e.b.get();
        Collider* other = sideA ? e.b.get() : e.a.get();
        if (!self || !other) return;  // one of them was removed
        if (e.kind != EventKind::Exit && !self->state_) return;  // left the world earlier in this delivery
        if (e.trigger) {
            switch (e.kind) {
                case EventKind::Enter:
                    SendTo(rt, *self, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*other); });
                    break;
                case EventKind::Stay:
                    SendTo(rt, *self, "OnTriggerStay", [&](Component& c) { c.OnTriggerStay(*other); });
                    break;
                case EventKind::Exit:
                    SendTo(rt, *self, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*other); });
                    break;
            }
            return;
        }
        Collision col = MakeCollision(*self, *other, e, sideA);
        switch (e.kind) {
            case EventKind::Enter:
                SendTo(rt, *self, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(col); });
                break;
            case EventKind::Stay:
                SendTo(rt, *self, "OnCollisionStay", [&](Component& c) { c.OnCollisionStay(col); });
                break;
            case EventKind::Exit:
                SendTo(rt, *self, "OnCollisionExit", [&](Component& c) { c.OnCollisionExit(col); });
                break;
        }
    }

    void Deliver(Runtime& rt) {
        if (delivering) return;
        delivering = true;
        // Handlers may switch objects off, which queues further exits at the end: index, don't iterate.
        for (size_t i = 0; i < events.size(); ++i) {
            Event e = std::move(events[i]);
            if (e.toA) DeliverSide(rt, e, true);
            if (e.toB) DeliverSide(rt, e, false);
        }
        events.clear();
        delivering = false;
    }

    // ==================================================================================== queries

    struct RayCollector : btCollisionWorld::RayResultCallback {
        const Impl* impl = nullptr;
        int layerMask = ~0;
        bool triggers = false;
        const BodyState* ignore = nullptr;
        std::vector<RaycastHit>* all = nullptr;
        btVector3 from, to;
        float length = 0;
        RaycastHit best;

        bool Accept(const ColliderState* c) const {
            if (!c) return false;
            if (c->trigger && !triggers) return false;
            if (ignore && c->body == ignore) return false;
            return (layerMask >> Impl::LayerIndex(c->owner->gameObject().layer)) & 1;
        }

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* self = const_cast<RayCollector*>(this);
            if (o->getUserIndex() == static_cast<int>(OwnerKind::Body)) {
                auto* b = static_cast<const BodyState*>(o->getUserPointer());
                if (b == ignore) return false;
                // A body made only of boxes (a car, a crate) is cut here too; anything else goes to Bullet whole.
                const btCompoundShape* compound = b->compound.get();
                int n = compound ? compound->getNumChildShapes() : 0;
                for (int i = 0; i < n; ++i)
                    if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
                for (int i = 0; i < n; ++i) {
                    const ColliderState* c = b->solids[static_cast<size_t>(i)];
                    if (!Accept(c)) continue;
                    self->CutBox(o, static_cast<const btBoxShape*>(compound->getChildShape(i)),
                                 o->getWorldTransform() * compound->getChildTransform(i), c);
                }
                return false;
            }
            if (o->getUserIndex() != static_cast<int>(OwnerKind::Collider)) return false;
            auto* c = static_cast<const ColliderState*>(o->getUserPointer());
            if (!Accept(c)) return false;
            // Bullet's iterative ray test loses centimetres on big boxes (a 1 km road piece), and is slow; boxes
            // are cut exactly here instead.
            if (o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                self->CutBox(o, static_cast<const btBoxShape*>(o->getCollisionShape()), o->getWorldTransform(), c);
                return false;
            }
            return true;
        }

        void Take(const btCollisionObject* o, const ColliderState* c, float fraction, Vec3 normal) {
            RaycastHit hit;
            hit.point = FromBt(from.lerp(to, fraction));
            hit.normal = normal;
            hit.distance = fraction * length;
            hit.collider = c->owner;
            hit.rigidbody = c->body ? c->body->owner : nullptr;
            if (all) {
                all->push_back(hit);
                m_collisionObject = o;
            } else if (fraction < m_closestHitFraction) {
                m_closestHitFraction = fraction;
                m_collisionObject = o;
                best = hit;
            }
        }

        // Slab test of the ray segment against the box in its own axes. A ray starting inside misses it.
        void CutBox(const btCollisionObject* o, const btBoxShape* box, const btTransform& w, const ColliderState* c) {
            btVector3 half = box->getHalfExtentsWithMargin();
            btVector3 p = w.invXform(from);
            btVector3 d = w.getBasis().transpose() * (to - from);
            float enter = -1.0f, exit = 2.0f;
            int axis = -1;
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                float lo = -half[i], hi = half[i];
                if (p[i] < lo || p[i] > hi) inside = false;
                if (std::fabs(d[i]) < 1e-12f) {
                    if (p[i] < lo || p[i] > hi) return;
                    continue;
                }
                float t0 = (lo - p[i]) / d[i], t1 = (hi - p[i]) / d[i];
                if (t0 > t1) std::swap(t0, t1);
                if (t0 > enter) {
                    enter = t0;
                    axis = i;
                }
                exit = std::min(exit, t1);
            }
            if (inside || axis < 0 || enter > exit || enter < 0.0f || enter > 1.0f) return;
            btVector3 n(0, 0, 0);
            n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
            Take(o, c, enter, FromBt(w.getBasis() * n));
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btCollisionObject* o = r.m_collisionObject;
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderState* c = Impl::ColliderOf(o, index);
            if (!Accept(c)) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            Take(o, c, r.m_hitFraction, FromBt(n).Normalized());
            return m_closestHitFraction;
        }
    };

    bool Cast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, bool triggers, const BodyState* ignore,
              RaycastHit* best, std::vector<RaycastHit>* all) {
        if (!(maxDistance > 0)) return false;
        Vec3 d = direction.Normalized();
        if (d.SqrMagnitude() == 0.0f) return false;
        float length = std::min(maxDistance, kMaxRayLength);
        RayCollector cb;
        cb.impl = this;
        cb.layerMask = layerMask;
        cb.triggers = triggers;
        cb.ignore = ignore;
        cb.all = all;
        cb.from = ToBt(origin);
        cb.to = ToBt(origin + d * length);
        cb.length = length;
        world.rayTest(cb.from, cb.to, cb);
        if (all) {
            std::stable_sort(all->begin(), all->end(),
                             [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
            return !all->empty();
        }
        if (!cb.hasHit()) return false;
        *best = cb.best;
        return true;
    }
};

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

void PhysicsWorld::PhysicsStep(Runtime& runtime, float step) { impl_->Step(runtime, step); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->built && b->gravity) b->body->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) {
        Log::Error("IgnoreLayerCollision: layers " + std::to_string(layer1) + " and " + std::to_string(layer2) +
                   " must lie in 0..31");
        return;
    }
    auto set = [&](int a, int b) {
        if (ignore) impl_->ignoredLayers[a] |= 1u << b;
        else impl_->ignoredLayers[a] &= ~(1u << b);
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
    return impl_->Cast(origin, direction, maxDistance, layerMask, triggers == QueryTriggerInteraction::Collide,
                       ignore ? ignore->worldState() : nullptr, &hit, nullptr);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    impl_->Resolve();
    std::vector<RaycastHit> hits;
    impl_->Cast(origin, direction, maxDistance, layerMask, triggers == QueryTriggerInteraction::Collide, nullptr,
                nullptr, &hits);
    return hits;
}

bool PhysicsWorld::WheelRay(Vec3 from, Vec3 to, const Rigidbody* ignore, RaycastHit& hit) {
    Vec3 d = to - from;
    return impl_->Cast(from, d, d.Magnitude(), Physics::kDefaultRaycastLayers, false,
                       ignore ? ignore->worldState() : nullptr, &hit, nullptr);
}

void PhysicsWorld::SyncTransforms() {
    impl_->Resolve();
    impl_->SyncBodiesBeforeStep(impl_->lastStep, false);
    impl_->SyncStandalone();
}

void PhysicsWorld::Register(Collider& collider) { impl_->RegisterCollider(collider); }
void PhysicsWorld::Unregister(Collider& collider) { impl_->UnregisterCollider(collider); }
void PhysicsWorld::Register(Rigidbody& body) { impl_->RegisterBody(body); }
void PhysicsWorld::Unregister(Rigidbody& body) { impl_->UnregisterBody(body); }

void PhysicsWorld::MarkDirty(Collider& collider) {
    if (ColliderState* s = collider.state_.get()) {
        s->shapeKey = ~s->shapeKey;  // forces a rebuild at the next poll
        impl_->structureDirty = true;
    }
}

btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() { return &impl_->world; }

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
}

void PhysicsWorld::RemoveBodyAction(btActionInterface* action) {
    for (auto& b : impl_->bodies) {
        auto& acts = b->actions;
        auto it = std::find_if(acts.begin(), acts.end(), [&](const BodyAction& a) { return a.action == action; });
        if (it == acts.end()) continue;
        impl_->world.removeAction(action);
        acts.erase(it);
        return;
    }
}

int PhysicsWorld::BodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::ColliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::ContactPairCount() const { return static_cast<int>(impl_->contacts.size()); }
int64_t PhysicsWorld::StepCount() const { return impl_->steps; }

}  // namespace hh
