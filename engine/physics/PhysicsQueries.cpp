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

bool PhysicsWorld::Impl::Cast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, bool triggers,
                              const BodyState* ignore, RaycastHit* best, std::vector<RaycastHit>* all) {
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

}  // namespace hh
