#pragma once
// Shared by the ads tests: a fresh network per test and a thread-safe record of the events ad objects raise.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/AdsNetwork.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/MainThreadDispatcher.h"
#include "sdk/ads/RewardedAd.h"

namespace hh::ads::test {

// Events as "loaded", "failed to load: No fill", "reward: coins 10", ... with the thread each arrived on.
class EventLog {
  public:
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        threads_.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

    void Watch(BannerView& ad) {
        ad.onAdLoaded += [this] { Add("loaded"); };
        ad.onAdFailedToLoad += [this](const std::string& m) { Add("failed to load: " + m); };
        ad.onAdOpening += [this] { Add("opening"); };
        ad.onAdClosed += [this] { Add("closed"); };
        ad.onAdLeavingApplication += [this] { Add("leaving application"); };
    }
    void Watch(InterstitialAd& ad) {
        ad.onAdLoaded += [this] { Add("loaded"); };
        ad.onAdFailedToLoad += [this](const std::string& m) { Add("failed to load: " + m); };
        ad.onAdOpening += [this] { Add("opening"); };
        ad.onAdClosed += [this] { Add("closed"); };
        ad.onAdLeavingApplication += [this] { Add("leaving application"); };
    }
    void Watch(RewardedAd& ad) {
        ad.onAdLoaded += [this] { Add("loaded"); };
        ad.onAdFailedToLoad += [this](const std::string& m) { Add("failed to load: " + m); };
        ad.onAdOpening += [this] { Add("opening"); };
        ad.onAdFailedToShow += [this](const std::string& m) { Add("failed to show: " + m); };
        ad.onUserEarnedReward +=
            [this](const Reward& r) { Add("reward: " + r.type + " " + std::to_string(r.amount)); };
        ad.onAdClosed += [this] { Add("closed"); };
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

using Events = std::vector<std::string>;

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override { network().Reset(); }
    void TearDown() override { network().Reset(); }

    static AdsNetwork& network() { return AdsNetwork::Instance(); }
    // Moves the network's clock and waits until what fell due has been raised.
    static void Pass(double seconds) {
        network().AdvanceClock(seconds);
        network().Settle();
    }
    // Advances the full-screen ad in frame-sized steps, then lets its events arrive.
    static void Watch(double seconds, float autoCloseDelay = -1.0f) {
        const float step = 1.0f / 60.0f;
        for (int i = 0, n = static_cast<int>(seconds * 60.0 + 0.5); i < n; ++i)
            network().Tick(step, autoCloseDelay);
        network().Settle();
    }
    static AdRequest Request() {
        AdRequest request;
        request.AddExtra("npa", "0").AddTestDevice("TEST-DEVICE");
        return request;
    }
};

}  // namespace hh::ads::test
