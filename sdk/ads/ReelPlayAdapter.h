#pragma once
// The mediation adapter of the ReelPlay video network, served through our network. The network asks its
// publishers to pass the player's consent to personalised ads to it directly.
#include <optional>

namespace hh::ads {

class ReelPlayAdapter {
  public:
    static constexpr const char* kAdapterName = "ReelPlayMediationAdapter";

    static void SetConsent(bool consentGiven);
    // What was last passed; nullopt until SetConsent is called.
    static std::optional<bool> Consent();
};

}  // namespace hh::ads
