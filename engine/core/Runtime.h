#pragma once
// The runtime: live scenes, the frame loop in its fixed order, lifecycle calls, routines, scene loads,
// removals and the services that plug into the frame.
//
// A frame:  1 input  2 physics steps (FixedUpdate, step, contacts)  3 Start  4 queued UI operations, Update
//           5 routines  6 tweens  7 LateUpdate  8 scene loads  9 drawing and UI  10 removals, end of frame
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/ComponentIndex.h"
#include "engine/core/FrameTimes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSource.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

namespace hh {

// A background scene load. Progress rises to 0.9 while the scene is built and reaches 1 with isDone once the
// scene has replaced the active one (which waits for allowSceneActivation).
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return sceneName_; }
    // Gives up a load that has not replaced the active scene yet: its scene goes unwoken, and the handle
    // never completes.
    void Cancel() {
        if (!done_) failed_ = true;
    }

  private:
    friend class Runtime;
    std::string sceneName_;
    int buildIndex_ = -1;
    float progress_ = 0.0f;
    bool done_ = false;
    bool built_ = false;
    bool failed_ = false;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SceneBuilder> builder_;
};

namespace detail {
// A small number for each type looked up with GetService, for the runtime's lookup cache.
size_t NextServiceSlot();
template <class S>
size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
}
}  // namespace detail

class Runtime {
  public:
    Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // The runtime that static helpers (Time, SceneManager) talk to: the most recently made one still alive.
    static Runtime* Current() { return current_; }

    // ---- services
    template <class S>
    S* AddService(std::unique_ptr<S> service) {
        S* raw = service.get();
        services_.push_back(std::move(service));
        ForgetServiceLookups();
        return raw;
    }
    // The first service that is an S. Looked up once per type (every frame's callers are many: each ray
    // cast asks for the physics world), until the services change.
    template <class S>
    S* GetService() const {
        const size_t slot = detail::ServiceSlot<S>();
        if (slot < kServiceSlots) {
            void* known = serviceLookups_[slot].load(std::memory_order_relaxed);
            if (known != UnknownService()) return static_cast<S*>(known);
        }
        S* found = nullptr;
        for (const auto& s : services_)
            if ((found = dynamic_cast<S*>(s.get()))) break;
        if (slot < kServiceSlots) serviceLookups_[slot].store(found, std::memory_order_relaxed);
        return found;
    }
    const std::vector<std::unique_ptr<Service>>& services() const { return services_; }

    // ---- time
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void SetTimeScale(float scale);

    // ---- the frame
    void Frame(float unscaledStep);

    // How long the last frame took (wall seconds), and its physics steps (the FixedUpdate calls, the step and
    // the contacts) within it.
    struct FrameCost {
        double frame = 0.0;
        double physics = 0.0;
    };
    const FrameCost& lastFrameCost() const { return lastCost_; }
    // The frame times of the active scene so far, and of the whole run.
    const FrameTimes& sceneFrameTimes() const { return sceneTimes_; }
    const FrameTimes& runFrameTimes() const { return runTimes_; }
    // Logs, for the program's log: when each scene's first frame is done (seconds since the program started)
    // and the frame-time percentiles of each scene when it ends; ReportFrameTimes adds the scene in play and
    // the whole run (when the program exits).
    void SetLogFrameTimes(bool on) { logFrameTimes_ = on; }
    void ReportFrameTimes();

    // ---- scenes
    void SetSceneSource(SceneSource* source) { source_ = source; }
    SceneSource* sceneSource() const { return source_; }
    void SetBuildOrder(std::vector<std::string> sceneNames) { buildOrder_ = std::move(sceneNames); }
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    // Replaces the active scene at the scene-load step of this frame. Unknown names log a line and do
    // nothing.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // Builds a slice each frame at the scene-load step. Unknown names log a line and give a handle that never
    // completes (progress 0), so a loading screen polling it simply stays up.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Builds and activates a scene right now (start-up and tests); false if it cannot be built.
    bool LoadSceneNow(const std::string& name);
    Scene& activeScene() { return *active_; }
    // How many scenes have become the active one so far: moves on at every scene change, also when a scene
    // is loaded again under the same name, so a value kept from before tells whether the scene changed since.
    uint64_t sceneActivations() const { return sceneActivations_; }
    Scene& survivingScene() { return *surviving_; }
    // Marks a root object (and its children) to be kept through scene loads.
    void DontDestroyOnLoad(GameObject* object);

    // ---- objects
    // A new object in the active scene (the scene being built while a scene is loading).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A copy of `original` and its children, named after it with "(Clone)" appended.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    // Removal takes effect at the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Fix-up applied to each copied component, given the map from original to copied objects (set by the
    // scene-file layer so that references inside a copied hierarchy point at the copies).
    using CloneFixup = std::function<void(Component& copy, const Component& original,
                                          const std::unordered_map<const GameObject*, GameObject*>& map)>;
    void SetCloneFixup(CloneFixup fixup) { cloneFixup_ = std::move(fixup); }

    // ---- finding (active objects only unless said otherwise; the active scene first, then surviving
    // objects)
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // Names joined by '/', from a root of the active scene or of the surviving objects; inactive included.
    GameObject* FindPath(std::string_view path) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](GameObject& o) {
            if (found || (!includeInactive && !o.activeInHierarchy())) return;
            found = o.GetComponent<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](GameObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return;
            for (auto* t : o.GetComponents<T>()) out.push_back(t);
        });
        return out;
    }
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;

    // ---- indexes: the enabled components of a kind that opts in through Component::Enlist, in scene order
    // (see ComponentIndex.h). Made at first use; reading one changes nothing a caller can see.
    template <class T>
    ComponentIndex<T>& Index() const {
        std::unique_ptr<ComponentIndexBase>& slot = indexes_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<ComponentIndex<T>>(*this);
        return static_cast<ComponentIndex<T>&>(*slot);
    }

    // ---- UI operations queued by clicks; they run at the next frame's update step, before Update.
    void QueueOperation(std::function<void()> op) { queuedOps_.push_back(std::move(op)); }

    // ---- routines
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    size_t RoutineCount() const;

    // Calls a component hook, turning an exception (an empty reference, a bad value) into one logged line.
    // Each distinct failure is logged once per runtime, so a broken reference in Update costs one line.
    template <class Fn>
    void Guard(const Component& c, const char* hook, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportFailure(c, hook, e.what());
        } catch (...) {
            ReportFailure(c, hook, "unknown exception");
        }
    }

    // ---- called by objects and components
    void ComponentAttached(Component& c);
    void ObjectActivated(GameObject& o);
    void ObjectDeactivated(GameObject& o);
    void ComponentEnabledChanged(Component& c);

  private:
    struct RoutineEntry {
        Component* owner = nullptr;
        Routine::Handle handle;
        RoutineId id = 0;
        bool running = false;
        bool stopped = false;
    };
    enum ListKind { kUpdateList = 0, kFixedList = 1, kLateList = 2 };

    template <void (Component::*Hook)()>
    void RunList(ListKind kind, const char* hookName);
    void RunStarts();
    void RunQueuedOperations();
    void ResumeRoutines();
    void AdvanceSceneLoads();
    void ProcessRemovals();
    void CompactLists();
    void Resume(size_t index);
    void Suspended(size_t index);
    void Register(Component& c);
    void Unregister(Component& c);
    void SetListed(Component& c, bool listed);
    void AwakeAndEnable(Component& c);
    void DisableComponent(Component& c);
    void RemoveObjectNow(GameObject& o);
    void RemoveComponentNow(Component& c);
    void RetireComponent(Component& c);
    void TearDown(Scene& scene);
    void MakeLive(Scene& scene);
    void Activate(std::unique_ptr<Scene> next);
    void TimeFrame();
    void StartTimedScene();
    void EndTimedScene();
    std::unique_ptr<Scene> BuildNow(const std::string& name, int buildIndex);
    int BuildIndexOf(const std::string& name) const;
    bool Known(const std::string& name) const;
    Scene& CreationScene() const;
    void ReportFailure(const Component& c, const char* hook, const char* what);
    // Services by index: a hook may add a service while the list is walked.
    template <class Fn>
    void EachService(Fn&& fn) {
        for (size_t i = 0; i < services_.size(); ++i) fn(*services_[i]);
    }
    GameObject* CloneTree(const GameObject& original, Scene& scene, GameObject* parent,
                          std::unordered_map<const GameObject*, GameObject*>& map,
                          std::vector<std::pair<Component*, const Component*>>& copies);

    static constexpr size_t kServiceSlots = 64;
    static void* UnknownService() {
        static char unknown;
        return &unknown;
    }
    void ForgetServiceLookups();

    static Runtime* current_;

    TimeState time_;
    double accumulator_ = 0.0;
    uint64_t nextObjectId_ = 1;
    uint64_t nextJoinOrder_ = 1;    // objects joining a scene, in turn
    uint64_t nextAttachOrder_ = 1;  // components added to an object, in turn
    uint64_t orderEpoch_ = 0;       // moves on whenever an object changes its place in the scene order
    RoutineId nextRoutineId_ = 1;
    uint64_t sceneActivations_ = 0;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> surviving_;
    // Frame times: the scene they are being gathered for (compared by address only) and its name.
    FrameCost lastCost_;
    FrameTimes sceneTimes_, runTimes_;
    const Scene* timedScene_ = nullptr;
    std::string timedSceneName_;
    bool logFrameTimes_ = false;
    Scene* building_ = nullptr;  // scene under construction; new objects go there
    SceneSource* source_ = nullptr;
    std::vector<std::string> buildOrder_;
    std::string pendingLoad_;
    int pendingLoadIndex_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;

    std::vector<Component*> lists_[3];
    bool listsDirty_ = false;
    int passDepth_ = 0;  // lists are compacted only outside a pass, so a pass's indexes stay valid
    std::vector<Ref<Component>> startQueue_;
    std::vector<std::function<void()>> queuedOps_;
    std::vector<RoutineEntry> routines_;
    std::vector<Ref<GameObject>> objectRemovals_;
    std::vector<Ref<Component>> componentRemovals_;
    CloneFixup cloneFixup_;
    std::vector<std::unique_ptr<Service>> services_;
    // GetService's answers by type slot, UnknownService() until asked. Atomic: a handler on another thread
    // may ask too.
    mutable std::array<std::atomic<void*>, kServiceSlots> serviceLookups_;
    std::unordered_set<std::string> reportedFailures_;
    mutable std::unordered_map<std::type_index, std::unique_ptr<ComponentIndexBase>> indexes_;

    friend class GameObject;
    friend class Scene;
    friend class ComponentIndexBase;
};

// Static scene access for components, after the engine's usual names.
class SceneManager {
  public:
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::string ActiveSceneName();
    // Runtime::sceneActivations of the current runtime (0 without one).
    static uint64_t SceneActivations();
};

}  // namespace hh
