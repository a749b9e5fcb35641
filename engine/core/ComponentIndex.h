#pragma once
// The enabled components of one kind, kept by the runtime for the services that need them every frame
// (cameras, lights, renderers, canvases), so that nothing walks the scene to find them.
//
// A component is listed for its enabled spell: from just before its OnEnable until just before its OnDisable
// (or its removal); a type opts in by overriding Component::Enlist. The list reads in scene order, the order
// in which a walk of the live scenes meets the components: the active scene before the surviving objects,
// objects in the order they joined their scene, components in the order they were added to their object.
// Reads skip a component whose object is being switched off right now (its OnDisable is still to come), as
// such a walk would.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hh {

class Component;
class Runtime;

class ComponentIndexBase {
  public:
    explicit ComponentIndexBase(const Runtime& runtime) : runtime_(&runtime) {}
    ComponentIndexBase(const ComponentIndexBase&) = delete;
    ComponentIndexBase& operator=(const ComponentIndexBase&) = delete;
    virtual ~ComponentIndexBase() = default;

    // Listed components, those being switched off right now included.
    size_t size() const { return items_.size(); }

  protected:
    void Insert(Component& c);
    void Erase(Component& c);
    // Listed components in scene order.
    const std::vector<Component*>& Sorted() const;
    // Enabled, on an object active in the hierarchy.
    static bool Live(const Component& c);

  private:
    bool Before(const Component* a, const Component* b) const;

    const Runtime* runtime_;
    // Sorted lazily: an object kept through scene loads moves to the end of the scene order.
    mutable std::vector<Component*> items_;
    mutable uint64_t sortedAt_ = 0;  // the runtime's order epoch when items_ was last sorted
};

template <class T>
class ComponentIndex : public ComponentIndexBase {
  public:
    using ComponentIndexBase::ComponentIndexBase;

    // Called from T's Enlist.
    void Set(T& c, bool listed) {
        if (listed)
            Insert(c);
        else
            Erase(c);
    }

    // fn(T&) for each listed, live component in scene order. fn must not switch components of this kind on or
    // off: copy with All() for that.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (Component* c : Sorted())
            if (Live(*c)) fn(*static_cast<T*>(c));
    }
    // The first live one in scene order, or nullptr.
    T* First() const {
        for (Component* c : Sorted())
            if (Live(*c)) return static_cast<T*>(c);
        return nullptr;
    }
    std::vector<T*> All() const {
        std::vector<T*> out;
        ForEach([&](T& c) { out.push_back(&c); });
        return out;
    }
};

}  // namespace hh
