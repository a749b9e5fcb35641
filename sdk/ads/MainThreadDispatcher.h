#pragma once
// The ads network's main-thread executor. Ad events arrive on the network's thread; a handler that changes
// game state hands the work over here:
//
//   rewardedAd->onUserEarnedReward += [this](const Reward&) {
//       MainThreadDispatcher::Enqueue([this] { onRewardedAdComplete(); });
//   };
//
// Enqueue is safe from any thread. AdsService runs the queued actions at the input step of the next frame
// (the first step of a frame), on the main thread, in the order they were queued: work queued during frame N
// runs at the start of frame N + 1, never in frame N. An action that throws is logged and the rest still run.
#include <cstddef>
#include <functional>

namespace hh::ads {

class MainThreadDispatcher {
  public:
    static void Enqueue(std::function<void()> action);
    // Runs what was queued before this call; actions queued meanwhile wait for the next call.
    static void RunPending();
    static size_t PendingCount();
    // Drops what is queued (a runtime that ends takes its pending work with it).
    static void Clear();
};

}  // namespace hh::ads
