#pragma once
// One ad request: extra key-value pairs for the network (e.g. "npa" = "1" asks for non-personalised ads) and
// the devices that must only ever get test ads.
//
//   AdRequest request;
//   request.AddExtra("npa", "0").AddTestDevice(testDeviceId);
#include <map>
#include <string>
#include <vector>

namespace hh::ads {

class AdRequest {
  public:
    // A key given twice keeps the last value.
    AdRequest& AddExtra(std::string key, std::string value);
    AdRequest& AddTestDevice(std::string deviceId);

    const std::map<std::string, std::string>& extras() const { return extras_; }
    const std::vector<std::string>& testDevices() const { return testDevices_; }

  private:
    std::map<std::string, std::string> extras_;
    std::vector<std::string> testDevices_;
};

}  // namespace hh::ads
