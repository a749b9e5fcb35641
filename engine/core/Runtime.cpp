/*
 * Drives a running game: it owns the active scene, the scene of surviving objects, the services,
 * the running routines and the lists of components that want a per-frame call. Frame is the
 * heartbeat and runs its steps in a fixed order, so hooks mostly queue work (starts, scene loads,
 * removals) that a later step carries out. Activation goes through AwakeAndEnable and
 * DisableComponent, whose flags on the component keep each hook from running twice. Because hooks
 * may create, disable or destroy things while a list is being walked, loops here work on indexes,
 * copies or queues moved aside, and emptied slots are squeezed out only between passes.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace hh {

// Always the last entry of LiveRuntimes(), or null when no runtime is alive. With A made before B,
// destroying A leaves B current, while destroying B makes A current again.
Runtime* Runtime::current_ = nullptr;

namespace {
// Runtimes alive, oldest first; the newest is Current(). Kept so that destroying runtimes in any order never
// leaves Current() pointing at a dead one.
std::vector<Runtime*>& LiveRuntimes() {
    // A function-local static is built on first use, so a runtime constructed during static
    // initialisation still finds the list ready.
    static std::vector<Runtime*> live;
    return live;
}
// A slow frame never runs more than this many physics steps; the rest of the backlog is dropped.
constexpr int kMaxPhysicsStepsPerFrame = 16;
// Scaled waits compare against accumulated time; this absorbs float steps adding up to just under the mark.
constexpr double kWaitSlack = 1e-6;
}  // namespace

// ============================================================================================ construction

Runtime::Runtime() {
    // The lookup slots may still hold results from an earlier runtime, so they are reset before
    // this one becomes current.
    ForgetServiceLookups();
    LiveRuntimes().push_back(this);
    current_ = this;
    // Both permanent scenes get build index -1, the value BuildIndexOf gives for a name outside
    // the build order. They start empty, so live_ is set directly and there is nothing for
    // MakeLive to wake.
    active_ = std::make_unique<Scene>(*this, "", -1);
    active_->live_ = true;
    surviving_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    surviving_->live_ = true;
}

// The order matters: scenes are torn down while services still exist, since TearDown notifies them
// and runs component hooks. Coroutine frames left after that are destroyed by hand because a raw
// handle does not free its frame. Services go last, one at a time from the back of the list.
Runtime::~Runtime() {
    TearDown(*active_);
    TearDown(*surviving_);
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    for (auto& list : lists_) list.clear();
    asyncLoads_.clear();
    active_.reset();
    surviving_.reset();
    while (!services_.empty()) {
        ForgetServiceLookups();  // a service going down may look for the others
        services_.pop_back();
    }
    // Clears what the last service may have looked up while it was being destroyed.
    ForgetServiceLookups();
    // Removed by value, not popped, because this runtime need not be the newest.
    auto& live = LiveRuntimes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    current_ = live.empty() ? nullptr : live.back();
}

// Hands out process-wide slot numbers, 0, 1, 2 and so on. The atomic increment gives two threads
// asking at once different slots.
size_t detail::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

// Puts the "unknown" marker back into every slot, so no slot keeps a pointer to a service that is
// going away.
void Runtime::ForgetServiceLookups() {
    for (auto& slot : serviceLookups_) slot.store(UnknownService(), std::memory_order_relaxed);
}

void Runtime::SetTimeScale(float scale) {
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected along
    // with negative values; infinity needs the separate isfinite test.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        Log::Error("Time scale " + std::to_string(scale) + " is not a finite number of 0 or more; using 0");
        scale = 0.0f;
    }
    time_.timeScale = scale;
}

// ============================================================================================ the frame

void Runtime::Frame(float unscaledStep) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point frameStart = Clock::now();
    // The negated test also turns NaN into 0, which would otherwise spread into the accumulated
    // times for good.
    if (!(unscaledStep >= 0.0f)) unscaledStep = 0.0f;
    time_.unscaledDeltaTime = unscaledStep;
    time_.deltaTime = unscaledStep * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledStep;
    // Raised before any hook runs: routines compare their suspension frame with this number, so it
    // must stay the same for the whole frame.
    ++time_.frameCount;

    // 1. input
    EachService([&](Service& s) { s.Input(*this); });

    // 2. physics steps
    const Clock::time_point physicsStart = Clock::now();
    // Scaled time is saved up and spent in fixed portions. With a fixed step of 0.02, a frame of
    // 0.05 runs two steps and carries 0.01 into the next frame; at time scale 0 nothing is added.
    accumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    // The 1e-9 lets a step run when rounding leaves the accumulator a hair below a full step.
    for (int steps = 0; accumulator_ + 1e-9 >= time_.fixedDeltaTime; ++steps) {
        // Reached only when another step is still due after 16. A frame of 0.5 s with a 0.02 step
        // owes 25 steps: 16 run and the other 9 are forgotten, so slow physics cannot pile up ever
        // more work for later frames.
        if (steps == kMaxPhysicsStepsPerFrame) {
            accumulator_ = 0.0;
            break;
        }
        accumulator_ -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        // During a fixed step deltaTime reads as the fixed step, so code using it works in
        // FixedUpdate too. The frame's own value is put back after each step because Update,
        // tweens and LateUpdate depend on it.
        time_.deltaTime = time_.fixedDeltaTime;
        RunList<&Component::FixedUpdate>(kFixedList, "FixedUpdate");
        EachService([&](Service& s) { s.PhysicsStep(*this, time_.fixedDeltaTime); });
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    lastCost_.physics = std::chrono::duration<double>(Clock::now() - physicsStart).count();

    // 3. Start
    RunStarts();
    // 4. operations queued by last frame's UI, then Update
    RunQueuedOperations();
    // Runs after RunStarts, so a component started this frame gets its first Update in the same
    // frame. Its first FixedUpdate comes in a later frame, as physics has already run.
    RunList<&Component::Update>(kUpdateList, "Update");
    // 5. routines
    ResumeRoutines();
    // 6. tweens
    EachService([&](Service& s) { s.Tweens(*this, time_.deltaTime); });
    // 7. LateUpdate
    RunList<&Component::LateUpdate>(kLateList, "LateUpdate");
    // 8. scene loads
    AdvanceSceneLoads();
    // 9. drawing and UI
    EachService([&](Service& s) { s.Draw(*this); });
    // 10. removals
    ProcessRemovals();
    // No pass is running at this point, so slots emptied during the frame or by the removals just
    // done can be closed up.
    CompactLists();
    EachService([&](Service& s) { s.EndFrame(*this); });
    lastCost_.frame = std::chrono::duration<double>(Clock::now() - frameStart).count();
    // Called last so that the cost just stored covers all ten steps and the services' EndFrame.
    TimeFrame();
}

// A frame counts for the scene it drew: the one in play at its end (a scene loaded during the frame is the
// one its drawing step showed).
void Runtime::TimeFrame() {
    // The old scene may already be destroyed here, so timedScene_ is only compared by address,
    // never followed; the summary uses the name stored when timing began.
    if (timedScene_ != active_.get()) {
        EndTimedScene();
        StartTimedScene();
    }
    sceneTimes_.Add(lastCost_.frame);
    runTimes_.Add(lastCost_.frame);
    // The count is 1 just after the first Add that follows a Clear, which makes this the first
    // timed frame of the scene. Scenes with an empty name, like the one the constructor makes, are
    // not reported.
    if (sceneTimes_.count() == 1 && logFrameTimes_ && !timedSceneName_.empty()) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", SecondsSinceProgramStart());
        Log::Info("Scene '" + timedSceneName_ + "' is up: its first frame was done " + seconds +
                  " s after the program started");
    }
}

void Runtime::StartTimedScene() {
    timedScene_ = active_.get();
    timedSceneName_ = active_->name();
    sceneTimes_.Clear();
}

void Runtime::EndTimedScene() {
    if (logFrameTimes_ && sceneTimes_.count() > 0 && !timedSceneName_.empty())
        Log::Info("Frame times in '" + timedSceneName_ + "': " + sceneTimes_.Summary());
    sceneTimes_.Clear();
}

void Runtime::ReportFrameTimes() {
    if (!logFrameTimes_) return;
    EndTimedScene();
    if (runTimes_.count() > 0) Log::Info("Frame times over the whole run: " + runTimes_.Summary());
}

// The hook is a template argument so that each pass makes a plain virtual call.
template <void (Component::*Hook)()>
void Runtime::RunList(ListKind kind, const char* hookName) {
    // The list is read by index on each turn because a hook may register components and make the
    // vector reallocate. Unregister only nulls a slot, so positions do not shift mid-pass.
    auto& list = lists_[kind];
    const size_t n = list.size();  // components registered during the pass wait for the next one
    // A depth, not a flag: a hook may cause a nested pass, and CompactLists must hold off until
    // the outermost one has ended.
    ++passDepth_;
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c) Guard(*c, hookName, [c] { (c->*Hook)(); });
    }
    --passDepth_;
}

void Runtime::RunStarts() {
    if (startQueue_.empty()) return;
    // The queue is moved aside first, so a component enabled by a Start hook lands in the fresh
    // queue and gets its own Start next frame.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared before the activity check: a component that was disabled while waiting is
        // skipped now, and AwakeAndEnable can queue it again when it is switched back on.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        // Set before the hook, so that a component toggling itself inside Start is registered
        // directly by AwakeAndEnable and not queued for a second Start.
        c->started_ = true;
        Guard(*c, "Start", [&] { c->Start(); });
        // Checked again because Start may have switched the component off. Only from here on does
        // it receive the per-frame calls.
        if (c->isActiveAndEnabled()) Register(*c);
    }
}

void Runtime::RunQueuedOperations() {
    if (queuedOps_.empty()) return;
    // Operations queued by a running operation go into the emptied member and wait for the next
    // frame, so this loop always ends.
    auto ops = std::move(queuedOps_);
    queuedOps_.clear();
    for (auto& op : ops) {
        try {
            op();
        } catch (const std::exception& e) {
            Log::Error(std::string("UI operation failed: ") + e.what());
        }
    }
}

void Runtime::ReportFailure(const Component& c, const char* hook, const char* what) {
    std::string where = c.attached() ? c.gameObject().Path() : std::string("(detached)");
    std::string line = std::string(c.TypeName()) + "." + hook + " on '" + where + "': " + what;
    // A broken reference in Update would otherwise fill the log every frame.
    if (reportedFailures_.insert(line).second) Log::Error(line);
}

// ============================================================================================ lifecycle

void Runtime::Register(Component& c) {
    // The order of these bits must match the order of lists_, because k indexes the bits, the
    // lists and the component's listIndex_ alike.
    static constexpr unsigned kBits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
    for (int k = 0; k < 3; ++k) {
        // An index of 0 or more means already listed, so repeated calls never add a second entry.
        if ((c.hooks_ & kBits[k]) && c.listIndex_[k] < 0) {
            c.listIndex_[k] = static_cast<int>(lists_[k].size());
            lists_[k].push_back(&c);
        }
    }
}

void Runtime::Unregister(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.listIndex_[k] >= 0) {
            // The slot is nulled, not erased: erasing would shift the entries behind it, spoiling
            // their stored indexes and any pass under way. listsDirty_ asks CompactLists to close
            // the gap later.
            lists_[k][static_cast<size_t>(c.listIndex_[k])] = nullptr;
            c.listIndex_[k] = -1;
            listsDirty_ = true;
        }
    }
}

void Runtime::CompactLists() {
    // Returning during a pass leaves listsDirty_ set, so the work is only put off.
    if (!listsDirty_ || passDepth_ > 0) return;
    listsDirty_ = false;
    for (int k = 0; k < 3; ++k) {
        auto& list = lists_[k];
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            // Keeps the order and updates each moved component's index along with its slot. From
            // [A, null, B], B moves from index 2 to 1 and the list shrinks to two entries; a stale
            // index would make Unregister null the wrong component.
            list[i]->listIndex_[k] = static_cast<int>(out);
            list[out++] = list[i];
        }
        list.resize(out);
    }
}

// Idempotent: hooks may re-enter it (a component enabling itself in Awake, a sibling added while its object
// wakes), and each component still gets one Awake and one OnEnable per enabled spell.
void Runtime::AwakeAndEnable(Component& c) {
    // Callers need not check anything: a removed component, an inactive object or a scene that is
    // not live all end here without a hook. Flags are set before the hook they belong to, which is
    // what stops a re-entrant call from running it again.
    if (c.removed_ || !c.gameObject_) return;
    GameObject& o = *c.gameObject_;
    if (!o.activeInHierarchy() || !o.scene().live()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    // Everything is tested again because Awake may have removed or disabled the component,
    // switched off its object, or already enabled it through a nested call.
    if (c.removed_ || c.enableCalled_ || !c.enabled_ || !o.activeInHierarchy() || !o.scene().live()) return;
    c.enableCalled_ = true;
    SetListed(c, true);
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (c.removed_ || !c.enableCalled_) return;  // switched off again inside OnEnable
    // A component that has started before goes straight back into the lists when re-enabled. One
    // that has not must wait for RunStarts, and startQueued_ keeps it from being queued twice.
    if (c.started_) {
        Register(c);
    } else if (!c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(&c);
    }
}

// Only a component that had its OnEnable gets an OnDisable.
void Runtime::DisableComponent(Component& c) {
    if (!c.enableCalled_) return;
    // Cleared before the hook, so an OnDisable that disables the component again returns at the
    // check above. The component has also left the update lists by the time its hook runs.
    c.enableCalled_ = false;
    Unregister(c);
    SetListed(c, false);
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Runtime::SetListed(Component& c, bool listed) {
    // Enlist is called only on a real change, so its calls strictly alternate between listing and
    // unlisting.
    if (c.listed_ == listed) return;
    c.listed_ = listed;
    c.Enlist(listed);
}

void Runtime::ComponentAttached(Component& c) {
    GameObject& o = c.gameObject();
    // An object on its way out must not gain a woken component; marking it removed makes
    // AwakeAndEnable refuse it from now on.
    if (o.removed_ || o.beingRemoved_) {
        c.removed_ = true;  // goes down with its object, unwoken
        return;
    }
    if (o.scene().live() && o.activeInHierarchy()) AwakeAndEnable(c);
}

void Runtime::ObjectActivated(GameObject& o) {
    if (!o.scene().live()) return;
    // The size is read on every turn, so components added by these hooks are woken as well. The
    // shared_ptr keeps the current one alive even if its hook takes it off the object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.activeInHierarchy()) return;  // a hook switched it off again
        std::shared_ptr<Component> c = o.components_[i];
        AwakeAndEnable(*c);
    }
}

void Runtime::ObjectDeactivated(GameObject& o) {
    if (!o.scene().live()) return;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        std::shared_ptr<Component> c = o.components_[i];
        if (c->removed_) continue;
        // Deactivating the object ends its routines, whereas disabling just the component, in
        // ComponentEnabledChanged, leaves them running.
        StopRoutines(*c);
        DisableComponent(*c);
    }
}

void Runtime::ComponentEnabledChanged(Component& c) {
    GameObject& o = c.gameObject();
    // While the object is inactive or its scene not live, only the enabled_ flag counts;
    // AwakeAndEnable reads it when the object comes up.
    if (!o.scene().live() || !o.activeInHierarchy() || c.removed_) return;
    if (c.enabled_)
        AwakeAndEnable(c);
    else
        DisableComponent(c);
}

// ============================================================================================ routines

RoutineId Runtime::StartRoutine(Component& owner, Routine routine) {
    // An id of 0 stands for "nothing started". When the start is refused below, the coroutine is
    // freed by the Routine parameter's destructor, since Release has not been called.
    if (!routine) return 0;
    // A disabled component may run routines; an inactive or removed object may not.
    if (!owner.attached() || owner.removed_ || !owner.gameObject().activeInHierarchy()) {
        std::string where =
            owner.attached() ? "'" + owner.gameObject().Path() + "'" : std::string("no object");
        Log::Warning(std::string("Routine of ") + owner.TypeName() + " on " + where +
                     " not started: the object is inactive");
        return 0;
    }
    RoutineEntry e;
    e.owner = &owner;
    // From here on the entry owns the coroutine frame, and it must be destroyed exactly once, by
    // hand.
    e.handle = routine.Release();
    e.id = nextRoutineId_++;
    routines_.push_back(e);
    RoutineId id = e.id;
    // The coroutine was created suspended, so this runs its body up to the first co_await before
    // returning. The entry is already in the list, so a routine that stops itself on the way is
    // found. The id is valid to return even if the routine has already finished.
    Resume(routines_.size() - 1);
    return id;
}

void Runtime::Resume(size_t index) {
    // While this is set, StopRoutine and StopRoutines only mark the entry: destroying a coroutine
    // that is not suspended is undefined behaviour.
    routines_[index].running = true;
    Routine::Handle h = routines_[index].handle;
    h.resume();
    // The vector may have grown while the routine ran: index again.
    RoutineEntry& e = routines_[index];
    e.running = false;
    // The promise lives inside the coroutine frame, so it may be read only until h.destroy()
    // below.
    auto& p = h.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            ReportFailure(*e.owner, "routine", ex.what());
        } catch (...) {
            ReportFailure(*e.owner, "routine", "unknown exception");
        }
        e.stopped = true;
    }
    // Covers a normal end, an exception and a stop requested while running. The entry stays with a
    // null handle, because erasing it here would shift the indexes ResumeRoutines is walking.
    if (e.stopped || h.done()) {
        h.destroy();
        e.handle = nullptr;
        return;
    }
    p.frame = time_.frameCount;
    // The mark is fixed at suspension: wait(3.5f) at time 10.0 gives 13.5. A wait of 0 or less
    // gives a mark already reached, so the routine goes on in the next frame. The mark uses scaled
    // time and is not reached while time stands still.
    if (p.wait == Routine::promise_type::Wait::Seconds) p.resumeAt = time_.time + p.seconds;
}

void Runtime::ResumeRoutines() {
    using Wait = Routine::promise_type::Wait;
    // Routines started during this pass lie beyond n; StartRoutine has already run them to their
    // first suspension.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        // Entries ended earlier in the pass are still in the list and must be skipped.
        if (!e.handle || e.stopped) continue;
        auto& p = e.handle.promise();
        if (p.frame >= time_.frameCount) continue;  // never resumes in the frame it suspended
        bool ready = false;
        switch (p.wait) {
            case Wait::None:
            case Wait::NextFrame:
                ready = true;
                break;
            case Wait::Seconds:
                ready = time_.time + kWaitSlack >= p.resumeAt;
                break;
            case Wait::Until: {
                // A condition that throws ends its routine, like a throw inside the routine itself.
                try {
                    ready = !p.predicate || p.predicate();
                } catch (const std::exception& ex) {
                    ReportFailure(*e.owner, "routine", ex.what());
                    StopRoutine(e.id);
                } catch (...) {
                    ReportFailure(*e.owner, "routine", "unknown exception");
                    StopRoutine(e.id);
                }
                break;
            }
        }
        if (ready) Resume(i);
    }
    // Finished entries are dropped only after the walk, when no index into the vector is in use
    // any more.
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
        routines_.end());
}

void Runtime::StopRoutine(RoutineId id) {
    for (auto& e : routines_) {
        // An unknown id, or one whose routine has ended, matches nothing, so a late stop does no
        // harm.
        if (e.id != id || !e.handle) continue;
        if (e.running) {
            e.stopped = true;  // destroyed once it suspends
        } else {
            e.handle.destroy();
            e.handle = nullptr;
        }
    }
}

void Runtime::StopRoutines(const Component& owner) {
    // Entries are marked or emptied but not erased, so this may be called from hooks while
    // ResumeRoutines is in its loop.
    for (auto& e : routines_) {
        if (e.owner != &owner || !e.handle) continue;
        if (e.running) {
            e.stopped = true;
        } else {
            e.handle.destroy();
            e.handle = nullptr;
        }
    }
}

size_t Runtime::RoutineCount() const {
    // Leaves out entries that have ended but not yet been erased, and those that will be destroyed
    // as soon as they suspend.
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const RoutineEntry& e) { return e.handle && !e.stopped; }));
}

// ============================================================================================ scenes

bool Runtime::Known(const std::string& name) const {
    return source_ && source_->Has(name);
}

int Runtime::BuildIndexOf(const std::string& name) const {
    auto it = std::find(buildOrder_.begin(), buildOrder_.end(), name);
    // A scene outside the build order gets -1 but can still be loaded by name if the source knows
    // it.
    return it == buildOrder_.end() ? -1 : static_cast<int>(it - buildOrder_.begin());
}

void Runtime::LoadScene(const std::string& name) {
    if (!Known(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no such scene");
        return;
    }
    // Only noted here and carried out by AdvanceSceneLoads, so the calling hook can finish in its
    // own scene. Of several requests before that step, the last one wins.
    pendingLoad_ = name;
}

void Runtime::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded: the build has " + std::to_string(buildOrder_.size()) + " scenes");
        return;
    }
    LoadScene(buildOrder_[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    // Kept on the operation because its scene is created later, in AdvanceSceneLoads.
    op->buildIndex_ = BuildIndexOf(name);
    if (!Known(name)) {
        // The caller's loading panel stays up, as it would for any scene that cannot be loaded.
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no such scene");
        // A failed operation is never added to asyncLoads_, so no later frame touches it.
        op->failed_ = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded: the build has " + std::to_string(buildOrder_.size()) + " scenes");
        auto op = std::make_shared<AsyncOperation>();
        op->failed_ = true;
        return op;
    }
    return LoadSceneAsync(buildOrder_[static_cast<size_t>(buildIndex)]);
}

std::unique_ptr<Scene> Runtime::BuildNow(const std::string& name, int buildIndex) {
    auto scene = std::make_unique<Scene>(*this, name, buildIndex);
    // Objects made while the scene builds (also while its builder opens) belong to it.
    Scene* saved = building_;
    building_ = scene.get();
    auto builder = source_ ? source_->Open(name, *scene) : nullptr;
    bool complete = false;
    if (builder) {
        // A builder that never finishes must not leave a half-built scene live.
        for (int guard = 0; guard < 1000000 && !complete; ++guard) complete = builder->Step() >= 1.0f;
        if (!complete) Log::Error("Scene '" + name + "' never finished building; it was not loaded");
    }
    building_ = saved;
    if (!complete) return nullptr;
    return scene;
}

bool Runtime::LoadSceneNow(const std::string& name) {
    if (!Known(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no such scene");
        return false;
    }
    // The new scene is built completely before the old one is touched, so a failed build leaves
    // the current scene running.
    auto scene = BuildNow(name, BuildIndexOf(name));
    if (!scene) return false;
    Activate(std::move(scene));
    return true;
}

void Runtime::AdvanceSceneLoads() {
    bool swapped = false;
    if (!pendingLoad_.empty()) {
        // Taken out before the load runs, so a LoadScene call from the new scene's hooks is kept
        // for the next frame and not wiped.
        std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        if (auto scene = BuildNow(name, BuildIndexOf(name))) {
            Activate(std::move(scene));
            swapped = true;
        }
    }
    // Walked by index with a shared copy of each operation, because hooks run by Activate may
    // start further loads and make the vector grow.
    for (size_t i = 0; i < asyncLoads_.size(); ++i) {
        auto op = asyncLoads_[i];
        if (op->failed_ || op->done_) continue;
        if (!op->built_) {
            if (!op->scene_) {
                op->scene_ = std::make_unique<Scene>(*this, op->sceneName_, op->buildIndex_);
                Scene* saved = building_;
                building_ = op->scene_.get();
                // Opening may already create objects, so building_ points at the new scene here
                // and again around each Step. Between frames it is put back, and objects made by
                // running code go to the active scene.
                op->builder_ = source_ ? source_->Open(op->sceneName_, *op->scene_) : nullptr;
                building_ = saved;
                if (!op->builder_) {
                    op->failed_ = true;
                    op->scene_.reset();
                    continue;
                }
            }
            Scene* saved = building_;
            building_ = op->scene_.get();
            float p = op->builder_->Step();
            building_ = saved;
            // Building fills only the first 0.9: a Step result of 0.5 shows as 0.45, and a
            // finished build holds at 0.9 until activation sets it to 1.
            op->progress_ = std::min(std::max(p, 0.0f), 1.0f) * 0.9f;
            if (p >= 1.0f) {
                op->built_ = true;
                op->builder_.reset();
                EachService([&](Service& s) { s.SceneBuilt(*this, *op->scene_); });
            }
        }
        // A scene finished in this very frame may go live at once. At most one swap happens in
        // this step, so a second finished load waits for a later frame.
        if (op->built_ && op->allowSceneActivation && !swapped) {
            Activate(std::move(op->scene_));
            op->progress_ = 1.0f;
            op->done_ = true;
            swapped = true;
        }
    }
    asyncLoads_.erase(std::remove_if(asyncLoads_.begin(), asyncLoads_.end(),
                                     [](const auto& op) { return op->done_ || op->failed_; }),
                      asyncLoads_.end());
}

void Runtime::TearDown(Scene& scene) {
    // Services hear of the unloading first, while the scene is still live and its components are
    // enabled.
    EachService([&](Service& s) { s.SceneUnloading(*this, scene); });
    // Must come before the hooks: AwakeAndEnable refuses scenes that are not live, so nothing the
    // hooks create here is woken.
    scene.live_ = false;
    // Copy: hooks may create objects, which then simply go down with the scene.
    std::vector<std::shared_ptr<GameObject>> objects = scene.objects_;
    // Two passes over the whole scene: each OnDisable runs before the first OnDestroy, so during
    // the first pass the hooks can still reach other objects that have not been destroyed.
    for (auto& o : objects) {
        for (auto& c : std::vector<std::shared_ptr<Component>>(o->components_)) {
            if (c->removed_) continue;
            StopRoutines(*c);
            DisableComponent(*c);
        }
    }
    for (auto& o : objects) {
        for (auto& c : std::vector<std::shared_ptr<Component>>(o->components_)) {
            if (c->removed_) continue;
            // A component that was never awake gets no OnDestroy, but it is retired all the same.
            if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            RetireComponent(*c);
        }
        o->removed_ = true;
    }
}

void Runtime::MakeLive(Scene& scene) {
    scene.live_ = true;
    for (GameObject* root : scene.Roots()) {
        if (!root->activeSelf()) continue;
        // Walk the tree in order, waking each object that is active in the hierarchy.
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->IsRemoved() || !o->activeInHierarchy()) continue;
            ObjectActivated(*o);
            const auto& kids = o->transform().children();
            // Pushed in reverse because the stack returns the last entry first: for children A and
            // B, A and its subtree are woken before B. The children are read after the object's
            // own hooks, so ones added there are included.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
    }
    // Called after Awake and OnEnable have run throughout the scene; Start is still to come, in
    // RunStarts.
    EachService([&](Service& s) { s.SceneLoaded(*this, scene); });
}

void Runtime::Activate(std::unique_ptr<Scene> next) {
    // The old scene's hooks run while it is still the active one. It is freed only after active_
    // points at the new scene, so active_ is not left empty while its objects are destroyed.
    TearDown(*active_);
    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::move(next);
    ++sceneActivations_;
    old.reset();
    MakeLive(*active_);
    CompactLists();
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // A child cannot outlive its parent's scene alone, so the whole tree from the root down is
    // moved.
    GameObject* root = &object->transform().root()->gameObject();
    if (root != object)
        Log::Warning("DontDestroyOnLoad: '" + object->name + "' is not a root object; keeping its root");
    if (root->scene_ == surviving_.get()) return;
    std::vector<GameObject*> subtree{root};
    // The vector doubles as the work queue: children are appended while it is walked, hence the
    // index.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
    // Asked before the move, because it concerns the scene the objects come from.
    const bool wasLive = root->scene_->live();
    for (GameObject* o : subtree) {
        // A scene owns its objects one by one, not through the hierarchy, so each object of the
        // subtree is handed over separately.
        auto owned = o->scene_->Release(o);
        surviving_->Adopt(std::move(owned));
        o->surviving_ = true;
    }
    // Kept while its scene was still being built: it goes live now, with the surviving objects.
    if (!wasLive)
        for (GameObject* o : subtree)
            if (!o->IsRemoved() && o->activeInHierarchy()) ObjectActivated(*o);
}

// ============================================================================================ objects

Scene& Runtime::CreationScene() const {
    // While a scene is being built, new objects belong to it and not to the scene in play.
    return building_ ? *building_ : *active_;
}

GameObject* Runtime::CreateObject(std::string name, GameObject* parent) {
    // A parent decides the scene, even during a build, so a child never ends up owned by a
    // different scene than its parent.
    Scene& scene = parent ? parent->scene() : CreationScene();
    return scene.CreateObject(std::move(name), parent);
}

GameObject* Runtime::CloneTree(const GameObject& original, Scene& scene, GameObject* parent,
                               std::unordered_map<const GameObject*, GameObject*>& map,
                               std::vector<std::pair<Component*, const Component*>>& copies) {
    GameObject* copy = scene.CreateObject(original.name);
    copy->tag = original.tag;
    copy->layer = original.layer;
    copy->activeSelf_ = original.activeSelf_;
    copy->activeInHierarchy_ = false;  // woken below, once the whole copy exists
    copy->transform().SetLocalPosition(original.transform().localPosition());
    copy->transform().SetLocalRotation(original.transform().localRotation());
    copy->transform().SetLocalScale(original.transform().localScale());
    if (parent) {
        // Linked by hand on both sides, so no activation logic runs on a half-made copy.
        copy->transform().parent_ = &parent->transform();
        parent->transform().children_.push_back(&copy->transform());
    }
    map[&original] = copy;
    for (const auto& c : original.components_) {
        if (c->removed_) continue;
        auto clone = c->CloneComponent();
        if (!clone) {
            Log::Error(std::string("Instantiate: ") + c->TypeName() + " on '" + original.Path() +
                       "' cannot be copied");
            continue;
        }
        clone->gameObject_ = copy;
        clone->hooks_ = c->hooks_;
        // Copies get fresh attach numbers, not those of their originals.
        clone->attachOrder_ = nextAttachOrder_++;
        copy->components_.push_back(clone);
        // The object holds the union of its components' hook bits, so each added clone must be
        // merged in.
        copy->hooks_ |= clone->hooks_;
        copies.emplace_back(clone.get(), c.get());
    }
    for (Transform* child : original.transform().children())
        CloneTree(child->gameObject(), scene, copy, map, copies);
    return copy;
}

GameObject* Runtime::Instantiate(const GameObject& original, GameObject* parent) {
    Scene& scene = parent ? parent->scene() : CreationScene();
    std::unordered_map<const GameObject*, GameObject*> map;
    std::vector<std::pair<Component*, const Component*>> copies;
    // Passed without a parent so that the original's children do not change during the copy.
    GameObject* root = CloneTree(original, scene, nullptr, map, copies);
    // Placed under its parent only once whole: a copy put under its own original (or one of its children)
    // would otherwise be copied into itself without end.
    if (parent) {
        root->transform().parent_ = &parent->transform();
        parent->transform().children_.push_back(&root->transform());
    }
    // Renamed before anything is woken, so hooks and log lines already see the final name.
    root->name += "(Clone)";
    // Needs the finished map of originals to copies for the whole tree, and must come before
    // waking, so Awake already sees the adjusted components.
    if (cloneFixup_)
        for (auto& [copy, from] : copies) cloneFixup_(*copy, *from, map);
    // Wake the copy: every copied object starts inactive in the hierarchy, so this walk calls the hooks.
    root->RefreshHierarchyActive();
    return root;
}

GameObject* Runtime::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                 GameObject* parent) {
    GameObject* copy = Instantiate(original, parent);
    copy->transform().SetPositionAndRotation(position, rotation);
    return copy;
}

void Runtime::Destroy(GameObject* object) {
    // Only queues: the object stays usable until ProcessRemovals near the end of the frame. The
    // flag makes repeated calls in the same frame harmless, and null is ignored.
    if (!object || object->removed_ || object->removalQueued_) return;
    object->removalQueued_ = true;
    objectRemovals_.emplace_back(object);
}

void Runtime::Destroy(Component* component) {
    if (!component || component->removed_ || component->removalQueued_) return;
    component->removalQueued_ = true;
    componentRemovals_.emplace_back(component);
}

// The last step of each way a component goes down. It runs no hooks of its own, so callers run
// OnDisable and OnDestroy first; afterwards removed_ blocks any new activation.
void Runtime::RetireComponent(Component& c) {
    StopRoutines(
        c);  // also those its OnDisable or OnDestroy just started: nothing may resume a dead component
    Unregister(c);
    SetListed(c, false);
    c.enableCalled_ = false;
    c.removed_ = true;
}

void Runtime::RemoveComponentNow(Component& c) {
    if (c.removed_) return;
    StopRoutines(c);
    GameObject* o = c.gameObject_;
    // In a scene that is still being built the component was never woken, so it goes without
    // hooks.
    bool live = o && o->scene().live();
    if (live) DisableComponent(c);
    if (live && c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    RetireComponent(c);
    if (o) {
        auto& comps = o->components_;
        auto keep = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
        if (keep != comps.end()) {
            std::shared_ptr<Component> hold = *keep;  // keep alive until the erase below finishes
            comps.erase(keep);
        }
    }
}

void Runtime::RemoveObjectNow(GameObject& o) {
    if (o.removed_) return;
    // The scene's hold on the object is given up at the end of this function; this reference keeps
    // it valid until then.
    std::shared_ptr<GameObject> hold = o.shared_from_this();
    // Children first, so each parent still exists while its children's hooks run.
    std::vector<Transform*> kids = o.transform().children();
    for (Transform* c : kids) RemoveObjectNow(c->gameObject());
    bool live = o.scene().live();
    o.beingRemoved_ = true;  // components its hooks add now are never woken
    for (auto& c : std::vector<std::shared_ptr<Component>>(o.components_)) {
        if (c->removed_) continue;
        StopRoutines(*c);
        if (live) DisableComponent(*c);
        if (live && c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
        RetireComponent(*c);
    }
    for (auto& c : o.components_)
        if (!c->removed_) RetireComponent(*c);
    o.removed_ = true;
    // Unlinked from the parent before the scene lets go, so the parent's child list never holds a
    // dead transform.
    if (Transform* p = o.transform().parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &o.transform()), siblings.end());
        o.transform().parent_ = nullptr;
    }
    o.scene().Release(&o);
}

void Runtime::ProcessRemovals() {
    // Removal hooks may queue more removals; take them in rounds.
    for (int round = 0; round < 8 && (!objectRemovals_.empty() || !componentRemovals_.empty()); ++round) {
        auto comps = std::move(componentRemovals_);
        componentRemovals_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) RemoveComponentNow(*c);
        auto objects = std::move(objectRemovals_);
        objectRemovals_.clear();
        for (auto& r : objects)
            if (GameObject* o = r.get()) RemoveObjectNow(*o);
    }
}

// ============================================================================================ finding

void Runtime::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    for (Scene* s : {active_.get(), surviving_.get()}) {
        // An index and a fresh size on every turn allow the callback to create objects. A scene
        // still being built is not visited.
        for (size_t i = 0; i < s->objects_.size(); ++i) {
            GameObject& o = *s->objects_[i];
            if (!o.removed_) fn(o);
        }
    }
}

GameObject* Runtime::Find(std::string_view nameOrPath) const {
    // A slash selects the search by path, anything else the search by plain name. Both return
    // active objects only.
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = FindPath(nameOrPath);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        // The walk cannot be cut short, so the first match is kept and later ones are ignored; the
        // active scene therefore wins over the surviving objects.
        if (!found && o.activeInHierarchy() && o.name == nameOrPath) found = &o;
    });
    return found;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.activeInHierarchy() && o.tag == tag) found = &o;
    });
    return found;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject& o) {
        if (o.activeInHierarchy() && o.tag == tag) out.push_back(&o);
    });
    return out;
}

GameObject* Runtime::FindPath(std::string_view path) const {
    // A leading slash is optional. "/A/B/C" is split into the root name "A" and the rest "B/C"; a
    // plain "A" leaves the rest empty and returns the root itself.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : {active_.get(), surviving_.get()}) {
        for (GameObject* root : s->Roots()) {
            // Several roots may share a name, so a failed search below one of them goes on to the
            // next. Inactive objects are returned too; Find does the filtering.
            if (root->name != rootName) continue;
            if (rest.empty()) return root;
            if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
        }
    }
    return nullptr;
}

// ============================================================================================ static access

void SceneManager::LoadScene(const std::string& name) {
    // These static calls go to the newest runtime. With none alive, loading does nothing and the
    // queries return an empty name or 0.
    if (Runtime::Current()) Runtime::Current()->LoadScene(name);
}
void SceneManager::LoadScene(int buildIndex) {
    if (Runtime::Current()) Runtime::Current()->LoadScene(buildIndex);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    // Without a runtime the caller still gets an operation object and never a null pointer, but no
    // runtime advances it.
    return Runtime::Current() ? Runtime::Current()->LoadSceneAsync(name) : std::make_shared<AsyncOperation>();
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Runtime::Current() ? Runtime::Current()->LoadSceneAsync(buildIndex)
                              : std::make_shared<AsyncOperation>();
}
std::string SceneManager::ActiveSceneName() {
    return Runtime::Current() ? Runtime::Current()->activeScene().name() : std::string();
}
uint64_t SceneManager::SceneActivations() {
    return Runtime::Current() ? Runtime::Current()->sceneActivations() : 0;
}

}  // namespace hh
