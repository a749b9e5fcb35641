#pragma once
// The ad network settings of this build: the publisher account's identifiers and the policy pages the consent
// dialog lists. They are build settings, not code: Load reads them from the content's settings/ads.json once
// at start, and the ads manager reads them at every request.
//
//   {
//     "admobApId": "...", "admobBannerAdId": "...", "admobIntertetitalAdId": "...",
//     "admobRewardedAdId": "...", "admobNativeAdId": "...", "testAdDeviceId": "...",
//     "policyLinks": {"adNetwork": "https://...", "videoNetwork": "https://...",
//                     "furtherNetwork": "https://...", "analytics": "https://..."}
//   }
//
// A missing or broken file, or a value that is not a string, costs one warning naming the file (and the keys)
// and leaves those settings empty: the network then refuses loads with an empty ad unit, and the game goes
// on. Main thread only.
#include <filesystem>
#include <functional>
#include <string>

namespace hh {

class AdNetworkSettings {
  public:
    static constexpr const char* kSettingsFile = "settings/ads.json";

    // Not read by the game: the network takes the application id from the application's own configuration.
    static std::string admobApId;
    static std::string admobBannerAdId;        // every banner and medium-rectangle request
    static std::string admobIntertetitalAdId;  // interstitial requests
    static std::string admobRewardedAdId;      // rewarded-video requests
    static std::string admobNativeAdId;        // not read
    static std::string testAdDeviceId;         // added to every request

    // The fixed policy pages of the consent dialog, besides the game's own privacy policy.
    static std::string adNetworkPolicyLink;
    static std::string videoNetworkPolicyLink;  // the video network whose mediation adapter gets the answer
    static std::string furtherNetworkPolicyLink;
    static std::string analyticsPolicyLink;

    // Replaces every setting with what `file` holds (empty where it holds nothing usable). False when the
    // file is missing or is not a JSON object.
    static bool Load(const std::filesystem::path& file);
    // For the content check: reports (as one line naming `displayName`) keys that are missing or not strings;
    // the number of problems. A file that is not JSON is left to the check's own JSON pass.
    static int Check(const std::filesystem::path& file, const std::string& displayName,
                     const std::function<void(const std::string&)>& report);
    // Loads once per run from LaunchOptions::contentDir, or else from the directory the runtime's scenes come
    // from; with neither, logs one line and keeps every setting empty. Later calls do nothing.
    static void EnsureLoaded();
    static bool loaded() { return loaded_; }
    // Every setting empty and not loaded (tests).
    static void Clear();

  private:
    static bool loaded_;
};

}  // namespace hh
