/*
 * Simulates an ad network on a clock that moves only through AdvanceClock and Reset. Calls change
 * state under one mutex and post jobs with a due time; a single worker thread runs the due ones
 * with the mutex released, so handlers may call back in. Loads finish as such jobs, and events
 * reach an ad object through its slot's Deliver. At most one full-screen ad is up at a time, aged
 * by Tick and not by the clock. Post, Notify, Wake, Due and the Locked helpers expect the caller
 * to hold the mutex.
 */
#include "sdk/ads/AdsNetwork.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "sdk/ads/MainThreadDispatcher.h"
#include "sdk/ads/ReelPlayAdapter.h"

namespace hh::ads {

namespace {

// Frame steps are floats summed into the clock; a due time is reached when the clock is within this of it.
constexpr double kClockSlack = 1e-6;
const Reward kVideoReward{"coins", 10};

// An exception that left the worker's thread function would end the program. Catching it here also
// lets WorkerLoop go on to clear running_, which Settle and Reset wait for.
void RunGuarded(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& e) {
        Log::Error(std::string("ads: an event handler threw on the network thread: ") + e.what());
    } catch (...) {
        Log::Error("ads: an event handler threw on the network thread");
    }
}

}  // namespace

AdsNetwork& AdsNetwork::Instance() {
    static AdsNetwork network;
    return network;
}

AdsNetwork::AdsNetwork() : adapters_(DefaultAdapters()) {
    // The statics the thread's handlers reach (the main-thread queue, the log) are built first, so they are
    // destroyed after the network has joined its thread when the program ends.
    MainThreadDispatcher::PendingCount();
    Log::LineCount();
    // Started last, once the members exist, because the loop uses the mutex, the queue and the
    // condition variables at once.
    worker_ = std::thread([this] { WorkerLoop(); });
}

AdsNetwork::~AdsNetwork() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep. Jobs still queued are dropped without being run.
        stop_ = true;
    }
    work_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::map<std::string, AdapterStatus> AdsNetwork::DefaultAdapters() {
    return {
        {"HarborAds", {AdapterState::Ready, "Ready"}},
        {ReelPlayAdapter::kAdapterName, {AdapterState::Ready, "Ready"}},
        {"BeaconAdsMediationAdapter", {AdapterState::NotReady, "No account settings for this network"}},
    };
}

// ---- outcome

bool AdsNetwork::ParseMode(std::string_view mode, Fill& fill, uint32_t& seed) {
    // Plain "random" therefore means the same as "random:1".
    seed = 1;
    if (mode == "fill")
        fill = Fill::Fill;
    else if (mode == "nofill")
        fill = Fill::NoFill;
    else if (mode == "slow")
        fill = Fill::Slow;
    else if (mode == "random")
        fill = Fill::Random;
    else if (mode.starts_with("random:")) {
        std::string_view digits = mode.substr(7);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        // "random:42" gives seed 42. "random:4294967296" is one more than 32 bits hold, so
        // from_chars reports an error and the mode is refused.
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
        if (error != std::errc() || end != digits.data() + digits.size()) return false;
        fill = Fill::Random;
    } else {
        return false;
    }
    return true;
}

bool AdsNetwork::ValidMode(std::string_view mode) {
    Fill fill;
    uint32_t seed;
    return ParseMode(mode, fill, seed);
}

bool AdsNetwork::SetMode(std::string_view mode) {
    Fill fill;
    uint32_t seed;
    // Parsed into locals first, so a bad mode leaves the current one untouched. The warning calls
    // mode(), which takes the mutex itself, so it has to be built before the lock below.
    if (!ParseMode(mode, fill, seed)) {
        Log::Warning("ads: mode '" + std::string(mode) +
                     "' is not one of fill, nofill, slow, random[:SEED]; kept " + this->mode());
        return false;
    }
    std::lock_guard lock(mutex_);
    fill_ = fill;
    seed_ = seed;
    // Reseeding restarts the sequence, even when the same mode is set again, so a run of loads can
    // be repeated exactly.
    random_.seed(seed);
    return true;
}

std::string AdsNetwork::mode() const {
    std::lock_guard lock(mutex_);
    switch (fill_) {
        case Fill::Fill:
            return "fill";
        case Fill::NoFill:
            return "nofill";
        case Fill::Slow:
            return "slow";
        case Fill::Random:
            // The seed is included so that the text can be handed back to SetMode and give the
            // same sequence.
            return "random:" + std::to_string(seed_);
    }
    return "fill";
}

// ---- clock

double AdsNetwork::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void AdsNetwork::AdvanceClock(double seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    // An infinite step would make every job due for good.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    std::lock_guard lock(mutex_);
    now_ += seconds;
    // The worker sleeps until a job is due: most frames move the clock past nothing.
    if (Due()) Wake();
}

void AdsNetwork::Wake() {
    ++wakes_;
    work_.notify_all();
}

uint64_t AdsNetwork::workerWakes() const {
    std::lock_guard lock(mutex_);
    return wakes_;
}

// Blocks until no job is running and none is due. Jobs due later do not hold it up, but a job that
// posts another with no delay prolongs the wait.
void AdsNetwork::Settle() {
    if (std::this_thread::get_id() == worker_.get_id()) return;  // a handler waiting for itself
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !running_ && !Due(); });
}

// The earliest job decides, so the queue must keep the smallest due time on top.
bool AdsNetwork::Due() const {
    return !jobs_.empty() && jobs_.top().due <= now_ + kClockSlack;
}

void AdsNetwork::Post(double delay, std::function<void()> run) {
    jobs_.push(Job{now_ + delay, nextSeq_++, std::move(run)});
    if (Due()) Wake();  // a later job is woken for by the clock that reaches it
}

// Queues the event instead of calling the handler here, where the mutex is held. The captured
// pointer keeps the slot alive even if its ad object goes first; Deliver then finds no owner and
// does nothing.
void AdsNetwork::Notify(const std::shared_ptr<AdSlot>& slot, AdNotice notice) {
    Post(0.0, [slot, notice = std::move(notice)] { slot->Deliver(notice); });
}

void AdsNetwork::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stop_ || Due(); });
        if (stop_) return;
        // Copied, because top() gives only a const reference and pop() destroys the element.
        Job job = jobs_.top();
        jobs_.pop();
        // Set before the lock is let go: the job has already left the queue, so this flag is all
        // that tells Settle and Reset that work is still going on.
        running_ = true;
        lock.unlock();
        RunGuarded(job.run);
        job.run = nullptr;  // what it captured goes now, outside the lock
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

// ---- initialisation and settings

void AdsNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    std::lock_guard lock(mutex_);
    // The job runs without the mutex and so takes it itself. The adapters are read when it runs,
    // so a SetAdapters call made before then still shows in the reported status.
    Post(kInitLatency, [this, onComplete = std::move(onComplete)] {
        std::map<std::string, AdapterStatus> adapters;
        {
            std::lock_guard inner(mutex_);
            initialized_ = true;
            adapters = adapters_;
        }
        // Called on a copy after the inner lock is gone, so the callback may use the network.
        if (onComplete) onComplete(InitializationStatus(std::move(adapters)));
    });
}

bool AdsNetwork::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void AdsNetwork::SetAdapters(std::map<std::string, AdapterStatus> adapters) {
    std::lock_guard lock(mutex_);
    adapters_ = std::move(adapters);
}

std::map<std::string, AdapterStatus> AdsNetwork::adapters() const {
    std::lock_guard lock(mutex_);
    return adapters_;
}

void AdsNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(mutex_);
    // Load copies the tag into its record, so a change affects later loads and not those already
    // recorded.
    configuration_ = configuration;
}

RequestConfiguration AdsNetwork::requestConfiguration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
}

void AdsNetwork::SetAppPauseOnFullScreenAd(bool pause) {
    std::lock_guard lock(mutex_);
    pauseOnFullScreen_ = pause;
}

bool AdsNetwork::appPauseOnFullScreenAd() const {
    std::lock_guard lock(mutex_);
    return pauseOnFullScreen_;
}

void AdsNetwork::SetVideoAdapterConsent(bool consent) {
    std::lock_guard lock(mutex_);
    videoConsent_ = consent;
}

// Empty until consent has been set once, and again after Reset, which keeps "never asked" apart
// from "refused".
std::optional<bool> AdsNetwork::videoAdapterConsent() const {
    std::lock_guard lock(mutex_);
    return videoConsent_;
}

// ---- log

std::vector<RequestRecord> AdsNetwork::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::optional<RequestRecord> AdsNetwork::LastRequest() const {
    std::lock_guard lock(mutex_);
    if (requests_.empty()) return std::nullopt;
    return requests_.back();
}

std::vector<ShowRecord> AdsNetwork::Shows() const {
    std::lock_guard lock(mutex_);
    return shows_;
}

// ---- ad objects

std::shared_ptr<AdSlot> AdsNetwork::CreateSlot(AdFormat format, std::string adUnit, BannerPlacement placement,
                                               AdObject* owner) {
    std::lock_guard lock(mutex_);
    auto slot = std::make_shared<AdSlot>(nextAdId_++, format, std::move(adUnit), placement, owner);
    // Only banners are listed, since VisibleBanners and ClickBanner search them. The list shares
    // ownership of the slot until Release takes it out.
    if (format == AdFormat::Banner) banners_.push_back(slot);
    return slot;
}

void AdsNetwork::Load(const std::shared_ptr<AdSlot>& slot, const AdRequest& request) {
    std::lock_guard lock(mutex_);
    if (slot->released) return;

    // The outcome is settled now and not when the load completes, so a later SetMode does not
    // change loads in flight.
    bool fills = fill_ != Fill::NoFill;
    // An even draw fills. Each load in random mode uses up one draw, also one that fails below for
    // its empty ad unit, so the sequence depends on the number of loads alone.
    if (fill_ == Fill::Random) fills = random_() % 2 == 0;
    const double latency = fill_ == Fill::Slow ? kSlowLatency : kLoadLatency;
    std::string failure = fills ? "" : kNoFillMessage;
    if (slot->adUnit.empty()) {
        fills = false;
        failure = kInvalidAdUnitMessage;
    }

    requests_.push_back(RequestRecord{slot->format, slot->adUnit, slot->id, request.extras(),
                                      request.testDevices(), configuration_.tagForChildDirectedTreatment,
                                      fills});
    // A banner that was showing drops out of VisibleBanners until the new load succeeds.
    slot->state = AdLoadState::Loading;
    // Two loads in a row get generations 1 and 2. When the first completes, its 1 no longer equals
    // the slot's 2, so it returns without an event and the second alone reports.
    const uint64_t generation = ++slot->loadGeneration;

    Post(latency, [this, slot, generation, fills, failure] {
        {
            std::lock_guard inner(mutex_);
            // Released meanwhile, or a newer load took over: this completion is nobody's any more.
            if (slot->released || slot->loadGeneration != generation) return;
            slot->state = fills ? AdLoadState::Loaded : AdLoadState::Failed;
            if (fills && slot->format == AdFormat::Banner && !slot->hidden)
                shows_.push_back(ShowRecord{slot->format, slot->adUnit, slot->id});
        }
        // Delivered after the inner lock is released, because a handler may call Load or a show
        // function, which lock the mutex. A release that slips in between is harmless: the slot
        // has no owner by then.
        slot->Deliver(fills ? AdNotice{AdNotice::Kind::Loaded, "", {}}
                            : AdNotice{AdNotice::Kind::FailedToLoad, failure, {}});
    });
}

bool AdsNetwork::IsLoaded(const AdSlot& slot) const {
    std::lock_guard lock(mutex_);
    // Shown does not count as loaded, so a full-screen ad needs a new load after each showing.
    return !slot.released && slot.state == AdLoadState::Loaded;
}

void AdsNetwork::SetBannerHidden(AdSlot& slot, bool hidden) {
    std::lock_guard lock(mutex_);
    // Repeating the current setting does nothing, so a visible banner is not recorded as shown
    // twice.
    if (slot.released || slot.hidden == hidden) return;
    slot.hidden = hidden;
    // A banner unhidden before its load ends is recorded by the load's completion instead.
    if (!hidden && slot.state == AdLoadState::Loaded)
        shows_.push_back(ShowRecord{slot.format, slot.adUnit, slot.id});
}

void AdsNetwork::ShowFullScreen(const std::shared_ptr<AdSlot>& slot) {
    std::lock_guard lock(mutex_);
    if (slot->released) return;
    const bool rewarded = slot->format == AdFormat::Rewarded;
    const char* problem = nullptr;
    if (slot->state != AdLoadState::Loaded)
        problem = kNotReadyMessage;
    else if (fullScreen_)
        problem = kAlreadyShowingMessage;
    // A refusal leaves the slot's state alone: an ad that was loaded but blocked by another on
    // screen can be shown later. A rewarded ad hears of it as an event, while an interstitial only
    // leaves a warning in the log.
    if (problem) {
        if (rewarded)
            Notify(slot, AdNotice{AdNotice::Kind::FailedToShow, problem, {}});
        else
            Log::Warning(std::string("ads: interstitial ") + slot->adUnit + " not shown: " + problem);
        return;
    }
    slot->state = AdLoadState::Shown;  // a full-screen ad shows once
    fullScreen_ = FullScreen{slot, 0.0, false};
    shows_.push_back(ShowRecord{slot->format, slot->adUnit, slot->id});
    Notify(slot, AdNotice{AdNotice::Kind::Opening, "", {}});
}

void AdsNetwork::Release(const std::shared_ptr<AdSlot>& slot) {
    std::lock_guard lock(mutex_);
    // Pending load completions hold the slot and test this flag, so they end without touching its
    // state.
    slot->released = true;
    std::erase(banners_, slot);
    // An ad released while on screen just goes away: its object hears nothing more.
    if (fullScreen_ && fullScreen_->slot == slot) fullScreen_.reset();
}

// ---- screen

std::vector<BannerOnScreen> AdsNetwork::VisibleBanners() const {
    std::lock_guard lock(mutex_);
    std::vector<BannerOnScreen> out;
    for (const auto& b : banners_)
        if (b->state == AdLoadState::Loaded && !b->hidden)
            out.push_back(BannerOnScreen{b->id, b->adUnit, b->placement});
    return out;
}

static float CloseAfter(AdFormat format) {
    return format == AdFormat::Rewarded ? AdsNetwork::kRewardedLength : AdsNetwork::kInterstitialCloseAfter;
}

bool AdsNetwork::ClosableLocked() const {
    // The slack absorbs rounding in the summed frame steps, which could otherwise end just short
    // of the limit and cost another frame.
    return fullScreen_ && fullScreen_->elapsed + kClockSlack >= CloseAfter(fullScreen_->slot->format);
}

// The closable flag is worked out from fullScreen_, so the argument has to be the ad now on
// screen. If the close time were 5 s, 2 s elapsed would leave 3 s, and 7 s would leave 0 instead
// of -2.
FullScreenAdState AdsNetwork::Describe(const FullScreen& f) const {
    const float closeAfter = CloseAfter(f.slot->format);
    return FullScreenAdState{f.slot->id,
                             f.slot->format,
                             f.slot->adUnit,
                             static_cast<float>(f.elapsed),
                             static_cast<float>(std::max(0.0, closeAfter - f.elapsed)),
                             ClosableLocked(),
                             f.rewardEarned};
}

std::optional<FullScreenAdState> AdsNetwork::FullScreenAd() const {
    std::lock_guard lock(mutex_);
    if (!fullScreen_) return std::nullopt;
    return Describe(*fullScreen_);
}

bool AdsNetwork::IsShowingInterstitial() const {
    std::lock_guard lock(mutex_);
    return fullScreen_ && fullScreen_->slot->format == AdFormat::Interstitial;
}

bool AdsNetwork::IsShowingRewarded() const {
    std::lock_guard lock(mutex_);
    return fullScreen_ && fullScreen_->slot->format == AdFormat::Rewarded;
}

void AdsNetwork::CloseLocked() {
    // Queued before the reset, which destroys the slot pointer read here. The job keeps its own
    // copy.
    Notify(fullScreen_->slot, AdNotice{AdNotice::Kind::Closed, "", {}});
    fullScreen_.reset();
}

bool AdsNetwork::CloseFullScreenAd() {
    std::lock_guard lock(mutex_);
    // Also false when no full-screen ad is up, so CloseLocked can rely on there being one.
    if (!ClosableLocked()) return false;
    CloseLocked();
    return true;
}

bool AdsNetwork::ClickFullScreenAd() {
    std::lock_guard lock(mutex_);
    if (!fullScreen_ || fullScreen_->slot->format != AdFormat::Interstitial) return false;
    // The click does not close the ad; it stays up and keeps ageing.
    Notify(fullScreen_->slot, AdNotice{AdNotice::Kind::LeftApplication, "", {}});
    return true;
}

bool AdsNetwork::ClickBanner(uint64_t adId) {
    std::lock_guard lock(mutex_);
    for (const auto& b : banners_) {
        // A banner that is hidden or not loaded cannot be clicked, even if its id matches.
        if (b->id != adId || b->state != AdLoadState::Loaded || b->hidden) continue;
        Notify(b, AdNotice{AdNotice::Kind::Opening, "", {}});
        Notify(b, AdNotice{AdNotice::Kind::LeftApplication, "", {}});
        Notify(b, AdNotice{AdNotice::Kind::Closed, "", {}});
        return true;
    }
    return false;
}

void AdsNetwork::Tick(float unscaledStep, float autoCloseDelay) {
    std::lock_guard lock(mutex_);
    if (!fullScreen_ || !(unscaledStep > 0.0f)) return;
    FullScreen& f = *fullScreen_;
    f.elapsed += unscaledStep;
    // The flag limits the reward to one per showing. It is queued before any Closed from the same
    // call, so one long step that passes both limits posts the reward first.
    if (f.slot->format == AdFormat::Rewarded && !f.rewardEarned &&
        f.elapsed + kClockSlack >= kRewardedLength) {
        f.rewardEarned = true;
        Notify(f.slot, AdNotice{AdNotice::Kind::EarnedReward, "", kVideoReward});
    }
    // A negative delay turns automatic closing off; zero closes the ad as soon as the player
    // could. CloseLocked empties fullScreen_, so the reference f must not be used after it.
    if (autoCloseDelay >= 0.0f && f.elapsed + kClockSlack >= CloseAfter(f.slot->format) + autoCloseDelay)
        CloseLocked();
}

// ---- tests

void AdsNetwork::Reset() {
    decltype(jobs_) dropped;
    std::optional<FullScreen> fullScreen;
    {
        std::unique_lock lock(mutex_);
        // Emptied before the wait, so the worker does not go on to the old jobs while the lock is
        // released.
        std::swap(dropped, jobs_);
        idle_.wait(lock, [this] { return !running_; });
        now_ = 0.0;
        fill_ = Fill::Fill;
        seed_ = 1;
        random_.seed(1);
        initialized_ = false;
        adapters_ = DefaultAdapters();
        configuration_ = RequestConfiguration{};
        pauseOnFullScreen_ = false;
        videoConsent_.reset();
        requests_.clear();
        shows_.clear();
        // Banners stay listed because their objects still own them, but Idle takes them off the
        // screen until they are loaded again.
        for (auto& b : banners_) b->state = AdLoadState::Idle;
        std::swap(fullScreen, fullScreen_);
    }
    // Comes after the wait, so callbacks that the last running handler queued for the main thread
    // are cleared too.
    MainThreadDispatcher::Clear();
    // Dropped work may hold the last reference to callbacks of the caller's: let it go outside the lock.
}

}  // namespace hh::ads
