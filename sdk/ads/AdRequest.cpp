/*
 * Fills the request's two collections and returns the request itself, so calls can be chained.
 */
#include "sdk/ads/AdRequest.h"

namespace hh::ads {

AdRequest& AdRequest::AddExtra(std::string key, std::string value) {
    extras_[std::move(key)] = std::move(value);
    return *this;
}

// A device given twice is stored twice.
AdRequest& AdRequest::AddTestDevice(std::string deviceId) {
    testDevices_.push_back(std::move(deviceId));
    return *this;
}

}  // namespace hh::ads
