#pragma once
// Handles to objects and components that never dangle: they read as empty once the target is removed.
// Dereferencing an empty handle throws EmptyReference; the runtime catches it around every call it makes into
// a component, logs one line and carries on with the next call, so a missing reference costs the rest of that
// one callback and never crashes the game.
//
// A handle follows only targets the runtime owns: set a component's `instance = this` in Awake (or later),
// not in its constructor, where the component does not belong to an object yet and the handle stays empty.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace hh {

class EmptyReference : public std::runtime_error {
  public:
    explicit EmptyReference(const std::string& what) : std::runtime_error(what) {}
};

// Implemented by GameObject and Component: a removed target reports IsRemoved() even while a handle still
// shares its control block.
template <class T>
concept Referenceable = requires(const T& t) {
    { t.IsRemoved() } -> std::convertible_to<bool>;
    {t.weak_from_this()};
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : ptr_(other.ptr_), raw_(other.raw_) {}

    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        ptr_.reset();
        raw_ = nullptr;
        return *this;
    }

    // The target, or nullptr once it is gone. Main thread only, like everything that holds handles: the
    // target cannot go away between this check and the caller's use in the same step, so no lock is taken
    // (a lock would cost two atomic operations on every call through a handle).
    T* get() const {
        if (!raw_ || ptr_.expired() || raw_->IsRemoved()) return nullptr;
        return raw_;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const std::weak_ptr<T>& weak() const { return ptr_; }

  private:
    void Reset(T* target) {
        ptr_.reset();
        raw_ = nullptr;
        if (!target) return;
        auto base = target->weak_from_this().lock();
        if (!base) return;  // not owned by a scene (never added to one): nothing to follow
        if constexpr (std::is_same_v<typename decltype(base)::element_type, T>) {
            ptr_ = base;
        } else {
            ptr_ = std::shared_ptr<T>(base, target);
        }
        raw_ = target;
    }
    T& Deref() const {
        T* t = get();
        if (!t) throw EmptyReference(std::string("empty reference to ") + TypeLabel());
        return *t;
    }
    static const char* TypeLabel();
    template <class U>
    friend class Ref;

    std::weak_ptr<T> ptr_;  // says whether the target still exists
    T* raw_ = nullptr;      // the target itself, valid while ptr_ has not expired
};

// A type name for the log line of an empty dereference; components override it through HH_COMPONENT.
template <class T>
const char* Ref<T>::TypeLabel() {
    if constexpr (requires { T::kTypeName; }) {
        return T::kTypeName;
    } else {
        return "object";
    }
}

}  // namespace hh
