#include "sdk/ads/AdSlot.h"

#include "sdk/ads/AdObject.h"

namespace hh::ads {

void AdSlot::Deliver(const AdNotice& notice) {
    std::lock_guard lock(deliveryMutex_);
    if (!owner_) return;
    // The lock is recursive so a handler may release its own object; `alive` then reads the cleared owner.
    owner_->Raise(notice, [this] { return owner_ != nullptr; });
}

void AdSlot::Detach() {
    std::lock_guard lock(deliveryMutex_);
    owner_ = nullptr;
}

}  // namespace hh::ads
