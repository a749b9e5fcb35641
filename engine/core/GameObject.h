#pragma once
// An object of a scene: name, tag, active flag, transform, children and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace hh {

class Scene;
class Runtime;

class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    // Objects are made by Scene::CreateObject or Runtime::CreateObject.
    GameObject(Scene& scene, std::string name, uint64_t id);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    uint64_t id() const { return id_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Runtime* runtime() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool IsRemoved() const { return removed_; }
    // Path of names from the scene root, joined by '/'.
    std::string Path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), HookMaskOf<T>());
        return raw;
    }
    // For the scene loader and copies: adds an already made component.
    Component* Attach(std::shared_ptr<Component> component, unsigned hooks);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsRemoved())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->IsRemoved())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o;
             o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // The hooks (kHook...) of every component ever attached: none of its components has a hook missing
    // here, so a caller skips the object when the hook it would send is missing.
    unsigned hooks() const { return hooks_; }

  private:
    friend class Runtime;
    friend class Scene;
    friend class Transform;
    friend class ComponentIndexBase;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }
    // Recomputes activeInHierarchy for this subtree and reports the changes to the runtime.
    void RefreshHierarchyActive();

    Scene* scene_;
    uint64_t id_;
    uint64_t joinOrder_ = 0;  // when it joined its scene: its place in the scene's object list
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    unsigned hooks_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool removed_ = false;
    bool removalQueued_ = false;
    bool beingRemoved_ = false;  // its removal hooks are running
    bool surviving_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace hh
