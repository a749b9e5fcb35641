// Bodies and shapes: components joining and leaving the world, the shapes built for colliders, the compound
// of the solid colliders riding on a body, its mass and sweep settings, and building a body's Bullet object.
// Joining the world only marks the records; Resolve builds and places them before anything looks at them.

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

using physics_detail::NotePlacement;
using physics_detail::NoteShapeBuilt;
using physics_detail::SameVec;
using physics_detail::ShapeAsBuilt;
using physics_detail::ShapePose;

namespace {

Vec3 AbsVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

// ==================================================================================== registration

void PhysicsWorld::Impl::RegisterCollider(Collider& col) {
    if (col.state_) return;
    auto s = std::make_unique<ColliderState>();
    s->owner = &col;
    s->id = nextId++;
    // Shape fields beyond the words kept are noticed by their key.
    if (const std::span<const std::byte> f = col.ShapeFields();
        !f.empty() && f.size() % sizeof(uint32_t) == 0 && f.size() <= sizeof(s->builtFields)) {
        s->fields = f.data();
        s->fieldWords = static_cast<uint32_t>(f.size() / sizeof(uint32_t));
    }
    col.state_.set(s.get());
    colliders.push_back(std::move(s));
    structureDirty = true;
}

void PhysicsWorld::Impl::UnregisterCollider(Collider& col) {
    ColliderState* c = col.state_.get();
    if (!c) return;
    // Its contacts end now; the other side hears of it with the next events delivered.
    EndContactsOf(c);
    Detach(*c);
    col.state_.set(nullptr);
    auto it = std::find_if(colliders.begin(), colliders.end(), [&](const auto& p) { return p.get() == c; });
    if (it != colliders.end()) colliders.erase(it);
}

void PhysicsWorld::Impl::RegisterBody(Rigidbody& rb) {
    if (rb.state_) return;
    auto s = std::make_unique<BodyState>();
    s->owner = &rb;
    s->id = nextId++;
    rb.state_.set(s.get());
    bodies.push_back(std::move(s));
    MarkSubtreeDirty(rb.gameObject());
    structureDirty = true;
}

void PhysicsWorld::Impl::UnregisterBody(Rigidbody& rb) {
    BodyState* b = rb.state_.get();
    if (!b) return;
    for (auto& a : b->actions) {
        world.removeAction(a.action);
        if (a.bodyGone) a.bodyGone();
    }
    b->actions.clear();
    RemoveBodyFromWorld(*b);
    for (ColliderState* c : b->solids) {
        c->body = nullptr;
        c->childIndex = -1;
        c->dirty = true;
    }
    for (ColliderState* c : b->riders) {
        RemoveObject(*c);
        c->body = nullptr;
        c->dirty = true;
    }
    b->solids.clear();
    b->riders.clear();
    rb.state_.set(nullptr);
    treesDirty = true;  // bodies that rode on it form trees of their own
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == b; });
    if (it != bodies.end()) bodies.erase(it);
    structureDirty = true;
}

void PhysicsWorld::Impl::MarkSubtreeDirty(GameObject& root) {
    for (Collider* c : root.GetComponentsInChildren<Collider>(true))
        if (ColliderState* s = c->state_.get()) s->dirty = true;
    structureDirty = true;
}

// ==================================================================================== placement

void physics_detail::ShapePose(const Collider& c, Vec3& p, Quat& q) {
    const Transform& t = c.transform();
    q = t.rotation();
    p = t.position() + q * Vec3::Scale(t.lossyScale(), c.ShapeCenter());
}

void physics_detail::NoteShapeBuilt(ColliderState& c) {
    c.rebuildAsked = false;
    c.builtCenter = c.owner->ShapeCenter();
    if (c.fields)
        std::memcpy(c.builtFields.data(), c.fields, c.fieldWords * sizeof(uint32_t));
    else
        c.shapeKey = c.owner->ShapeKey();
}

void physics_detail::NotePlacement(ColliderState& c) {
    c.placedVersion = c.owner->transform().worldVersion();
    c.placedCenter = c.owner->ShapeCenter();
}

// The nearest registered rigid body on the collider's object or above it.
BodyState* PhysicsWorld::Impl::FindBody(Collider& col) {
    for (GameObject* o = &col.gameObject(); o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (Rigidbody* rb : o->GetComponents<Rigidbody>())
            if (rb->state_) return rb->state_.get();
    }
    return nullptr;
}

// (Re)builds the collider's shape for its current scale and fields. A concave mesh riding on a body is
// replaced by its convex hull, as Bullet cannot move concave shapes. The shape replaced stays alive in
// retiredShape until whoever holds it (a compound, the collider's own object) has let go of it.
bool PhysicsWorld::Impl::EnsureShape(ColliderState& c) {
    Collider& col = *c.owner;
    const Transform& t = col.transform();
    const uint64_t version = t.worldVersion();
    bool hull = c.body && !c.trigger && !col.IsConvex();
    if (c.shape && ShapeAsBuilt(c) && hull == c.builtAsHull) {
        // Scale is only looked at again when the Transform chain changed.
        if (version == c.scaleVersion) return false;
        c.scaleVersion = version;
        if (SameVec(AbsVec(t.lossyScale()), c.shapeScale)) return false;
    }
    Vec3 scale = AbsVec(t.lossyScale());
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
    NoteShapeBuilt(c);
    c.shapeScale = scale;
    c.scaleVersion = version;
    c.builtAsHull = hull;
    // The old shape goes: take the object out so Bullet drops its cached pair data first.
    if (c.shape) RemoveObject(c);
    c.retiredShape = std::move(c.shape);
    c.shape = std::move(shape);
    if (c.shape) c.shape->setUserPointer(&c);
    return true;
}

void PhysicsWorld::Impl::AddObject(ColliderState& c) {
    world.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Awake for the next step, whatever sleeps near it: its pairs are new to Bullet (see SettleObject).
    c.object->forceActivationState(c.body ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    c.movedSinceStep = true;
    if (!c.body && !c.trigger) StaticsChanged();
}

void PhysicsWorld::Impl::RemoveObject(ColliderState& c) {
    if (!c.object || !c.object->getBroadphaseHandle()) return;
    world.removeCollisionObject(c.object.get());
    if (c.restless) {
        std::erase(restless, &c);
        c.restless = false;
    }
    if (!c.body && !c.trigger) StaticsChanged();
}

void PhysicsWorld::Impl::StaticsChanged() {
    staticEpoch = physics_detail::NextSerial();
    WakeResting();  // a static solid came, went or moved: bodies resting on or against it must see
}

void PhysicsWorld::Impl::NoteStaticMoved(ColliderState& c) {
    c.stillSteps = 0;
    if (c.restless) return;
    c.restless = true;
    restless.push_back(&c);
}

void PhysicsWorld::Impl::SettleRestless() {
    // Still for this many steps: it rests again, and the zones are worked out anew with it where it is.
    constexpr int kSettleSteps = 50;
    bool settled = false;
    for (size_t i = 0; i < restless.size();) {
        ColliderState* c = restless[i];
        if (++c->stillSteps < kSettleSteps) {
            ++i;
            continue;
        }
        c->restless = false;
        restless[i] = restless.back();
        restless.pop_back();
        settled = true;
    }
    if (settled) StaticsChanged();
}

void PhysicsWorld::Impl::Detach(ColliderState& c) {
    RemoveObject(c);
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

void PhysicsWorld::Impl::Place(ColliderState& c) {
    Collider& col = *c.owner;
    Detach(c);
    c.retiredShape.reset();  // nothing of Bullet's holds it once detached
    c.trigger = col.isTrigger;
    c.body = FindBody(col);
    EnsureShape(c);
    c.retiredShape.reset();
    c.dirty = false;
    c.placedVersion = 0;
    if (!c.shape) {
        c.body = nullptr;
        return;
    }
    if (c.body && !c.trigger) {
        auto& solids = c.body->solids;
        solids.insert(
            std::upper_bound(solids.begin(), solids.end(), &c,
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
    NotePlacement(c);
    c.object->setWorldTransform(ToBt(c.placedPos, c.placedRot));
    if (c.body) c.body->riders.push_back(&c);
    AddObject(c);
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyState& b) {
    if (b.inWorld) return;
    // A kinematic body without solid colliders can touch nothing (its triggers are objects of their own, and
    // its motion is ours to work out): it stays out of Bullet's world, where it would only be swept, paired
    // with every trigger near it and crossed by rays for nothing. A traffic car is such a body.
    if (b.kinematic && b.solids.empty()) return;
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // A dynamic body that has come to rest falls asleep the way Bullet does it (slower than the thresholds
    // set in BuildBody for two seconds), and anything that moves against it, touches it or is taken from
    // under it wakes it; a kinematic body sleeps by our own count (SyncBodiesBeforeStep), and a body driven
    // by an action (a vehicle) never.
    if (b.kinematic || !b.actions.empty()) {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setDeactivationTime(0);
    }
    b.stillSteps = 0;
    b.inWorld = true;
}

void PhysicsWorld::Impl::WakeResting() {
    for (auto& b : bodies)
        if (b->inWorld && !b->kinematic) b->body->activate(true);
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
    WakeResting();  // whatever rested on it
}

void PhysicsWorld::Impl::RebuildCompound(BodyState& b) {
    if (!b.built) return;
    ++poseSyncs;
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

void PhysicsWorld::Impl::UpdateMass(BodyState& b) {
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
void PhysicsWorld::Impl::UpdateCcd(BodyState& b) {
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

void PhysicsWorld::Impl::BuildBody(BodyState& b) {
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get(), btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(static_cast<int>(OwnerKind::Body));
    // Slower than this, for two seconds, a dynamic body is at rest (Bullet's own thresholds are far higher).
    b.body->setSleepingThresholds(0.05f, 0.05f);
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
    b.treeId = TreeOf(b);
    AddBodyToWorld(b);
}

uint64_t PhysicsWorld::Impl::TreeOf(const BodyState& b) {
    const bool kinematic = b.built ? b.kinematic : b.owner->isKinematic;
    if (!kinematic) return b.id;  // moved by Bullet on its own: it meets the body it hangs under
    for (const Transform* t = b.owner->transform().parent(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
            if (BodyState* above = rb->state_.get()) return TreeOf(*above);
    return b.id;
}

void PhysicsWorld::Impl::AssignTrees() {
    treesDirty = false;
    for (auto& bp : bodies) {
        BodyState& b = *bp;
        if (!b.built) continue;
        const uint64_t tree = TreeOf(b);
        if (tree == b.treeId) continue;
        b.treeId = tree;
        if (b.inWorld) {
            RemoveBodyFromWorld(b);
            AddBodyToWorld(b);
        }
        for (ColliderState* c : b.riders) {
            if (!c->object || !c->object->getBroadphaseHandle()) continue;
            RemoveObject(*c);
            AddObject(*c);
        }
    }
}

void PhysicsWorld::Impl::Resolve() {
    if (!structureDirty) return;
    structureDirty = false;
    ++resolves;
    for (auto& b : bodies) {
        if (b->built) continue;
        BuildBody(*b);
        treesDirty = true;  // a body built over others already in the world takes them into its tree
    }
    if (treesDirty) AssignTrees();
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i]->dirty) Place(*colliders[i]);
}

}  // namespace hh
