#pragma once
// Plugs the ads network into the frame. At the input step of every frame, in this order:
//   1. waits until the network's thread has raised every event that is due (loads that finished, opening,
//      reward and closed events of the last frame) — so a headless run sees them in a fixed frame;
//   2. runs the work MainThreadDispatcher collected (on the main thread, the frame after the event);
//   3. advances the full-screen ad by the frame's unscaled step (countdown, reward, close button,
//   auto-close);
//   4. advances the network's clock by the same step; what falls due is raised on the network's thread while
//      this frame runs;
//   5. brings the ads' widgets (AdsOverlay) in line with the network.
// Unscaled time, so ads load and count down also while the game is paused at time scale 0. The back key
// closes a full-screen ad whose close button is there: the overlay is a key layer over everything else.
#include <string>

#include "engine/core/Service.h"
#include "sdk/ads/AdsOverlay.h"

namespace hh::ads {

struct AdsServiceOptions {
    // Fill outcome (see AdsNetwork); a bad value logs one line and keeps the current mode (fill at start).
    std::string mode = "fill";
    // Seconds a full-screen ad stays after its close button appeared before it closes by itself; negative:
    // only the player (or CloseFullScreenAd) closes it. Headless runs use kHeadlessAutoClose.
    float autoCloseDelay = -1.0f;

    // What the executable uses: its --ads value; headless runs close full-screen ads by themselves.
    static AdsServiceOptions For(std::string mode, bool headless);
};

class AdsService : public Service {
  public:
    static constexpr float kHeadlessAutoClose = 1.0f;

    explicit AdsService(AdsServiceOptions options = {});
    // Drops main-thread work still queued: it belongs to this runtime's objects.
    ~AdsService() override;

    void Input(Runtime& runtime) override;

    const AdsServiceOptions& options() const { return options_; }

  private:
    AdsServiceOptions options_;
    AdsOverlay overlay_;
};

}  // namespace hh::ads
