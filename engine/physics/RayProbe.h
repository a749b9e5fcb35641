#pragma once
// What a ray cast again and again from a slowly moving origin remembers between casts (a traffic car's
// look-ahead, every frame): the static solid colliders near it. With it, Physics::Raycast skips Bullet's
// ray test whenever nothing solid can lie on the ray: no static solid near it crosses the ray, and no moving
// one does either (those are looked at on every cast, from bounds read again whenever Bullet may have
// moved them). The answers are always the same as without it, but for a body whose layer is changed by
// code: the probe takes it up at the next step.
//
// Only for rays with the default treatment of triggers (ignored); the zone of statics is worked out again
// when a ray leaves it or when any static solid of the world is added, removed, reshaped or comes to rest
// after moving.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vec3.h"

namespace hh {

class RayProbe {
  public:
    // How far beyond a ray the zone reaches: a car at 10 m/s works it out again about every 36 frames. The
    // zone then holds a box or two more, which cost less to test on each cast than looking them up again.
    static constexpr float kZoneMargin = 6.0f;

    struct Box {
        Vec3 lo, hi;
    };

    // The static solids overlapping the zone.
    std::span<const Box> statics() const {
        return count_ <= kKept ? std::span<const Box>(kept_.data(), count_) : std::span<const Box>(more_);
    }

  private:
    friend class PhysicsWorld;
    // A zone on a road holds one to three statics, rarely up to six: they are kept in the probe itself, next
    // to what each cast reads anyway, and only a crowded zone spills all of them to the heap.
    static constexpr uint32_t kKept = 4;

    void ClearStatics() {
        count_ = 0;
        more_.clear();
    }
    void AddStatic(const Box& box) {
        if (count_ < kKept) {
            kept_[count_++] = box;
            return;
        }
        if (count_ == kKept) more_.assign(kept_.begin(), kept_.end());
        more_.push_back(box);
        ++count_;
    }

    uint64_t world_ = 0;  // the world and the state of its statics the zone was made in
    uint64_t epoch_ = 0;
    Vec3 zoneLo_, zoneHi_;
    uint32_t count_ = 0;
    std::array<Box, kKept> kept_;
    std::vector<Box> more_;  // all of them, once more than kKept
};

}  // namespace hh
