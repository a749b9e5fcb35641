#pragma once
// The part of an ad object that the network's thread may still hold after the object is gone: the load and
// screen state, and the one way events reach the object. Shared between the object and the network's pending
// work, so a load finishing after the object was released finds the slot, not freed memory.
#include <cstdint>
#include <mutex>
#include <string>

#include "sdk/ads/AdTypes.h"

namespace hh::ads {

class AdObject;

// Where a banner goes; fixed when it is made.
struct BannerPlacement {
    AdSize size;
    AdPosition position = AdPosition::Top;
    int customX = 0, customY = 0;  // AdPosition::Custom, dp from the top left
};

enum class AdLoadState { Idle, Loading, Loaded, Failed, Shown };

// What the network tells an ad object; the object raises the matching event.
struct AdNotice {
    enum class Kind { Loaded, FailedToLoad, Opening, Closed, LeftApplication, FailedToShow, EarnedReward };
    Kind kind;
    std::string message;  // FailedToLoad, FailedToShow
    Reward reward;        // EarnedReward
};

class AdSlot {
  public:
    AdSlot(uint64_t slotId, AdFormat slotFormat, std::string slotAdUnit, BannerPlacement slotPlacement,
           AdObject* owner)
        : id(slotId),
          format(slotFormat),
          adUnit(std::move(slotAdUnit)),
          placement(slotPlacement),
          owner_(owner) {}
    AdSlot(const AdSlot&) = delete;
    AdSlot& operator=(const AdSlot&) = delete;

    const uint64_t id;
    const AdFormat format;
    const std::string adUnit;
    const BannerPlacement placement;

    // Guarded by the network's mutex.
    AdLoadState state = AdLoadState::Idle;
    uint64_t loadGeneration = 0;  // a newer load makes the completion of an older one void
    bool released = false;
    bool hidden = false;  // banners show as soon as they load unless hidden

    // Hands the notice to the owner if it is still there. The owner cannot be destroyed by another thread
    // meanwhile: Detach waits for a delivery in progress. A handler may release its own object (same thread).
    void Deliver(const AdNotice& notice);
    // Called once by the owner before its events are destroyed; afterwards nothing reaches it.
    void Detach();

  private:
    std::recursive_mutex deliveryMutex_;
    AdObject* owner_;  // guarded by deliveryMutex_
};

}  // namespace hh::ads
