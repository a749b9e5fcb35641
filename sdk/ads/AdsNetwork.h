#pragma once
// The simulated ad network behind MobileAds and the ad objects: it serves loads on a worker thread of its own
// after a latency, with the fill outcome of a mode string, keeps the screen state of banners and of the one
// full-screen ad, and logs every request and show for tests and scenarios.
//
// Modes (the executable's --ads flag):
//   fill           every request loads after 0.3 s
//   nofill         every request fails with "No fill" after 0.3 s
//   slow           every request loads after 3 s
//   random[:SEED]  each request fills or not, drawn in request order from a generator seeded with SEED
//                  (default 1), after 0.3 s; the same seed gives the same outcomes
//
// Threads. Events are raised on the network's thread, never on the caller's: a game that changes its state
// from an ad event must forward through MainThreadDispatcher. Calls into the network and the ad objects are
// safe from any thread; a handler may call them too (also Destroy on its own object).
//
// The clock. Latencies run on the network's own clock, which only moves when told: AdsService advances it by
// each frame's unscaled step, so headless runs are deterministic (a load made in frame N reports in the frame
// in which 0.3 s of frame time has passed, and the forwarded work runs one frame later). Tests without a
// runtime call AdvanceClock and then Settle, which waits until the thread has raised every event that is due.
//
// Full-screen ads (interstitial, rewarded) progress on the frame time given to Tick: an interstitial can be
// closed after 2 s; a rewarded video earns its reward when its 5 s countdown ends and can then be closed.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdSlot.h"
#include "sdk/ads/AdTypes.h"

namespace hh::ads {

// One load as the network saw it.
struct RequestRecord {
    AdFormat format = AdFormat::Banner;
    std::string adUnit;
    uint64_t adId = 0;
    std::map<std::string, std::string> extras;
    std::vector<std::string> testDevices;
    TagForChildDirectedTreatment childDirected = TagForChildDirectedTreatment::Unspecified;
    bool fills = false;  // the outcome the mode chose for it
};

// An ad that went on screen (a banner once it is loaded and not hidden, a full-screen ad when shown).
struct ShowRecord {
    AdFormat format = AdFormat::Banner;
    std::string adUnit;
    uint64_t adId = 0;
};

struct BannerOnScreen {
    uint64_t adId = 0;
    std::string adUnit;
    BannerPlacement placement;
};

struct FullScreenAdState {
    uint64_t adId = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnit;
    float elapsed = 0.0f;  // frame seconds since it was shown
    float secondsLeft =
        0.0f;               // of its countdown (reward for rewarded videos, close button for interstitials)
    bool closable = false;  // the close button is there
    bool rewardEarned = false;  // rewarded videos
};

class AdsNetwork {
  public:
    static constexpr double kLoadLatency = 0.3;
    static constexpr double kSlowLatency = 3.0;
    static constexpr double kInitLatency = 0.1;
    static constexpr float kInterstitialCloseAfter = 2.0f;
    static constexpr float kRewardedLength = 5.0f;
    static constexpr const char* kNoFillMessage = "No fill";
    static constexpr const char* kInvalidAdUnitMessage = "Invalid ad unit id";
    static constexpr const char* kNotReadyMessage = "The ad is not ready to be shown";
    static constexpr const char* kAlreadyShowingMessage = "Another full-screen ad is already showing";

    // The process-wide network; its thread starts with it and is joined when the program ends.
    static AdsNetwork& Instance();
    AdsNetwork(const AdsNetwork&) = delete;
    AdsNetwork& operator=(const AdsNetwork&) = delete;
    ~AdsNetwork();

    // ---- outcome
    static bool ValidMode(std::string_view mode);
    // A bad string logs one line and keeps the current mode; false then.
    bool SetMode(std::string_view mode);
    std::string mode() const;

    // ---- clock
    double Now() const;
    void AdvanceClock(double seconds);
    // Blocks until every event due by Now() has been raised (returns at once on the network's own thread).
    void Settle();

    // ---- initialisation and SDK-wide settings (MobileAds and the adapters forward here)
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool initialized() const;
    // The adapters initialisation reports. Defaults: our own network and the video network ready, a third
    // network's adapter not ready.
    void SetAdapters(std::map<std::string, AdapterStatus> adapters);
    std::map<std::string, AdapterStatus> adapters() const;
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    RequestConfiguration requestConfiguration() const;
    void SetAppPauseOnFullScreenAd(bool pause);
    bool appPauseOnFullScreenAd() const;
    void SetVideoAdapterConsent(bool consent);
    std::optional<bool> videoAdapterConsent() const;  // nullopt until set

    // ---- log
    std::vector<RequestRecord> Requests() const;
    std::optional<RequestRecord> LastRequest() const;
    std::vector<ShowRecord> Shows() const;

    // ---- screen
    std::vector<BannerOnScreen> VisibleBanners() const;
    std::optional<FullScreenAdState> FullScreenAd() const;
    bool IsShowingInterstitial() const;
    bool IsShowingRewarded() const;
    // The close button of the full-screen ad: false when there is none or its button is not there yet.
    bool CloseFullScreenAd();
    // A click on the ad itself; an interstitial reports leaving the application (nothing is opened).
    bool ClickFullScreenAd();
    // A click on a banner on screen: opening, leaving the application, closed.
    bool ClickBanner(uint64_t adId);
    // Advances the full-screen ad by a frame's unscaled step: raises the reward when a rewarded countdown
    // ends, and closes the ad `autoCloseDelay` seconds after its close button appeared (never when negative).
    void Tick(float unscaledStep, float autoCloseDelay = -1.0f);

    std::thread::id workerThreadId() const { return worker_.get_id(); }
    // How often the worker has been woken: only when a job became due (for tests).
    uint64_t workerWakes() const;

    // Back to a fresh start for tests: drops pending events, the log, the screen, the settings and the
    // clock, and sets the mode to fill. Ad objects still alive stay valid but lose their state.
    void Reset();

    // ---- used by the ad objects
    std::shared_ptr<AdSlot> CreateSlot(AdFormat format, std::string adUnit, BannerPlacement placement,
                                       AdObject* owner);
    void Load(const std::shared_ptr<AdSlot>& slot, const AdRequest& request);
    bool IsLoaded(const AdSlot& slot) const;
    void SetBannerHidden(AdSlot& slot, bool hidden);
    void ShowFullScreen(const std::shared_ptr<AdSlot>& slot);
    void Release(const std::shared_ptr<AdSlot>& slot);

  private:
    AdsNetwork();

    enum class Fill { Fill, NoFill, Slow, Random };
    struct Job {
        double due;
        uint64_t seq;
        std::function<void()> run;
    };
    struct Later {
        bool operator()(const Job& a, const Job& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    struct FullScreen {
        std::shared_ptr<AdSlot> slot;
        double elapsed = 0.0;  // summed frame steps; double so 300 steps of 1/60 land on 5 s
        bool rewardEarned = false;
    };

    static bool ParseMode(std::string_view mode, Fill& fill, uint32_t& seed);
    static std::map<std::string, AdapterStatus> DefaultAdapters();
    bool Due() const;                                                   // a job is due; mutex held
    void Post(double delay, std::function<void()> run);                 // mutex held
    void Wake();                                                        // mutex held
    void Notify(const std::shared_ptr<AdSlot>& slot, AdNotice notice);  // raised now; mutex held
    void CloseLocked();
    bool ClosableLocked() const;
    FullScreenAdState Describe(const FullScreen& f) const;
    void WorkerLoop();

    mutable std::mutex mutex_;
    std::condition_variable work_;  // a job became due (posted due, or reached by the clock), or stop
    std::condition_variable idle_;  // the worker finished a job
    std::priority_queue<Job, std::vector<Job>, Later> jobs_;
    uint64_t nextSeq_ = 0;
    uint64_t wakes_ = 0;
    bool running_ = false;  // the worker is inside a job
    bool stop_ = false;
    double now_ = 0.0;

    Fill fill_ = Fill::Fill;
    uint32_t seed_ = 1;
    std::mt19937 random_{1};
    bool initialized_ = false;
    std::map<std::string, AdapterStatus> adapters_;
    RequestConfiguration configuration_;
    bool pauseOnFullScreen_ = false;
    std::optional<bool> videoConsent_;

    std::vector<RequestRecord> requests_;
    std::vector<ShowRecord> shows_;
    std::vector<std::shared_ptr<AdSlot>> banners_;  // every banner slot not released
    std::optional<FullScreen> fullScreen_;
    uint64_t nextAdId_ = 1;

    std::thread worker_;  // last: starts once everything above is built
};

}  // namespace hh::ads
