#pragma once
// Base of every behaviour attached to an object. The runtime calls the hooks below in the order of a
// component's life: Awake (once, when its object is first active), OnEnable (each time it becomes enabled
// while its object is active in the hierarchy), Start (once, just before its first frame), then every frame
// Update, every physics step FixedUpdate, after all updates LateUpdate; OnDisable; OnDestroy. Physics
// delivers trigger and collision contacts. A component only gets the per-frame calls it overrides.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

class GameObject;
class Transform;
class Runtime;
class Collider;
struct Collision;

enum HookBits : unsigned {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    // The contact hooks: the physics world hands an event only to the components that hear it.
    kHookTriggerEnter = 1u << 3,
    kHookTriggerStay = 1u << 4,
    kHookTriggerExit = 1u << 5,
    kHookCollisionEnter = 1u << 6,
    kHookCollisionStay = 1u << 7,
    kHookCollisionExit = 1u << 8,
};

class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    // Copies carry the enabled flag only; the copy belongs to no object until it is added to one.
    Component(const Component& other) : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual const char* TypeName() const = 0;
    // A fresh copy of this component's fields, or nullptr for types that cannot be copied.
    virtual std::shared_ptr<Component> CloneComponent() const = 0;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics contacts; `other` is the collider of the other object.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Runtime& runtime() const;
    bool attached() const { return gameObject_ != nullptr; }
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool IsRemoved() const { return removed_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Delayed routines owned by this component. The body runs at once up to its first co_await.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    unsigned hooks() const { return hooks_; }

  private:
    friend class GameObject;
    friend class Runtime;
    friend class ComponentIndexBase;
    // For the engine's kinds that the runtime keeps an index of (Runtime::Index): called with true just
    // before the OnEnable of each enabled spell and with false just before its OnDisable or its removal,
    // whatever a subclass does in those hooks. The override puts the component into its index or takes it
    // out.
    virtual void Enlist(bool /*listed*/) {}

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // between its OnEnable and its OnDisable: the two always come in pairs
    bool startQueued_ = false;
    bool removed_ = false;
    bool removalQueued_ = false;
    bool listed_ = false;  // Enlist(true) was the last call
    unsigned hooks_ = 0;
    int listIndex_[3] = {-1, -1, -1};
    uint64_t attachOrder_ = 0;  // when it was added to its object: its place among the object's components
};

// Which per-frame and contact hooks a concrete type overrides: only those lists and events get it.
template <class T>
constexpr unsigned HookMaskOf() {
    using Plain = void (Component::*)();
    using OnTrigger = void (Component::*)(Collider&);
    using OnCollision = void (Component::*)(const Collision&);
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger>) m |= kHookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger>) m |= kHookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>) m |= kHookTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision>) m |= kHookCollisionEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), OnCollision>) m |= kHookCollisionStay;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>) m |= kHookCollisionExit;
    return m;
}

template <class T>
std::shared_ptr<Component> CloneAs(const T& original) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_shared<T>(original);
    } else {
        return nullptr;
    }
}

}  // namespace hh

// Put at the top of every concrete component class: names the type for the scene files, the log and copies.
// The friend line lets the runtime see which hooks the type overrides even when they are private.
// HH_COMPONENT(Type) registers the class under its own name; HH_COMPONENT_AS(Type, "Name") under the name the
// scene files, bindings and log lines use when that differs from the class name:
//
//   class HarbourGateSignal : public Component {
//       HH_COMPONENT_AS(HarbourGateSignal, "gatesignal")
#define HH_COMPONENT_AS(Type, Name)                                          \
    template <class>                                                         \
    friend constexpr unsigned ::hh::HookMaskOf();                            \
                                                                             \
  public:                                                                    \
    static constexpr const char* kTypeName = "" Name; /* a string literal */ \
    const char* TypeName() const override {                                  \
        return kTypeName;                                                    \
    }                                                                        \
    std::shared_ptr<::hh::Component> CloneComponent() const override {       \
        return ::hh::CloneAs<Type>(*this);                                   \
    }

#define HH_COMPONENT(Type) HH_COMPONENT_AS(Type, #Type)
