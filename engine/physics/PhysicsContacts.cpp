// Contacts and events: after each step the touching pairs are read from Bullet's manifolds and compared with
// the last step's, giving enter, stay and exit events; those, and the exits queued when a collider leaves the
// world, are delivered to the components of both sides.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

using physics_detail::EventKind;
using physics_detail::RawPoint;

namespace {

// Solid shapes closer than this count as touching; Bullet keeps contact points up to its breaking distance
// (0.02 m), and a resting body hovers within it, so this keeps resting contacts from flickering.
constexpr float kTouchDistance = 0.02f;

struct Touch {
    physics_detail::PairRecord pair;
    std::vector<RawPoint> points;
    Vec3 impulseOnA;
};

Vec3 VelocityOf(const ColliderState* c) {
    return c->body ? c->body->preStepVelocity : Vec3{};
}

// Calls the hook on every component of the collider's object and, for a child collider, of its body's
// object. Objects switched off by an earlier handler hear nothing more.
template <class Fn>
void SendTo(Runtime& rt, Collider& self, const char* hook, Fn&& call) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (ColliderState* s = self.worldState(); s && s->body && &s->body->owner->gameObject() != targets[0])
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

Collision MakeCollision(Collider& self, Collider& other, const physics_detail::Event& e, bool sideA) {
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

int CompoundRevision(const btCollisionShape* s) {
    return s->isCompound() ? static_cast<const btCompoundShape*>(s)->getUpdateRevision() : 0;
}

float Reach(const btTransform& t) {
    const btVector3 a = t.getOrigin().absolute();
    return a[a.maxAxis()];
}

// Whether two relative poses are the same but for the rounding of world poses `reach` metres from the
// origin.
bool SameRelativePose(const btTransform& a, const btTransform& b, float reach) {
    const float slack = physics_detail::kPoseEpsilon * std::max(1.0f, reach);
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(a.getOrigin()[i] - b.getOrigin()[i]) > slack) return false;
        for (int j = 0; j < 3; ++j)
            if (std::fabs(a.getBasis()[i][j] - b.getBasis()[i][j]) > physics_detail::kPoseEpsilon)
                return false;
    }
    return true;
}

}  // namespace

// ==================================================================================== trigger pairs

void PhysicsWorld::Impl::TriggerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                             const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    Impl& impl = *static_cast<Dispatcher&>(dispatcher).impl;
    const bool memorable = (!o0->hasContactResponse() || !o1->hasContactResponse()) &&
                           info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE &&
                           dispatcher.needsCollision(o0, o1);
    const btTransform& w0 = o0->getWorldTransform();
    const btTransform& w1 = o1->getWorldTransform();
    const btTransform relative = w0.inverseTimes(w1);
    const btCollisionShape* s0 = o0->getCollisionShape();
    const btCollisionShape* s1 = o1->getCollisionShape();
    if (memorable && pair.m_algorithm) {
        auto found = impl.triggerMemos.find(pair.m_algorithm);
        if (found != impl.triggerMemos.end()) {
            TriggerMemo& m = found->second;
            if (m.o0 == o0 && m.o1 == o1 && m.s0 == s0 && m.s1 == s1 && m.revision0 == CompoundRevision(s0) &&
                m.revision1 == CompoundRevision(s1) &&
                SameRelativePose(m.relative, relative, std::max(Reach(w0), Reach(w1)))) {
                m.step = impl.steps;
                return;
            }
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (!memorable || !pair.m_algorithm) return;
    impl.triggerMemos[pair.m_algorithm] =
        TriggerMemo{o0, o1, s0, s1, CompoundRevision(s0), CompoundRevision(s1), relative, impl.steps};
}

void PhysicsWorld::Impl::ForgetStaleTriggerMemos() {
    std::erase_if(triggerMemos, [&](const auto& entry) { return entry.second.step != steps; });
}

// ==================================================================================== contacts

void PhysicsWorld::Impl::EndContactsOf(const ColliderState* c) {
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
}

void PhysicsWorld::Impl::GatherContacts() {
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

// ==================================================================================== delivery

void PhysicsWorld::Impl::DeliverSide(Runtime& rt, const Event& e, bool sideA) {
    Collider* self = sideA ? e.a.get() : e.b.get();
    Collider* other = sideA ? e.b.get() : e.a.get();
    if (!self || !other) return;                             // one of them was removed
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

void PhysicsWorld::Impl::Deliver(Runtime& rt) {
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

}  // namespace hh
