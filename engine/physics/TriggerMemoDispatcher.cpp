/*
 * Skips Bullet's search for a discrete pair with a no-response side while a stored memo still
 * matches it. The near callback finds the memo by the pair's algorithm pointer, then either stamps
 * it with the current step number or runs the default search and stores a new memo. EndStep has to
 * follow each step, because it tells live memos from stale ones by that stamp.
 */
#include "engine/physics/TriggerMemoDispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsState.h"

namespace hh {

namespace {

using physics_detail::kPoseEpsilon;

// A compound can change its children and keep its address, so comparing shape pointers would miss
// the edit; other shapes report 0.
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
    // Rounding in a world position grows with its size, so the position tolerance does too: at
    // reach 500 it is 500 times kPoseEpsilon, and below 1 it stays at kPoseEpsilon. Basis entries
    // do not grow with distance and use the bare value.
    const float slack = kPoseEpsilon * std::max(1.0f, reach);
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(a.getOrigin()[i] - b.getOrigin()[i]) > slack) return false;
        for (int j = 0; j < 3; ++j)
            if (std::fabs(a.getBasis()[i][j] - b.getBasis()[i][j]) > kPoseEpsilon) return false;
    }
    return true;
}

}  // namespace

TriggerMemoDispatcher::TriggerMemoDispatcher(btCollisionConfiguration* config)
    : btCollisionDispatcher(config) {
    setNearCallback(&TriggerMemoDispatcher::NearCallback);
}

void TriggerMemoDispatcher::EndStep() {
    // This runs before the increment: with step_ at 7, memos stamped 7 stay and those stamped 6
    // go.
    std::erase_if(memos_, [&](const auto& entry) { return entry.second.step != step_; });
    ++step_;
}

void TriggerMemoDispatcher::freeCollisionAlgorithm(void* ptr) {
    // The address may be reused for another pair's algorithm, so a memo left here could be found
    // under the wrong pair.
    memos_.erase(ptr);
    btCollisionDispatcher::freeCollisionAlgorithm(ptr);
}

void TriggerMemoDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                         const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto& self = static_cast<TriggerMemoDispatcher&>(dispatcher);
    const bool memorable = (!o0->hasContactResponse() || !o1->hasContactResponse()) &&
                           info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE &&
                           dispatcher.needsCollision(o0, o1);
    if (!memorable) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    const btTransform& w0 = o0->getWorldTransform();
    const btTransform& w1 = o1->getWorldTransform();
    const btTransform relative = w0.inverseTimes(w1);
    const btCollisionShape* s0 = o0->getCollisionShape();
    const btCollisionShape* s1 = o1->getCollisionShape();
    if (pair.m_algorithm) {
        auto found = self.memos_.find(pair.m_algorithm);
        if (found != self.memos_.end()) {
            Memo& m = found->second;
            if (m.o0 == o0 && m.o1 == o1 && m.s0 == s0 && m.s1 == s1 && m.revision0 == CompoundRevision(s0) &&
                m.revision1 == CompoundRevision(s1) &&
                SameRelativePose(m.relative, relative, std::max(Reach(w0), Reach(w1)))) {
                // Only the stamp is renewed. The stored pose stays that of the last search, so
                // slow drift adds up against it and ends in a new search.
                m.step = self.step_;
                ++self.remembered_;
                return;
            }
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    ++self.searched_;
    // The default callback creates the algorithm on a pair's first search, so the key is read
    // after it and may still be null.
    if (!pair.m_algorithm) return;
    self.memos_[pair.m_algorithm] =
        Memo{o0, o1, s0, s1, CompoundRevision(s0), CompoundRevision(s1), relative, self.step_};
}

}  // namespace hh
