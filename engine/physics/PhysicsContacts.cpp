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
using physics_detail::TouchPoint;

namespace {

// Solid shapes closer than this count as touching; Bullet keeps contact points up to its breaking distance
// (0.02 m), and a resting body hovers within it, so this keeps resting contacts from flickering.
constexpr float kTouchDistance = 0.02f;

Vec3 VelocityOf(const ColliderState* c) {
    return c->body ? c->body->preStepVelocity : Vec3{};
}

// The objects that hear a collider's events: its own and, for a child collider, its body's.
struct Targets {
    GameObject* objects[2] = {nullptr, nullptr};
    explicit Targets(Collider& self) {
        objects[0] = &self.gameObject();
        if (ColliderState* s = self.worldState(); s && s->body && &s->body->owner->gameObject() != objects[0])
            objects[1] = &s->body->owner->gameObject();
    }
    // Whether a component of theirs may have the hook (most contacts have nobody listening on one side).
    bool Hear(unsigned hook) const {
        for (GameObject* o : objects)
            if (o && (o->hooks() & hook)) return true;
        return false;
    }
};

// Calls the hook on the components of the collider's objects that have it. Objects switched off by an
// earlier handler hear nothing more.
template <class Fn>
void SendTo(Runtime& rt, const Targets& targets, unsigned hook, const char* name, Fn&& call) {
    for (GameObject* o : targets.objects) {
        if (!o) continue;
        // Held for the calls: a handler may remove components. Most objects have one or two that hear, kept
        // without a heap list.
        constexpr size_t kInline = 4;
        std::shared_ptr<Component> few[kInline];
        std::vector<std::shared_ptr<Component>> more;
        size_t count = 0;
        for (const auto& c : o->components()) {
            if (!(c->hooks() & hook)) continue;
            if (count < kInline)
                few[count] = c;
            else
                more.push_back(c);
            ++count;
        }
        for (size_t i = 0; i < count; ++i) {
            Component& c = i < kInline ? *few[i] : *more[i - kInline];
            if (c.IsRemoved() || !o->activeInHierarchy()) continue;
            rt.Guard(c, name, [&] { call(c); });
        }
    }
}

Collision MakeCollision(Collider& self, Collider& other, const physics_detail::Event& e,
                        const RawPoint* points, bool sideA) {
    Collision col;
    col.collider = &other;
    col.gameObject = &other.gameObject();
    col.rigidbody = other.attachedRigidbody();
    col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
    float sign = sideA ? 1.0f : -1.0f;
    col.relativeVelocity = e.relativeVelocityOfB * sign;
    col.impulse = e.impulseOnA * sign;
    col.contacts.reserve(e.pointCount);
    for (uint32_t i = 0; i < e.pointCount; ++i) {
        const RawPoint& p = points[e.firstPoint + i];
        col.contacts.push_back(ContactPoint{p.point, p.normalIntoA * sign, p.separation, &self, &other});
    }
    return col;
}

}  // namespace

// ==================================================================================== contacts

void PhysicsWorld::Impl::EndContactsOf(const ColliderState* c) {
    size_t kept = 0;
    for (PairRecord& rec : contacts) {
        if (rec.a != c && rec.b != c) {
            if (&contacts[kept] != &rec) contacts[kept] = std::move(rec);
            ++kept;
            continue;
        }
        Event e;
        e.kind = EventKind::Exit;
        e.trigger = rec.trigger;
        e.a = std::move(rec.refA);
        e.b = std::move(rec.refB);
        e.toA = rec.a != c;
        e.toB = rec.b != c;
        events.push_back(std::move(e));
    }
    contacts.resize(kept);
}

void PhysicsWorld::Impl::GatherContacts() {
    // Every touching point of the step's manifolds, then gathered by pair in key order.
    std::vector<TouchPoint>& points = touchScratch;
    points.clear();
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
            TouchPoint& t = points.emplace_back();
            t.order = static_cast<uint32_t>(points.size());
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.key = PairKey{t.a->id, t.b->id};
            t.trigger = trigger;
            if (trigger) continue;
            // Bullet's normal lies on body 1 and points toward body 0.
            Vec3 n0 = FromBt(pt.m_normalWorldOnB);
            Vec3 intoA = swap ? -n0 : n0;
            Vec3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            t.point = RawPoint{point, intoA, d};
            t.impulse = pt.getAppliedImpulse();
        }
    }
    // Points keep their manifold order within a pair (a sort that needs no buffer of its own).
    std::sort(points.begin(), points.end(), [](const TouchPoint& x, const TouchPoint& y) {
        return x.key < y.key || (x.key == y.key && x.order < y.order);
    });

    // Enter and stay events in key order; a pair touching before lends its handles.
    std::vector<PairRecord>& now = contactScratch;
    now.clear();
    size_t before = 0;
    for (size_t i = 0; i < points.size();) {
        const TouchPoint& first = points[i];
        while (before < contacts.size() && contacts[before].key < first.key) ++before;
        const bool stays = before < contacts.size() && contacts[before].key == first.key;
        PairRecord& rec = now.emplace_back();
        rec.key = first.key;
        rec.a = first.a;
        rec.b = first.b;
        rec.trigger = first.trigger;
        if (stays) {
            // The old record is done with once it is known to stay (only pairs that left are read again).
            rec.refA = std::move(contacts[before].refA);
            rec.refB = std::move(contacts[before].refB);
        } else {
            rec.refA = first.a->owner;
            rec.refB = first.b->owner;
        }
        Event e;
        e.kind = stays ? EventKind::Stay : EventKind::Enter;
        e.trigger = rec.trigger;
        e.a = rec.refA;
        e.b = rec.refB;
        e.relativeVelocityOfB = VelocityOf(rec.b) - VelocityOf(rec.a);
        e.firstPoint = static_cast<uint32_t>(eventPoints.size());
        for (; i < points.size() && points[i].key == rec.key; ++i) {
            if (rec.trigger) continue;
            eventPoints.push_back(points[i].point);
            e.impulseOnA += points[i].point.normalIntoA * points[i].impulse;
        }
        e.pointCount = static_cast<uint32_t>(eventPoints.size()) - e.firstPoint;
        events.push_back(std::move(e));
    }
    // Exits, in key order, for the pairs no longer touching.
    size_t touching = 0;
    for (PairRecord& rec : contacts) {
        while (touching < now.size() && now[touching].key < rec.key) ++touching;
        if (touching < now.size() && now[touching].key == rec.key) continue;
        Event e;
        e.kind = EventKind::Exit;
        e.trigger = rec.trigger;
        e.a = std::move(rec.refA);
        e.b = std::move(rec.refB);
        e.relativeVelocityOfB = VelocityOf(rec.b) - VelocityOf(rec.a);
        events.push_back(std::move(e));
    }
    contacts.swap(now);
}

// ==================================================================================== delivery

void PhysicsWorld::Impl::DeliverSide(Runtime& rt, const Event& e, bool sideA) {
    Collider* self = sideA ? e.a.get() : e.b.get();
    Collider* other = sideA ? e.b.get() : e.a.get();
    if (!self || !other) return;                             // one of them was removed
    if (e.kind != EventKind::Exit && !self->state_) return;  // left the world earlier in this delivery
    const Targets targets(*self);
    const unsigned hook = e.trigger ? (e.kind == EventKind::Enter  ? kHookTriggerEnter
                                       : e.kind == EventKind::Stay ? kHookTriggerStay
                                                                   : kHookTriggerExit)
                                    : (e.kind == EventKind::Enter  ? kHookCollisionEnter
                                       : e.kind == EventKind::Stay ? kHookCollisionStay
                                                                   : kHookCollisionExit);
    if (!targets.Hear(hook)) return;  // nobody listens on this side (nor is a collision record made)
    if (e.trigger) {
        switch (e.kind) {
            case EventKind::Enter:
                SendTo(rt, targets, hook, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*other); });
                break;
            case EventKind::Stay:
                SendTo(rt, targets, hook, "OnTriggerStay", [&](Component& c) { c.OnTriggerStay(*other); });
                break;
            case EventKind::Exit:
                SendTo(rt, targets, hook, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*other); });
                break;
        }
        return;
    }
    Collision col = MakeCollision(*self, *other, e, eventPoints.data(), sideA);
    switch (e.kind) {
        case EventKind::Enter:
            SendTo(rt, targets, hook, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(col); });
            break;
        case EventKind::Stay:
            SendTo(rt, targets, hook, "OnCollisionStay", [&](Component& c) { c.OnCollisionStay(col); });
            break;
        case EventKind::Exit:
            SendTo(rt, targets, hook, "OnCollisionExit", [&](Component& c) { c.OnCollisionExit(col); });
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
    eventPoints.clear();
    delivering = false;
}

}  // namespace hh
