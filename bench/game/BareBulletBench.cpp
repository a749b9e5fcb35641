// How far the game's frame is from the cost of the physics it asks for: the frame of Level15 driven by the
// autopilot, against bare Bullet stepping the same world. A first run of the level records, at each Bullet
// step, what the game hands Bullet (every collision object with its shape, flags, pose and whether it
// sleeps, the bodies' velocities and applied forces, the vehicle's wheel inputs, objects coming and going)
// and every ray game code casts through Bullet. A bare btDiscreteDynamicsWorld built from copies of those
// shapes then replays it: the same objects in the same order, the same pairs (a filter with the game's
// pairing rules), poses, sleep and inputs set as recorded before each step, the same steps, the same rays
// (triggers and the ignored layer skipped, as the game's are), a raycast vehicle on the chassis, and
// Bullet's near phase through the same dispatcher as the game's, which answers a trigger pair that kept its
// shapes and relative pose from what it found before (so both sides skip the same searches; the trigger
// counters show it). A second run of the level, identical to the first, is the game's side. The two sides
// alternate a few times; the counters are the medians.
//
// Instructions rather than wall time (a busy machine):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedGameFrames*'
//            --toggle-collect='*TimedBareFrames*' bench_game_BareBulletBench
// and compare the two functions' inclusive counts.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "LevelRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerMemoDispatcher.h"
#include "game/level/Autopilot.h"

namespace hh {
namespace {

using bench::kStep;
using bench::LevelRun;

// Runs a level once with a Recorder attached, then times fresh runs of the level against replays
// of the recording in a BareWorld. The Recorder gives each collision object a slot number, and
// setups, states, removals and shape changes all name objects by slot, so no game pointer reaches
// the replay. Frame 0 of the recording holds the starting world and is applied without stepping;
// the frames after it are timed. Shapes are owned by the Recording, which must therefore outlive
// every BareWorld built on it.
constexpr int kFrames = 600;  // ten seconds of driving
// An odd number, so the median is a measured round and not a choice between two.
constexpr int kRounds = 5;

// ============================================================================================ shapes

// A copy of one of the shapes the game builds, so the bare world owns everything it steps.
struct ShapeStore {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // A triangle mesh shape only points at its triangles, so the data is kept here as long as the
    // shapes.
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;

    // Returns a pointer the store keeps owning, or null for a shape type the switch does not list.
    // Each call makes a new copy, even when two objects share a shape.
    btCollisionShape* Copy(const btCollisionShape* s) {
        std::unique_ptr<btCollisionShape> out;
        switch (s->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: {
                auto* box = static_cast<const btBoxShape*>(s);
                auto copy = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
                // The margin goes first: Bullet's setMargin adjusts the box's inner dimensions to
                // keep the outer size, so setting it after them would change what was copied.
                copy->setMargin(box->getMargin());
                copy->setImplicitShapeDimensions(box->getImplicitShapeDimensions());
                out = std::move(copy);
                break;
            }
            case SPHERE_SHAPE_PROXYTYPE:
                out = std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(s)->getRadius());
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                auto* c = static_cast<const btCapsuleShape*>(s);
                // The constructor takes the full height of the cylinder part, while the getter
                // gives half: a half height of 0.5 becomes 1.
                const float r = c->getRadius(), h = 2.0f * c->getHalfHeight();
                if (c->getUpAxis() == 0)
                    out = std::make_unique<btCapsuleShapeX>(r, h);
                else if (c->getUpAxis() == 2)
                    out = std::make_unique<btCapsuleShapeZ>(r, h);
                else
                    out = std::make_unique<btCapsuleShape>(r, h);
                break;
            }
            case CONVEX_HULL_SHAPE_PROXYTYPE: {
                auto* hull = static_cast<const btConvexHullShape*>(s);
                auto copy = std::make_unique<btConvexHullShape>();
                // Unscaled points, because the scaling is applied to the finished copy below. The
                // false puts off the bounds until all the points are in.
                for (int i = 0; i < hull->getNumPoints(); ++i)
                    copy->addPoint(hull->getUnscaledPoints()[i], false);
                copy->setMargin(hull->getMargin());  // before the bounds are cached, as the game's
                copy->recalcLocalAabb();
                out = std::move(copy);
                break;
            }
            case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
                auto* mesh = static_cast<const btBvhTriangleMeshShape*>(s);
                // 32-bit indices and three-component vertices. Triangles are added without looking
                // for duplicate vertices.
                auto data = std::make_unique<btTriangleMesh>(true, false);
                struct Copier : btInternalTriangleIndexCallback {
                    btTriangleMesh* into;
                    void internalProcessTriangleIndex(btVector3* t, int, int) override {
                        into->addTriangle(t[0], t[1], t[2], false);
                    }
                } copier;
                copier.into = data.get();
                // A box wide enough to take in the whole mesh, so that all its triangles reach the
                // copier.
                const btVector3 big(1e9f, 1e9f, 1e9f);
                mesh->getMeshInterface()->InternalProcessAllTriangles(&copier, -big, big);
                out = std::make_unique<btBvhTriangleMeshShape>(data.get(), true);
                // Moving the unique_ptr leaves the mesh at the same address, so the pointer the
                // shape was given stays good.
                meshes.push_back(std::move(data));
                break;
            }
            case COMPOUND_SHAPE_PROXYTYPE: {
                auto* compound = static_cast<const btCompoundShape*>(s);
                auto copy = std::make_unique<btCompoundShape>(true, compound->getNumChildShapes());
                // Children are copied by the same function and land in the store before their
                // parent, which refers to them by plain pointer.
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    copy->addChildShape(compound->getChildTransform(i), Copy(compound->getChildShape(i)));
                out = std::move(copy);
                break;
            }
            default:
                return nullptr;
        }
        out->setLocalScaling(s->getLocalScaling());
        shapes.push_back(std::move(out));
        return shapes.back().get();
    }
};

// ============================================================================================ what the game
// hands Bullet

// How an object takes part in pairing and rays, as the game's filter sees it.
struct Kind {
    Motion motion = Motion::Static;
    bool trigger = false;
    // 0 means no body. The pairing filter treats only equal, non-zero ids as belonging together.
    uint64_t treeId = 0;
    int layer = 0;
};

// The user index tells which state struct the user pointer leads to. A collider takes its motion
// and tree from its body, or counts as static with tree 0 when it has none. An object with neither
// mark keeps the defaults: static, solid, layer 0.
Kind KindOf(const btCollisionObject* o) {
    Kind k;
    if (o->getUserIndex() == static_cast<int>(OwnerKind::Body)) {
        auto* b = static_cast<const BodyState*>(o->getUserPointer());
        k.motion = b->motion;
        k.treeId = b->treeId;
        k.layer = b->owner->gameObject().layer;
    } else if (o->getUserIndex() == static_cast<int>(OwnerKind::Collider)) {
        auto* c = static_cast<const ColliderState*>(o->getUserPointer());
        k.trigger = c->trigger;
        k.motion = c->body ? c->body->motion : Motion::Static;
        k.treeId = c->body ? c->body->treeId : 0;
        k.layer = c->owner->gameObject().layer;
    }
    return k;
}

// What is set once, when an object joins the world. Values that change from step to step go in
// ObjectState.
struct ObjectSetup {
    int slot = 0;  // the object's number in the recording
    Kind kind;
    btCollisionShape* shape = nullptr;  // a copy
    // Chooses between a btRigidBody and a plain collision object in the replay.
    bool body = false;
    int flags = 0, activation = 0, group = 0, mask = 0;
    float friction = 0.5f, restitution = 0.0f, rollingFriction = 0.0f;
    // Bodies.
    float mass = 0.0f, linearDamping = 0.0f, angularDamping = 0.0f, ccdThreshold = 0.0f, ccdRadius = 0.0f;
    btVector3 inertia{0, 0, 0}, gravity{0, 0, 0}, linearFactor{1, 1, 1}, angularFactor{1, 1, 1};
    int bodyFlags = 0;
    btTransform pose;  // where it joins
};

struct ObjectState {
    int slot = 0;
    btTransform pose, interpolated;
    btVector3 linear{0, 0, 0}, angular{0, 0, 0}, force{0, 0, 0}, torque{0, 0, 0};
    int flags = 0, activation = 0;
};

struct WheelInput {
    float engine = 0, brake = 0, steering = 0;
};

// The changes since the previous step, not the whole world. Applied in a fixed order: removals,
// additions, new shapes, states, wheel inputs.
struct StepRecord {
    float dt = 0.02f;
    int pairs = 0, manifolds = 0;  // as the game's world had them before the step, to compare
    std::vector<ObjectSetup> added;
    std::vector<int> removed;
    std::vector<std::pair<int, btCollisionShape*>> reshaped;
    std::vector<ObjectState> states;  // objects that move, and statics whose pose changed
    std::vector<WheelInput> wheels;
};

// A frame can hold no step, one or several. Rays are kept apart from the steps, so the replay
// casts them after all of the frame's steps.
struct FrameRecord {
    std::vector<StepRecord> steps;
    std::vector<std::pair<btVector3, btVector3>> rays;
};

struct VehicleSetup {
    // -1 until a vehicle whose chassis is in the world has been seen. The setup is taken once; the
    // driving inputs come with each step.
    int chassisSlot = -1;
    int right = 0, up = 1, forward = 2;
    std::vector<btWheelInfo> wheels;
};

struct Recording {
    ShapeStore store;
    std::vector<FrameRecord> frames;
    VehicleSetup vehicle;
};

// Records each step through the world's taps.
class Recorder {
  public:
    explicit Recorder(Recording& out) : out_(out) {}

    // Must come before the frame runs, since both taps write into the last frame in the list.
    void BeginFrame() { out_.frames.emplace_back(); }

    // Compares the world's objects with those known from the step before and records the
    // differences. It has to run before Bullet steps, while the poses, velocities and forces are
    // still the step's input.
    void BeforeStep(btDiscreteDynamicsWorld& world, const std::vector<btActionInterface*>& actions,
                    float dt) {
        FrameRecord& frame = out_.frames.back();
        StepRecord& step = frame.steps.emplace_back();
        step.dt = dt;
        step.pairs = world.getPairCache()->getNumOverlappingPairs();
        step.manifolds = world.getDispatcher()->getNumManifolds();
        std::map<const btCollisionObject*, bool> present;
        const btCollisionObjectArray& objects = world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            // Marks what is in the world now; known objects left unmarked are reported as removed
            // further down.
            present[o] = true;
            auto it = known_.find(o);
            if (it == known_.end()) {
                // A new object also gets a state in this same step, because its remembered flags
                // and activation start at -1 and so differ from the real ones.
                it = known_.emplace(o, Known{next_++, o->getCollisionShape(), o->getWorldTransform()}).first;
                step.added.push_back(Setup(o, it->second.slot));
            } else if (it->second.shape != o->getCollisionShape()) {
                it->second.shape = o->getCollisionShape();
                step.reshaped.emplace_back(it->second.slot, out_.store.Copy(o->getCollisionShape()));
            }
            Known& k = it->second;
            // Dynamic and kinematic objects are written at every step, even when still. Static
            // ones are written only after a change, which keeps the recording and the replay's own
            // work small.
            const bool moves = !o->isStaticObject();
            // An exact comparison without tolerance, so the smallest move of a static object is
            // replayed too.
            const bool moved = !(o->getWorldTransform().getOrigin() == k.pose.getOrigin() &&
                                 o->getWorldTransform().getBasis() == k.pose.getBasis());
            if (moves || moved || o->getCollisionFlags() != k.flags ||
                o->getActivationState() != k.activation) {
                ObjectState s;
                s.slot = k.slot;
                s.pose = o->getWorldTransform();
                s.interpolated = o->getInterpolationWorldTransform();
                s.flags = o->getCollisionFlags();
                s.activation = o->getActivationState();
                // Upcast gives null for anything but a rigid body; velocities and forces then stay
                // zero.
                if (const btRigidBody* b = btRigidBody::upcast(o)) {
                    s.linear = b->getLinearVelocity();
                    s.angular = b->getAngularVelocity();
                    s.force = b->getTotalForce();
                    s.torque = b->getTotalTorque();
                }
                step.states.push_back(s);
                k.pose = o->getWorldTransform();
                k.flags = o->getCollisionFlags();
                k.activation = o->getActivationState();
            }
        }
        for (auto it = known_.begin(); it != known_.end();) {
            if (present.count(it->first)) {
                ++it;
                continue;
            }
            step.removed.push_back(it->second.slot);
            // Slots are not reused: an object that leaves and comes back counts as new and gets
            // the next number.
            it = known_.erase(it);
        }
        for (btActionInterface* a : actions) {
            auto* vehicle = dynamic_cast<btRaycastVehicle*>(a);
            if (!vehicle) continue;
            if (out_.vehicle.chassisSlot < 0) {
                auto it = known_.find(vehicle->getRigidBody());
                // Without a known chassis there is no slot to name it by, so the vehicle waits for
                // a later step.
                if (it == known_.end()) continue;
                out_.vehicle.chassisSlot = it->second.slot;
                out_.vehicle.right = vehicle->getRightAxis();
                out_.vehicle.up = vehicle->getUpAxis();
                out_.vehicle.forward = vehicle->getForwardAxis();
                for (int w = 0; w < vehicle->getNumWheels(); ++w)
                    out_.vehicle.wheels.push_back(vehicle->getWheelInfo(w));
            }
            // Inputs are stored in wheel order and matched by index in the replay.
            for (int w = 0; w < vehicle->getNumWheels(); ++w) {
                const btWheelInfo& info = vehicle->getWheelInfo(w);
                step.wheels.push_back({info.m_engineForce, info.m_brake, info.m_steering});
            }
            break;  // one vehicle: the player's truck
        }
    }

    void Ray(Vec3 from, Vec3 to) { out_.frames.back().rays.emplace_back(ToBt(from), ToBt(to)); }

  private:
    // An object's slot and what was last recorded of it, the base for the next step's comparison.
    struct Known {
        int slot;
        const btCollisionShape* shape;
        btTransform pose;
        int flags = -1;
        int activation = -1;
    };

    ObjectSetup Setup(const btCollisionObject* o, int slot) {
        ObjectSetup s;
        s.slot = slot;
        s.kind = KindOf(o);
        s.shape = out_.store.Copy(o->getCollisionShape());
        s.flags = o->getCollisionFlags();
        s.activation = o->getActivationState();
        // The handle exists because the object was taken from the world's own list.
        s.group = o->getBroadphaseHandle()->m_collisionFilterGroup;
        s.mask = o->getBroadphaseHandle()->m_collisionFilterMask;
        s.friction = o->getFriction();
        s.restitution = o->getRestitution();
        s.rollingFriction = o->getRollingFriction();
        s.pose = o->getWorldTransform();
        if (const btRigidBody* b = btRigidBody::upcast(o)) {
            s.body = true;
            // Bullet keeps the inverse mass, with 0 for bodies that forces do not move: 0.0005
            // gives back 2,000, and 0 stays 0.
            s.mass = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
            s.inertia = b->getLocalInertia();
            s.linearDamping = b->getLinearDamping();
            s.angularDamping = b->getAngularDamping();
            s.gravity = b->getGravity();
            s.bodyFlags = b->getFlags();
            s.linearFactor = b->getLinearFactor();
            s.angularFactor = b->getAngularFactor();
            s.ccdThreshold = b->getCcdMotionThreshold();
            s.ccdRadius = b->getCcdSweptSphereRadius();
        }
        return s;
    }

    Recording& out_;
    std::map<const btCollisionObject*, Known> known_;
    int next_ = 0;
};

// ============================================================================================ bare Bullet

// The same world on Bullet alone.
class BareWorld {
  public:
    explicit BareWorld(const Recording& r) : recording_(r) {
        filter_.world = this;
        // Installed before any object joins, because pairs are tested as objects enter the
        // broadphase.
        broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
        // Bullet then skips the bounds of inactive objects in its step, so Apply refreshes those
        // of moved statics itself.
        world_.setForceUpdateAllAabbs(false);
        // The game's broadphase reaches ahead of moving objects (PhysicsWorld); the same setting here keeps
        // the two worlds' broadphase work alike.
        broadphase_.setVelocityPrediction(2.0f);
    }
    // The objects are destroyed before the world, being declared after it, so they and the vehicle
    // must leave it first or it would hold dangling pointers.
    ~BareWorld() {
        if (vehicle_) world_.removeAction(vehicle_.get());
        for (auto& o : objects_)
            if (o.object) Remove(o);
    }

    // One frame of the recording: its steps, then its rays.
    void Frame(const FrameRecord& f) {
        for (const StepRecord& s : f.steps) Step(s);
        for (const auto& [from, to] : f.rays) {
            RayCallback cb(from, to, this);
            world_.rayTest(from, to, cb);
            // Adds 1 for a hit, 0 for a miss.
            hits_ += cb.hasHit();
        }
    }
    // Applies a step's changes without stepping (the state a replay starts from).
    void Prepare(const StepRecord& s) { Apply(s); }
    int64_t hits() const { return hits_; }
    const TriggerMemoDispatcher& dispatcher() const { return dispatcher_; }

  private:
    // A removed object keeps its place and its memory until the BareWorld goes; only inWorld
    // changes.
    struct Object {
        std::unique_ptr<btCollisionObject> object;
        Kind kind;
        bool inWorld = false;
    };

    // With a filter callback set, Bullet asks it in place of its own group and mask test when
    // making pairs.
    struct Filter : btOverlapFilterCallback {
        BareWorld* world = nullptr;
        // The game's pairing rules, on the recorded kinds.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const Kind &a = world->KindAt(p0), &b = world->KindAt(p1);
            // Parts of one body's tree do not pair with each other.
            if (a.treeId != 0 && a.treeId == b.treeId) return false;
            // Without a dynamic side, a pair needs a trigger and something that moves: a kinematic
            // car and a static signal trigger pair up, two kinematic cars or a static trigger and
            // a wall do not.
            if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic) {
                if (!a.trigger && !b.trigger) return false;
                if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
            }
            return true;
        }
    };

    struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
        RayCallback(const btVector3& from, const btVector3& to, const BareWorld* w)
            : ClosestRayResultCallback(from, to), world(w) {}
        const BareWorld* world;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Kind& k = world->KindAt(proxy);
            return !k.trigger && k.layer != Physics::kIgnoreRaycastLayer &&
                   ClosestRayResultCallback::needsCollision(proxy);
        }
    };

    // The wheels see what the game's wheels see: solid objects other than the chassis.
    struct WheelCaster : btVehicleRaycaster {
        BareWorld* world = nullptr;
        const btCollisionObject* chassis = nullptr;
        // A null result tells Bullet's vehicle that the wheel touches nothing. On a hit, the
        // distance is a fraction of the ray, from 0 at its start to 1 at its end.
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
            struct Callback : RayCallback {
                using RayCallback::RayCallback;
                const btCollisionObject* skip = nullptr;
                bool needsCollision(btBroadphaseProxy* proxy) const override {
                    // Without the skip, a wheel's ray could hit the truck's own chassis.
                    return proxy->m_clientObject != skip && RayCallback::needsCollision(proxy);
                }
            } cb(from, to, world);
            cb.skip = chassis;
            world->world_.rayTest(from, to, cb);
            if (!cb.hasHit()) return nullptr;
            result.m_hitPointInWorld = cb.m_hitPointWorld;
            result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
            result.m_distFraction = cb.m_closestHitFraction;
            return const_cast<btCollisionObject*>(cb.m_collisionObject);
        }
    };

    // In this world the user index holds the slot, not the owner kind it holds in the game's
    // world.
    const Kind& KindAt(btBroadphaseProxy* p) const {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return objects_[static_cast<size_t>(o->getUserIndex())].kind;
    }

    void Add(const ObjectSetup& s) {
        // Grows the list before the reference below is taken, since a resize can move the
        // elements.
        if (objects_.size() <= static_cast<size_t>(s.slot)) objects_.resize(static_cast<size_t>(s.slot) + 1);
        Object& o = objects_[static_cast<size_t>(s.slot)];
        o.kind = s.kind;
        if (s.body) {
            // No motion state, so the pose is set directly on the object further down.
            btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, s.shape, s.inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setDamping(s.linearDamping, s.angularDamping);
            body->setFlags(s.bodyFlags);
            body->setLinearFactor(s.linearFactor);
            body->setAngularFactor(s.angularFactor);
            body->setCcdMotionThreshold(s.ccdThreshold);
            body->setCcdSweptSphereRadius(s.ccdRadius);
            o.object = std::move(body);
        } else {
            o.object = std::make_unique<btCollisionObject>();
            o.object->setCollisionShape(s.shape);
        }
        btCollisionObject& c = *o.object;
        c.setWorldTransform(s.pose);
        c.setInterpolationWorldTransform(s.pose);
        // The slot and the kind must be in place before the object joins, because joining already
        // runs the filter, which looks both up through KindAt.
        c.setUserIndex(s.slot);
        c.setCollisionFlags(s.flags);
        c.setFriction(s.friction);
        c.setRestitution(s.restitution);
        c.setRollingFriction(s.rollingFriction);
        if (auto* body = btRigidBody::upcast(&c)) {
            world_.addRigidBody(body, s.group, s.mask);
            body->setGravity(s.gravity);  // after joining, which sets the world's
        } else {
            world_.addCollisionObject(&c, s.group, s.mask);
        }
        // After joining, since Bullet puts a static body to sleep as it is added.
        c.forceActivationState(s.activation);
        o.inWorld = true;
    }

    // Takes the object out of the world without destroying it. The inWorld test makes a second
    // call do nothing, so the destructor can go through all the slots.
    void Remove(Object& o) {
        if (!o.inWorld) return;
        if (auto* body = btRigidBody::upcast(o.object.get()))
            world_.removeRigidBody(body);
        else
            world_.removeCollisionObject(o.object.get());
        o.inWorld = false;
    }

    // Additions come before states, because a new object has its first state in the same record.
    void Apply(const StepRecord& s) {
        for (int slot : s.removed) Remove(objects_[static_cast<size_t>(slot)]);
        for (const ObjectSetup& a : s.added) Add(a);
        for (const auto& [slot, shape] : s.reshaped) {
            Object& o = objects_[static_cast<size_t>(slot)];
            const bool wasIn = o.inWorld;
            // The shape is changed while the object is out of the world, so that joining again
            // gives it fresh bounds and pairs.
            Remove(o);
            o.object->setCollisionShape(shape);
            if (wasIn) {
                if (auto* body = btRigidBody::upcast(o.object.get()))
                    world_.addRigidBody(body);
                else
                    world_.addCollisionObject(o.object.get());
                o.inWorld = true;
            }
        }
        for (const ObjectState& st : s.states) {
            btCollisionObject& c = *objects_[static_cast<size_t>(st.slot)].object;
            if (c.getCollisionFlags() != st.flags) c.setCollisionFlags(st.flags);
            // Forced, because Bullet's plain setter refuses to leave the states that disable
            // sleeping or simulation.
            if (c.getActivationState() != st.activation) c.forceActivationState(st.activation);
            // Poses and velocities are put back to the recorded ones before each step, so small
            // differences in the replay's results do not add up.
            c.setWorldTransform(st.pose);
            c.setInterpolationWorldTransform(st.interpolated);
            if (auto* body = btRigidBody::upcast(&c); body && !body->isStaticOrKinematicObject()) {
                body->setLinearVelocity(st.linear);
                body->setAngularVelocity(st.angular);
                // Forces accumulate in Bullet, so the old ones are cleared before the recorded
                // totals go in.
                body->clearForces();
                body->applyCentralForce(st.force);
                body->applyTorque(st.torque);
            } else if (c.isStaticObject()) {
                world_.updateSingleAabb(&c);
            }
        }
        // After the objects, because the vehicle needs its chassis to exist.
        EnsureVehicle();
        if (vehicle_)
            for (int w = 0; w < vehicle_->getNumWheels() && w < static_cast<int>(s.wheels.size()); ++w) {
                btWheelInfo& info = vehicle_->getWheelInfo(w);
                info.m_engineForce = s.wheels[static_cast<size_t>(w)].engine;
                info.m_brake = s.wheels[static_cast<size_t>(w)].brake;
                info.m_steering = s.wheels[static_cast<size_t>(w)].steering;
            }
    }

    void Step(const StepRecord& s) {
        Apply(s);
        // Counted before stepping, as the Recorder counts the game's, so the two can be compared.
        pairs_ += broadphase_.getOverlappingPairCache()->getNumOverlappingPairs();
        manifolds_ += dispatcher_.getNumManifolds();
        // With 0 substeps Bullet takes one step of exactly dt, with no leftover time carried over
        // and no interpolation.
        world_.stepSimulation(s.dt, 0, s.dt);
        dispatcher_.EndStep();
    }

  public:
    // Sums over the replayed steps; Prepare does not add to them.
    int64_t pairs_ = 0, manifolds_ = 0;

  private:
    // Builds the vehicle at the first record in which the chassis slot exists and does nothing
    // after that.
    void EnsureVehicle() {
        const VehicleSetup& v = recording_.vehicle;
        if (vehicle_ || v.chassisSlot < 0 || objects_.size() <= static_cast<size_t>(v.chassisSlot)) return;
        auto* chassis = btRigidBody::upcast(objects_[static_cast<size_t>(v.chassisSlot)].object.get());
        if (!chassis) return;
        caster_.world = this;
        caster_.chassis = chassis;
        vehicle_ = std::make_unique<btRaycastVehicle>(btRaycastVehicle::btVehicleTuning(), chassis, &caster_);
        vehicle_->setCoordinateSystem(v.right, v.up, v.forward);
        for (const btWheelInfo& w : v.wheels) {
            // addWheel takes these values only through a tuning struct, so one is refilled from
            // each recorded wheel.
            btRaycastVehicle::btVehicleTuning tuning;
            tuning.m_suspensionStiffness = w.m_suspensionStiffness;
            tuning.m_suspensionCompression = w.m_wheelsDampingCompression;
            tuning.m_suspensionDamping = w.m_wheelsDampingRelaxation;
            tuning.m_maxSuspensionTravelCm = w.m_maxSuspensionTravelCm;
            tuning.m_frictionSlip = w.m_frictionSlip;
            tuning.m_maxSuspensionForce = w.m_maxSuspensionForce;
            btWheelInfo& added =
                vehicle_->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS, w.m_wheelAxleCS,
                                   w.m_suspensionRestLength1, w.m_wheelsRadius, tuning, w.m_bIsFrontWheel);
            // Not among addWheel's arguments, so it is set on the finished wheel.
            added.m_rollInfluence = w.m_rollInfluence;
        }
        // As an action, the vehicle is updated by the world inside each step.
        world_.addAction(vehicle_.get());
    }

    const Recording& recording_;
    // The order of these members matters: the world uses the four before it, so they are built
    // earlier and destroyed later.
    btDefaultCollisionConfiguration config_;
    TriggerMemoDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    Filter filter_;
    WheelCaster caster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<Object> objects_;
    int64_t hits_ = 0;
};

// ============================================================================================ the runs

[[gnu::noinline]] void TimedGameFrames(Runtime& rt, int frames) {
    for (int i = 0; i < frames; ++i) rt.Frame(kStep);
}

// Starts at 1, since frame 0 was applied before the clock started. Not inlined, so that a profiler
// can find the function by name.
[[gnu::noinline]] void TimedBareFrames(BareWorld& bare, const Recording& r) {
    for (size_t i = 1; i < r.frames.size(); ++i) bare.Frame(r.frames[i]);
}

// Sorts its own copy and takes the middle value, with five rounds the third. The list must not be
// empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_GameFrameAgainstBareBullet(benchmark::State& state) {
    Log::SetEcho(false);
    using Clock = std::chrono::steady_clock;
    // The recording: frame 0 holds the world as it stands when recording starts.
    Recording recording;
    int warmFrames = 0;
    {
        // The block ends this level before the timed ones start, so two levels never run side by
        // side.
        LevelRun level;
        if (!level.Start(0)) {
            state.SkipWithError("Level15 did not load");
            return;
        }
        Recorder recorder(recording);
        PhysicsWorld::Taps taps;
        // The taps refer to the local recorder, so they are cleared below before it goes out of
        // scope.
        taps.beforeStep = [&](btDiscreteDynamicsWorld& w, const std::vector<btActionInterface*>& a,
                              float dt) { recorder.BeforeStep(w, a, dt); };
        taps.ray = [&](Vec3 from, Vec3 to) { recorder.Ray(from, to); };
        PhysicsWorld::Of(*level.rt).SetTaps(taps);
        // Frame 0 runs until the first step has shown the world; then the frames replayed.
        recorder.BeginFrame();
        // A frame may pass without a physics step. The count of frames taken is kept so that each
        // timed run can skip the same number and start from the same point.
        while (recording.frames[0].steps.empty()) {
            level.rt->Frame(kStep);
            ++warmFrames;
        }
        for (int i = 0; i < kFrames; ++i) {
            recorder.BeginFrame();
            level.rt->Frame(kStep);
        }
        PhysicsWorld::Of(*level.rt).SetTaps({});
        // Set through a static call and not through the level, so it is switched off before the
        // next run.
        Autopilot::Engage(false);
    }
    size_t steps = 0, rays = 0;
    int64_t gamePairs = 0, gameManifolds = 0;
    // Frame 0 is left out, as it is from the timing.
    for (size_t i = 1; i < recording.frames.size(); ++i) {
        steps += recording.frames[i].steps.size();
        rays += recording.frames[i].rays.size();
        for (const StepRecord& s : recording.frames[i].steps) {
            gamePairs += s.pairs;
            gameManifolds += s.manifolds;
        }
    }
    int64_t barePairs = 0, bareManifolds = 0;

    std::vector<double> game, bare;
    int64_t bareHits = 0;
    // Trigger pairs searched and answered from memory over the timed frames, each side.
    int64_t gameSearched = 0, gameRemembered = 0, bareSearched = 0, bareRemembered = 0;
    int64_t gameSteps = 0;  // the steps of the game's timed frames (the replay takes the recording's)
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            {
                LevelRun level;
                level.Start(0);
                for (int i = 0; i < warmFrames; ++i) level.rt->Frame(kStep);  // the recording's frame 0
                // Null if the game's world uses another dispatcher; its trigger counters then stay
                // 0.
                const auto* memo = dynamic_cast<const TriggerMemoDispatcher*>(
                    PhysicsWorld::Of(*level.rt).bulletWorld()->getDispatcher());
                // The dispatcher's counts are running totals, so the values at the start are
                // subtracted to leave the timed frames alone.
                const int64_t searched0 = memo ? memo->searched() : 0;
                const int64_t remembered0 = memo ? memo->remembered() : 0;
                const int64_t steps0 = PhysicsWorld::Of(*level.rt).StepCount();
                const auto t0 = Clock::now();
                TimedGameFrames(*level.rt, kFrames);
                gameSteps = PhysicsWorld::Of(*level.rt).StepCount() - steps0;
                game.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / kFrames);
                if (memo) {
                    gameSearched = memo->searched() - searched0;
                    gameRemembered = memo->remembered() - remembered0;
                }
                Autopilot::Engage(false);
            }
            {
                // Each round replays into a new world, built before the clock starts.
                BareWorld world(recording);
                for (const StepRecord& s : recording.frames[0].steps) world.Prepare(s);
                const int64_t searched0 = world.dispatcher().searched();
                const int64_t remembered0 = world.dispatcher().remembered();
                const auto t0 = Clock::now();
                TimedBareFrames(world, recording);
                bare.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / kFrames);
                // Assigned, not added up: the rounds replay the same recording, and the last one's
                // figures are reported.
                bareHits = world.hits();
                barePairs = world.pairs_;
                bareManifolds = world.manifolds_;
                bareSearched = world.dispatcher().searched() - searched0;
                bareRemembered = world.dispatcher().remembered() - remembered0;
            }
        }
    }
    // Also a static setting, put back to 1 whatever the level left it at.
    Time::SetTimeScale(1.0f);
    const double g = Median(game), b = Median(bare);
    state.counters["game_us"] = g * 1e6;
    state.counters["bullet_us"] = b * 1e6;
    state.counters["ratio"] = b > 0 ? g / b : 0.0;
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["steps_game"] = static_cast<double>(gameSteps);
    state.counters["rays"] = static_cast<double>(rays);
    state.counters["ray_hits"] = static_cast<double>(bareHits);
    // Averages per recorded step. Close figures for the game and the replay show that both did the
    // same amount of pairing.
    state.counters["pairs_game"] = static_cast<double>(gamePairs) / static_cast<double>(steps);
    state.counters["pairs_bare"] = static_cast<double>(barePairs) / static_cast<double>(steps);
    state.counters["manifolds_game"] = static_cast<double>(gameManifolds) / static_cast<double>(steps);
    state.counters["manifolds_bare"] = static_cast<double>(bareManifolds) / static_cast<double>(steps);
    // The game's counts are also divided by the recording's steps, so they compare fairly only
    // when steps_game equals steps.
    const auto perStep = [&](int64_t n) { return static_cast<double>(n) / static_cast<double>(steps); };
    state.counters["trigger_searched_game"] = perStep(gameSearched);
    state.counters["trigger_searched_bare"] = perStep(bareSearched);
    state.counters["trigger_remembered_game"] = perStep(gameRemembered);
    state.counters["trigger_remembered_bare"] = perStep(bareRemembered);
    // At the first recorded step nothing was known yet, so its additions are the whole world.
    state.counters["objects"] = static_cast<double>(
        recording.frames[0].steps.empty() ? 0 : recording.frames[0].steps[0].added.size());
}
// One iteration, because the function repeats its own rounds and takes the medians itself.
BENCHMARK(BM_GameFrameAgainstBareBullet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hh
