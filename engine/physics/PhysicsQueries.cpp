// Ray casts. Boxes, standalone or making up a whole body (the road pieces, the cars, the crates), are cut
// exactly here; everything else goes to Bullet's ray test.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

namespace {

constexpr float kMaxRayLength = 1.0e5f;

// Whether the segment passes through the box grown by a centimetre (and a little more far from the origin),
// so that rounding never makes it miss a box the exact test would touch. Both ends beyond one side of the
// grown box is a miss found without dividing (most boxes a look-ahead ray is tested against lie well off
// it).
bool SegmentNearBox(const btVector3& from, const btVector3& to, const btVector3& lo, const btVector3& hi) {
    float enter = 0.0f, exit = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float slack = 0.01f + 1e-5f * std::max(std::fabs(lo[i]), std::fabs(hi[i]));
        const float a = lo[i] - slack, b = hi[i] + slack;
        if ((from[i] < a && to[i] < a) || (from[i] > b && to[i] > b)) return false;
        const float d = to[i] - from[i];
        if (std::fabs(d) < 1e-12f) {
            if (from[i] < a || from[i] > b) return false;
            continue;
        }
        float t0 = (a - from[i]) / d, t1 = (b - from[i]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    return true;
}

bool SegmentNearObject(const btVector3& from, const btVector3& to, const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    return SegmentNearBox(from, to, lo, hi);
}

// The static solid colliders whose boxes overlap a zone, each handed to `add`.
template <class Add>
struct ZoneCollector : btBroadphaseAabbCallback {
    explicit ZoneCollector(Add a) : add(a) {}
    Add add;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != static_cast<int>(OwnerKind::Collider)) return true;
        auto* c = static_cast<const ColliderState*>(o->getUserPointer());
        if (c->body || c->trigger) return true;  // moving, or not seen by these rays
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        add(RayProbe::Box{FromBt(lo), FromBt(hi)});
        return true;
    }
};

}  // namespace

// Collects the hits of one ray: the nearest, or every one when `all` is set.
struct PhysicsWorld::Impl::RayCollector : btCollisionWorld::RayResultCallback {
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

    bool SeesAny(const BodyState& b) const {
        return std::any_of(b.solids.begin(), b.solids.end(),
                           [&](const ColliderState* c) { return Accept(c); });
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* self = const_cast<RayCollector*>(this);
        if (o->getUserIndex() == static_cast<int>(OwnerKind::Body)) {
            auto* b = static_cast<const BodyState*>(o->getUserPointer());
            if (b == ignore) return false;
            // A body none of whose colliders this ray may hit (a traffic car's dented shell on the layer the
            // look-ahead rays ignore) is passed by: Bullet would only cut its shapes to throw the hits away.
            if (!SeesAny(*b)) return false;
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
            self->CutBox(o, static_cast<const btBoxShape*>(o->getCollisionShape()), o->getWorldTransform(),
                         c);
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
    void CutBox(const btCollisionObject* o, const btBoxShape* box, const btTransform& w,
                const ColliderState* c) {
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
        btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Take(o, c, r.m_hitFraction, FromBt(n).Normalized());
        return m_closestHitFraction;
    }
};

// The moving solids a probe's ray may meet, among those whose bounds overlap the segment's box.
struct PhysicsWorld::Impl::MovingNear : btBroadphaseAabbCallback {
    RayCollector sight;
    btVector3 from, to;
    bool hit = false;
    bool process(const btBroadphaseProxy* proxy) override {
        if (hit) return true;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != static_cast<int>(OwnerKind::Body)) return true;
        const auto* body = static_cast<const BodyState*>(o->getUserPointer());
        hit = sight.SeesAny(*body) && SegmentNearObject(from, to, *o);
        return true;
    }
};

// The bodies a ray with `sight`'s layers may hit, listed once a step and again after bodies were built
// (their layers are read then); none while a body's removal or building is pending (its record may be gone)
// or when there are too many to be worth looking at one by one.
const std::vector<const BodyState*>* PhysicsWorld::Impl::RayBodies(const RayCollector& sight) {
    constexpr size_t kLimit = 32;
    if (structureDirty) return nullptr;
    if (rayBodiesStep != steps || rayBodiesResolve != resolves) {
        // Solids join a body only when bodies are built (a trigger rides along and is never a solid), so a
        // body without solids then has none until the next build; one whose solids left since keeps fewer
        // than were listed, and is looked at the long way.
        if (rayCandidatesResolve != resolves) {
            rayCandidatesResolve = resolves;
            rayCandidates.clear();
            rayCandidateLayers.clear();
            for (const auto& body : bodies) {
                if (body->solids.empty()) continue;
                const auto first = static_cast<uint32_t>(rayCandidateLayers.size());
                for (const ColliderState* c : body->solids)
                    rayCandidateLayers.push_back(&c->owner->gameObject().layer);
                rayCandidates.push_back({body.get(), first, static_cast<uint32_t>(body->solids.size())});
            }
        }
        rayBodiesStep = steps;
        rayBodiesResolve = resolves;
        rayBodies.clear();
        for (const RayCandidate& k : rayCandidates) {
            bool seen = false;
            if (k.body->solids.size() != k.count) {
                seen = sight.SeesAny(*k.body);
            } else if (k.body != sight.ignore) {
                for (uint32_t i = k.first; i < k.first + k.count && !seen; ++i)
                    seen = (sight.layerMask >> LayerIndex(*rayCandidateLayers[i])) & 1;
            }
            if (!seen) continue;
            rayBodies.push_back(k.body);
            if (rayBodies.size() > kLimit) break;  // too many: the broadphase finds the near ones faster
        }
        rayBodyBounds.assign(rayBodies.size(), RayBodyBounds{});
        rayBodiesAny = false;
    }
    return rayBodies.size() > kLimit ? nullptr : &rayBodies;
}

bool PhysicsWorld::Impl::MayHitSolid(RayProbe& probe, Vec3 from, Vec3 to) {
    // Many restless statics: looking at each on every cast would cost more than Bullet's own test.
    constexpr size_t kRestlessLimit = 32;
    if (restless.size() > kRestlessLimit) return true;
    const Vec3 lo = Vec3::Min(from, to), hi = Vec3::Max(from, to);
    const bool inside = lo.x >= probe.zoneLo_.x && lo.y >= probe.zoneLo_.y && lo.z >= probe.zoneLo_.z &&
                        hi.x <= probe.zoneHi_.x && hi.y <= probe.zoneHi_.y && hi.z <= probe.zoneHi_.z;
    if (!inside || probe.world_ != worldId || probe.epoch_ != staticEpoch) {
        const Vec3 margin = Vec3::One() * RayProbe::kZoneMargin;
        probe.world_ = worldId;
        probe.epoch_ = staticEpoch;
        probe.zoneLo_ = lo - margin;
        probe.zoneHi_ = hi + margin;
        probe.ClearStatics();
        ZoneCollector collect([&probe](const RayProbe::Box& box) { probe.AddStatic(box); });
        broadphase.aabbTest(ToBt(probe.zoneLo_), ToBt(probe.zoneHi_), collect);
    }
    const btVector3 a = ToBt(from), b = ToBt(to);
    for (const RayProbe::Box& box : probe.statics())
        if (SegmentNearBox(a, b, ToBt(box.lo), ToBt(box.hi))) return true;
    for (const ColliderState* c : restless)
        if (SegmentNearObject(a, b, *c->object)) return true;
    // The moving solids: only bodies with a solid on a layer these rays hit (a traffic car's own shell,
    // which its rays start inside, is on one they ignore). Usually they are few (the truck, its trailer, a
    // crate) and are looked at directly; with many, they come from Bullet's broadphase, as for its own ray
    // test.
    MovingNear near;
    near.sight.impl = this;
    near.sight.layerMask = Physics::kDefaultRaycastLayers;
    near.from = a;
    near.to = b;
    if (const std::vector<const BodyState*>* seen = RayBodies(near.sight)) {
        // Their bounds are worked out again only when Bullet's revision of the object (moved by anything,
        // given a new shape) or of its compound changed; a ray far from all of them meets their common box
        // first. Those revisions move only where Bullet's bodies are posed or reshaped, so they are read
        // once for all the rays cast between two such moments (every traffic car's look-ahead in a frame).
        const bool check =
            rayBoundsStep != steps || rayBoundsResolve != resolves || rayBoundsSync != poseSyncs;
        rayBoundsStep = steps;
        rayBoundsResolve = resolves;
        rayBoundsSync = poseSyncs;
        bool changed = false;
        for (size_t i = 0; check && i < seen->size(); ++i) {
            const btRigidBody& o = *(*seen)[i]->body;
            const btCollisionShape* shape = o.getCollisionShape();
            const int shapeRevision = shape && shape->isCompound()
                                          ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision()
                                          : 0;
            RayBodyBounds& k = rayBodyBounds[i];
            const bool inWorld = (*seen)[i]->inWorld && shape;
            if (k.object == o.getUpdateRevisionInternal() && k.shape == shapeRevision && k.inWorld == inWorld)
                continue;
            k.object = o.getUpdateRevisionInternal();
            k.shape = shapeRevision;
            k.inWorld = inWorld;
            if (inWorld) shape->getAabb(o.getWorldTransform(), k.lo, k.hi);
            changed = true;
        }
        if (changed) {
            rayBodiesAny = false;
            for (const RayBodyBounds& k : rayBodyBounds) {
                if (!k.inWorld) continue;
                if (!rayBodiesAny) {
                    rayBodiesLo = k.lo;
                    rayBodiesHi = k.hi;
                    rayBodiesAny = true;
                } else {
                    rayBodiesLo.setMin(k.lo);
                    rayBodiesHi.setMax(k.hi);
                }
            }
        }
        // The common box holds each one, and the test is monotonic in the box: missing it misses them all.
        if (!rayBodiesAny || !SegmentNearBox(a, b, rayBodiesLo, rayBodiesHi)) return false;
        for (const RayBodyBounds& k : rayBodyBounds)
            if (k.inWorld && SegmentNearBox(a, b, k.lo, k.hi)) return true;
        return false;
    }
    float reach = 1.0f;
    for (float v : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}) reach = std::max(reach, std::fabs(v));
    const Vec3 slack = Vec3::One() * (0.02f + 2e-5f * reach);  // beyond SegmentNearBox's own slack
    broadphase.aabbTest(ToBt(lo - slack), ToBt(hi + slack), near);
    return near.hit;
}

bool PhysicsWorld::Impl::ProbeCast(RayProbe& probe, Vec3 origin, Vec3 direction, float maxDistance,
                                   RaycastHit& hit) {
    const Vec3 d = direction.Normalized();
    if (!(maxDistance > 0) || d.SqrMagnitude() == 0.0f) return false;
    if (!MayHitSolid(probe, origin, origin + d * std::min(maxDistance, kMaxRayLength))) return false;
    return Cast(origin, direction, maxDistance, Physics::kDefaultRaycastLayers, false, nullptr, &hit,
                nullptr);
}

bool PhysicsWorld::Impl::Cast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, bool triggers,
                              const BodyState* ignore, RaycastHit* best, std::vector<RaycastHit>* all,
                              bool tapped) {
    if (!(maxDistance > 0)) return false;
    Vec3 d = direction.Normalized();
    if (d.SqrMagnitude() == 0.0f) return false;
    float length = std::min(maxDistance, kMaxRayLength);
    if (tapped && taps.ray) taps.ray(origin, origin + d * length);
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

}  // namespace hh
