#pragma once
// The ads SDK's entry point: initialisation and the settings that apply to every request.
//
//   MobileAds::SetAppPauseOnFullScreenAd(true);
//   MobileAds::Initialize([](const InitializationStatus& status) {     // on the network's thread
//       for (const auto& [name, adapter] : status.AdapterStatusMap()) ...
//   });
//   MobileAds::SetRequestConfiguration({TagForChildDirectedTreatment::True});
//
// Loads do not wait for initialisation. Safe from any thread.
#include <functional>

#include "sdk/ads/AdTypes.h"

namespace hh::ads {

class MobileAds {
  public:
    // The callback runs once on the network's thread, shortly after the call, with every adapter's state.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    static RequestConfiguration GetRequestConfiguration();
    // Pausing the app while a full-screen ad covers it is an iOS behaviour of the real networks. The setting
    // is kept and readable; on this platform, as on Android, the game keeps running underneath.
    static void SetAppPauseOnFullScreenAd(bool pause);
    static bool AppPauseOnFullScreenAd();
};

}  // namespace hh::ads
