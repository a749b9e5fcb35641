/*
 * Links components to their object and pushes active-state changes down the transform tree,
 * updating each object's own state before the runtime hears of the change.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace hh {

GameObject::GameObject(Scene& scene, std::string name_, uint64_t id)
    : name(std::move(name_)), scene_(&scene), id_(id), transform_(*this) {}

GameObject::~GameObject() {
    // A component held by another shared pointer can outlive its object; with this pointer
    // cleared, its lookups return nullptr.
    for (auto& c : components_) c->gameObject_ = nullptr;
}

Runtime* GameObject::runtime() const {
    return &scene_->runtime();
}

Component* GameObject::Attach(std::shared_ptr<Component> component, unsigned hooks) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    raw->hooks_ = hooks;
    hooks_ |= hooks;
    raw->attachOrder_ = scene_->runtime().nextAttachOrder_++;
    components_.push_back(std::move(component));
    // Comes last: the runtime gets a component that already has its owner, hooks and order.
    scene_->runtime().ComponentAttached(*raw);
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchyActive();
}

void GameObject::RefreshHierarchyActive() {
    Transform* p = transform_.parent_;
    bool now = activeSelf_ && (!p || p->owner_->activeInHierarchy_);
    // Nothing below can change when this value doesn't, so the walk stops: switching off a child
    // of an inactive parent reports nothing.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Runtime& rt = scene_->runtime();
    if (now)
        rt.ObjectActivated(*this);
    else
        rt.ObjectDeactivated(*this);
    // Copy: a hook may re-parent children while we walk them.
    std::vector<Transform*> kids = transform_.children_;
    for (Transform* c : kids)
        if (c->parent_ == &transform_) c->owner_->RefreshHierarchyActive();
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* p = transform_.parent_; p; p = p->parent_) path = p->owner_->name + "/" + path;
    return path;
}

}  // namespace hh
