#pragma once
// Bullet's collision dispatcher with trigger pairs remembered. A pair where one side has no contact response
// (a trigger) only asks whether the two overlap, so while both sides keep their objects, their shapes (and
// compound revisions) and their relative pose, the contact points Bullet found when it last looked still
// answer it, and the near phase is not run again (a traffic car's trigger enclosing its own dented shell
// would otherwise run a box-against-hull penetration search every step). The physics world steps with it;
// so does the bench that replays the world on bare Bullet, so both sides do the same work.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <unordered_map>

namespace hh {

class TriggerMemoDispatcher : public btCollisionDispatcher {
  public:
    explicit TriggerMemoDispatcher(btCollisionConfiguration* config);

    // After each step: the memos of pairs that were not looked at in it (gone, or asleep) are dropped.
    void EndStep();

    // Trigger pairs answered from memory and trigger pairs searched, since the world began.
    int64_t remembered() const { return remembered_; }
    int64_t searched() const { return searched_; }

    // A freed pair's memo goes with it (a new pair is always searched first: it has no algorithm yet).
    void freeCollisionAlgorithm(void* ptr) override;

  private:
    struct Memo {
        const btCollisionObject* o0 = nullptr;
        const btCollisionObject* o1 = nullptr;
        const btCollisionShape* s0 = nullptr;
        const btCollisionShape* s1 = nullptr;
        int revision0 = 0, revision1 = 0;  // compound shapes' revisions
        btTransform relative;              // o1's pose in o0's frame
        int64_t step = 0;                  // the step it was last seen in
    };

    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);

    std::unordered_map<const void*, Memo> memos_;  // by the pair's collision algorithm
    int64_t step_ = 0;
    int64_t remembered_ = 0, searched_ = 0;
};

}  // namespace hh
