/*
 * Passes velocities, forces and torques set on the component to its Bullet body, and reads motion
 * back from it. The Bullet body exists only once the world has built it after registration; until
 * then linear and angular velocities are held in pending fields, which the getters return. Setters
 * and force calls go through Movable, so they leave a built kinematic body alone, while its
 * velocity getters read the values kept in its BodyState.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"

namespace hh {

void Rigidbody::describe(Describer<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("constraints", &Rigidbody::constraints)
        .field("centerOfMass", &Rigidbody::centerOfMass);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(runtime()).Register(*this);
}

// Without a state nothing is registered, so pending velocities set before the first enable are
// kept. GetService is used rather than PhysicsWorld::Of because Of would add a world just to leave
// it.
void Rigidbody::OnDisable() {
    if (!state_) return;
    pendingVelocity_ = {};
    pendingAngularVelocity_ = {};
    if (auto* w = runtime().GetService<PhysicsWorld>()) w->Unregister(*this);
}

void Rigidbody::OnDestroy() {
    OnDisable();
}

btRigidBody* Rigidbody::bulletBody() const {
    BodyState* s = state_.get();
    return s && s->built ? s->body.get() : nullptr;
}

namespace {
// A body that can take velocities and forces right now.
btRigidBody* Movable(const Rigidbody& rb) {
    // A non-null result from bulletBody() implies a state, so worldState() can be dereferenced.
    btRigidBody* b = rb.bulletBody();
    return b && !rb.worldState()->kinematic ? b : nullptr;
}
}  // namespace

Vec3 Rigidbody::velocity() const {
    if (BodyState* s = state_.get(); s && s->built)
        return s->kinematic ? s->kinematicVelocity : FromBt(s->body->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (btRigidBody* b = Movable(*this)) {
        b->setLinearVelocity(ToBt(v));
        // A sleeping body is not integrated, so it must be woken for the new velocity to move it.
        b->activate(true);
    } else if (!bulletBody()) {
        pendingVelocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (BodyState* s = state_.get(); s && s->built)
        return s->kinematic ? s->kinematicAngular : FromBt(s->body->getAngularVelocity());
    return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (btRigidBody* b = Movable(*this)) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    } else if (!bulletBody()) {
        pendingAngularVelocity_ = w;
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = transform();
    // Scale is not applied to centerOfMass: the offset is rotated and added in world units.
    return t.position() + t.rotation() * centerOfMass;
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    // Linear velocity plus spin cross offset: spin (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
    return velocity() + Vec3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    btRigidBody* b = Movable(*this);
    if (!b) {
        // Before the build only the modes that are a velocity change by themselves can be kept: an
        // impulse of 8 on mass 4 adds 2. Force and Acceleration need a step's duration and are
        // dropped.
        if (!bulletBody() && mode == ForceMode::VelocityChange) pendingVelocity_ += force;
        if (!bulletBody() && mode == ForceMode::Impulse && mass > 0) pendingVelocity_ += force / mass;
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Dividing by the inverse mass multiplies by the mass, which Bullet divides out again:
            // at mass 2, 3 / 0.5 gives a force of 6 and an acceleration of 3.
            b->applyCentralForce(ToBt(force) / b->getInvMass());
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            // setLinearVelocity does not apply the linear factor, so it is multiplied in here to
            // keep frozen axes still.
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(force) * b->getLinearFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) {
    AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* b = Movable(*this);
    // Unlike AddForce, nothing is kept for an unbuilt body, whatever the mode.
    if (!b) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration: {
            // The world-space inertia tensor turns the wanted angular acceleration into the torque
            // that yields it.
            btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
            b->applyTorque(inertia * t);
            break;
        }
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeTorque(Vec3 localTorque, ForceMode mode) {
    AddTorque(transform().TransformDirection(localTorque), mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    btRigidBody* b = Movable(*this);
    if (!b) return;
    // Bullet takes the point relative to the centre of mass, in world axes; the lever arm is what
    // adds spin.
    btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(ToBt(force), rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(ToBt(force) / b->getInvMass(), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(ToBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(ToBt(force) / b->getInvMass(), rel);
            break;
    }
    b->activate(true);
}

void Rigidbody::Halt() {
    SetVelocity({});
    SetAngularVelocity({});
}

}  // namespace hh
