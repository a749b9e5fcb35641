#include "sdk/ads/AdObject.h"

#include "sdk/ads/AdsNetwork.h"

namespace hh::ads {

AdObject::AdObject(AdFormat format, std::string adUnit, BannerPlacement placement)
    : slot_(AdsNetwork::Instance().CreateSlot(format, std::move(adUnit), placement, this)) {}

AdObject::~AdObject() {
    Release();
}

void AdObject::StartLoad(const AdRequest& request) {
    AdsNetwork::Instance().Load(slot_, request);
}

bool AdObject::LoadedNow() const {
    return AdsNetwork::Instance().IsLoaded(*slot_);
}

void AdObject::Release() {
    if (detached_.exchange(true)) return;
    // Detach first: it waits for an event being raised on the network's thread, after which none can start.
    slot_->Detach();
    AdsNetwork::Instance().Release(slot_);
}

}  // namespace hh::ads
