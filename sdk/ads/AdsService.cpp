/*
 * Drives the process-wide ads network from the frame loop: the constructor sets its outcome mode,
 * and Input settles events, runs forwarded work, moves time and then syncs the overlay.
 */
#include "sdk/ads/AdsService.h"

#include "engine/core/Runtime.h"
#include "sdk/ads/AdsNetwork.h"
#include "sdk/ads/MainThreadDispatcher.h"

namespace hh::ads {

AdsServiceOptions AdsServiceOptions::For(std::string mode, bool headless) {
    return AdsServiceOptions{std::move(mode), headless ? AdsService::kHeadlessAutoClose : -1.0f};
}

AdsService::AdsService(AdsServiceOptions options) : options_(std::move(options)) {
    AdsNetwork::Instance().SetMode(options_.mode);
}

AdsService::~AdsService() {
    // The queue is static and outlives this service, so leftovers could otherwise run under a
    // later one.
    MainThreadDispatcher::Clear();
}

void AdsService::Input(Runtime& runtime) {
    AdsNetwork& network = AdsNetwork::Instance();
    const float step = runtime.time().unscaledDeltaTime;
    network.Settle();
    MainThreadDispatcher::RunPending();
    network.Tick(step, options_.autoCloseDelay);
    network.AdvanceClock(step);
    overlay_.Sync(runtime);
}

}  // namespace hh::ads
