// Keeping Bullet in line with the components and their Transforms: before a step, body settings changed by
// game code, collider fields that reshape them, kinematic and moved bodies and standalone objects; after the
// step, dynamic bodies write their poses back to their Transforms.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

using physics_detail::NotePlacement;
using physics_detail::SameQuat;
using physics_detail::SameVec;
using physics_detail::ShapeAsBuilt;
using physics_detail::ShapePose;

namespace {

constexpr float kMinMass = 1e-3f;

// Angular velocity that turns `from` into `to` in dt seconds.
Vec3 AngularVelocity(Quat from, Quat to, float dt) {
    Quat d = (to * Quat::Inverse(from)).Normalized();
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (s < 1e-7f || dt <= 0) return {};
    float angle = 2.0f * std::atan2(s, d.w);
    return Vec3{d.x, d.y, d.z} * (angle / (s * dt));
}

}  // namespace

// ==================================================================================== settings and poses

// Picks up changes game code made to a body's fields since the last step.
void PhysicsWorld::Impl::ApplySettings(BodyState& b, bool first) {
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
        RemoveBodyFromWorld(b);
        b.heldPose = false;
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
                    RemoveObject(*c);
                    AddObject(*c);
                }
            }
        }
        // A body that turns kinematic joins the tree of the body it hangs under, one that stops leaves it.
        if (motionChanged && !first) AssignTrees();
        if (rebuild && !first) {
            RebuildCompound(b);  // also re-adds the body
        } else {
            UpdateMass(b);
            UpdateCcd(b);
            if (!first) AddBodyToWorld(b);  // a first build adds it once it is posed
        }
    }
    bool useGravity = r.useGravity && !kinematic;
    if (first || useGravity != b.gravity || motionChanged) {
        body.activate(true);
        b.gravity = useGravity;
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    }
    int constraints = r.constraints | (r.freezeRotation ? kFreezeRotation : 0);
    if (first || constraints != b.constraints) {
        body.activate(true);
        b.constraints = constraints;
        auto axis = [&](int bit) { return (constraints & bit) ? 0.0f : 1.0f; };
        body.setLinearFactor(
            btVector3(axis(kFreezePositionX), axis(kFreezePositionY), axis(kFreezePositionZ)));
        body.setAngularFactor(
            btVector3(axis(kFreezeRotationX), axis(kFreezeRotationY), axis(kFreezeRotationZ)));
    }
    if (first || r.drag != b.drag || r.angularDrag != b.angularDrag) {
        body.activate(true);
        b.drag = r.drag;
        b.angularDrag = r.angularDrag;
        // Per-second drag d keeps exp(-d) of the speed each second.
        auto damping = [](float d) { return std::isfinite(d) && d > 0 ? 1.0f - std::exp(-d) : 0.0f; };
        body.setDamping(damping(r.drag), damping(r.angularDrag));
    }
}

// Before a step (shapes too) or when asked to sync (poses only): colliders whose shape or trigger flag
// changed, and standalone objects (static colliders, triggers) moved to their Transforms. A collider that
// neither moved nor changed costs its Transform's check, a few words compared and a version compare; the
// Transforms are only read, so a parent shared by many colliders is checked once.
void PhysicsWorld::Impl::SyncColliders(bool shapes) {
    TransformReadPass pass;
    for (auto& cp : colliders) {
        ColliderState& c = *cp;
        if (c.dirty) continue;  // Resolve places it
        const uint64_t version = c.owner->transform().worldVersion();
        if (shapes && Unchanged(c, version)) {
            SettleObject(c);
            continue;
        }
        if (shapes && !PollShape(c, version)) continue;
        if (!c.object || !c.object->getBroadphaseHandle()) continue;
        SyncPose(c, version, shapes);
        if (shapes) SettleObject(c);
    }
    if (shapes) SettleRestless();
}

// What PollShape and SyncPose find first for most colliders before a step, without their calls: placed in
// the world, neither moved nor reshaped since it was placed and built.
bool PhysicsWorld::Impl::Unchanged(const ColliderState& c, uint64_t version) {
    return version == c.placedVersion && version == c.scaleVersion && c.owner->isTrigger == c.trigger &&
           c.shape && c.object && c.placedCenter == c.builtCenter && ShapeAsBuilt(c) &&
           c.object->getBroadphaseHandle();
}

// False when the collider must be placed again.
bool PhysicsWorld::Impl::PollShape(ColliderState& c, uint64_t version) {
    if (c.owner->isTrigger != c.trigger) {
        c.dirty = true;
        structureDirty = true;
        return false;
    }
    if (!c.shape) {
        // It could not be built before: try again once its fields (or its mesh) change.
        if (!ShapeAsBuilt(c)) {
            c.dirty = true;
            structureDirty = true;
            return false;
        }
        return true;
    }
    // Neither its fields nor its Transform chain changed: the shape stands (the scale is only looked at
    // again when the chain changed).
    if (version == c.scaleVersion && ShapeAsBuilt(c)) return true;
    if (EnsureShape(c)) Reshape(c);
    return true;
}

void PhysicsWorld::Impl::Reshape(ColliderState& c) {
    if (!c.shape) {
        // Out of the world until its fields change again (its own object is already out): a compound must
        // not keep the shape that is about to go.
        if (c.body && !c.trigger) Detach(c);
        c.retiredShape.reset();
        return;
    }
    if (c.body && !c.trigger) {
        RebuildCompound(*c.body);
    } else {
        c.object->setCollisionShape(c.shape.get());
        world.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        c.placedVersion = 0;  // posed again
        c.movedSinceStep = true;
    }
    c.retiredShape.reset();
}

void PhysicsWorld::Impl::SyncPose(ColliderState& c, uint64_t version, bool asBuilt) {
    // Compared with the centre it was placed with, not skipped: a sync for a query may have placed it with a
    // centre since put back.
    const Vec3 center = asBuilt ? c.builtCenter : c.owner->ShapeCenter();
    if (c.placedVersion == version && c.placedCenter == center) return;
    Vec3 p;
    Quat q;
    ShapePose(*c.owner, p, q);
    const bool same = SameVec(p, c.placedPos) && SameQuat(q, c.placedRot);
    NotePlacement(c);
    if (same) return;
    c.placedPos = p;
    c.placedRot = q;
    c.object->setWorldTransform(ToBt(p, q));
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    c.movedSinceStep = true;
    if (!c.body) world.updateSingleAabb(c.object.get());
    if (!c.body && !c.trigger) {
        NoteStaticMoved(c);
        WakeResting();
    }
}

// An object that kept still since the last step sleeps through the next: Bullet neither renews its bounds
// nor looks again at its pairs with objects that also sleep (static ones always do), and keeps their contact
// points as they were, which still hold, as neither side moved. Bodies that Bullet moves never sleep, so
// every pair with one of them is looked at. One that moved is awake for the step and meets whatever it moved
// against, sleeping or not (a static collider too: a moved crossing bar finds the car's trigger under it).
void PhysicsWorld::Impl::SettleObject(ColliderState& c) {
    const int wanted = !c.movedSinceStep ? ISLAND_SLEEPING : c.body ? DISABLE_DEACTIVATION : ACTIVE_TAG;
    c.movedSinceStep = false;
    if (c.object->getActivationState() != wanted) c.object->forceActivationState(wanted);
}

// Before a step: kinematic bodies go where their Transforms are (Bullet derives their velocity from the
// move), dynamic bodies moved by code are teleported, and every body notes its velocity.
void PhysicsWorld::Impl::SyncBodiesBeforeStep(float dt, bool forStep) {
    TransformReadPass pass;  // read only: a car and the shell riding on it share their chain's check
    for (auto& bp : bodies) {
        BodyState& b = *bp;
        if (!b.built) continue;
        if (forStep) ApplySettings(b, false);
        const Transform& t = b.owner->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            const bool moved = !b.posed || !(p == b.poseP) || !(q == b.poseR);
            // Exactly where it was at the last step, when this sync set the pose Bullet holds: that pose,
            // and its bounds, are still right.
            if (moved || !forStep || !b.heldPose) body.setWorldTransform(ToBt(p + q * b.com, q));
            b.heldPose = forStep;
            if (forStep) {
                b.stillSteps = moved ? 0 : b.stillSteps + 1;
                // Still through a whole step, where Bullet took its velocity to be nothing: it sleeps (see
                // SettleObject) until it moves again.
                const int wanted = b.stillSteps >= 2 ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
                if (b.inWorld && body.getActivationState() != wanted) body.forceActivationState(wanted);
                b.kinematicVelocity = moved && b.posed && dt > 0 ? (p - b.poseP) / dt : Vec3{};
                b.kinematicAngular = moved && b.posed ? AngularVelocity(b.poseR, q, dt) : Vec3{};
                b.poseP = p;
                b.poseR = q;
                b.posed = true;
                b.preStepVelocity = b.kinematicVelocity;
            }
        } else {
            b.heldPose = false;
            const uint64_t version = t.worldVersion();
            if (!b.posed || (version != b.poseVersion && (!SameVec(p, b.poseP) || !SameQuat(q, b.poseR)))) {
                btTransform w = ToBt(p + q * b.com, q);
                body.setWorldTransform(w);
                body.setInterpolationWorldTransform(w);
                body.activate(true);
                b.poseP = p;
                b.poseR = q;
                b.posed = true;
            }
            b.poseVersion = version;
            if (forStep) b.preStepVelocity = FromBt(body.getLinearVelocity());
        }
    }
}

void PhysicsWorld::Impl::WriteBackDynamic() {
    for (auto& bp : bodies) {
        BodyState& b = *bp;
        // A sleeping body did not move; its Transform still holds what was written when it fell asleep (code
        // moving it wakes it first).
        if (!b.built || b.kinematic || !b.inWorld || !b.body->isActive()) continue;
        const btTransform& w = b.body->getWorldTransform();
        Quat q = FromBt(w.getRotation()).Normalized();
        Vec3 p = FromBt(w.getOrigin()) - q * b.com;
        Transform& t = b.owner->transform();
        t.SetPositionAndRotation(p, q);
        b.poseP = t.position();
        b.poseR = t.rotation();
        b.poseVersion = t.worldVersion();
        b.posed = true;
    }
}

}  // namespace hh
