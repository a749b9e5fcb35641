#pragma once
// Plain values of the ads network: formats, sizes, positions, rewards, adapter states and the SDK-wide
// request configuration.
#include <map>
#include <string>

namespace hh::ads {

enum class AdFormat { Banner, Interstitial, Rewarded };
const char* AdFormatName(AdFormat format);  // "banner", "interstitial", "rewarded"

// Density-independent pixels, as the ad networks size their creatives.
struct AdSize {
    int width = 0;
    int height = 0;
    static constexpr AdSize Banner() { return {320, 50}; }
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };
const char* AdPositionName(AdPosition position);

struct Reward {
    std::string type;
    int amount = 0;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
};

// What initialisation hands its completion callback: every mediation adapter by name.
class InitializationStatus {
  public:
    InitializationStatus() = default;
    explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters)
        : adapters_(std::move(adapters)) {}
    const std::map<std::string, AdapterStatus>& AdapterStatusMap() const { return adapters_; }

  private:
    std::map<std::string, AdapterStatus> adapters_;
};

enum class TagForChildDirectedTreatment { Unspecified, False, True };
const char* TagName(TagForChildDirectedTreatment tag);  // "unspecified", "false", "true"

// Applies to every request built after it is set.
struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
};

}  // namespace hh::ads
