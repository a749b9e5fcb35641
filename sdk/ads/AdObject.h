#pragma once
// Base of the three ad objects (banner, interstitial, rewarded). Owns the object's slot in the network;
// releasing the object (Destroy, or dropping it) detaches the slot, so no event reaches the object
// afterwards, also when a load it started is still in flight on the network's thread.
//
// Every call may come from any thread; events arrive on the network's own thread (see AdsNetwork).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdSlot.h"

namespace hh::ads {

class AdObject {
  public:
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;
    virtual ~AdObject();

    uint64_t id() const { return slot_->id; }
    AdFormat format() const { return slot_->format; }
    const std::string& adUnit() const { return slot_->adUnit; }
    // Destroy was called (or the object is being destroyed).
    bool released() const { return detached_; }

  protected:
    AdObject(AdFormat format, std::string adUnit, BannerPlacement placement = {});
    // Raises the event that matches the notice; `alive` turns false once a handler released this object.
    virtual void Raise(const AdNotice& notice, const std::function<bool()>& alive) = 0;

    void StartLoad(const AdRequest& request);
    bool LoadedNow() const;
    // Detaches from the network and takes the object off the screen; idempotent. Every concrete class calls
    // it first thing in its destructor, while its events still exist.
    void Release();

    std::shared_ptr<AdSlot> slot_;

  private:
    friend class AdSlot;
    std::atomic<bool> detached_{false};
};

}  // namespace hh::ads
