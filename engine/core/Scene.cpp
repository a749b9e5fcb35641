/*
 * Owns a scene's objects in the order they joined, and passes ownership between scenes: Release
 * gives up the shared pointer and Adopt takes it in at the end of the list with a new place in the
 * scene order. Ids and join numbers come from the runtime's counters, so scenes of one runtime
 * share a single sequence.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace hh {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(&runtime), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, std::move(name), runtime_->nextObjectId_++);
    GameObject* raw = object.get();
    raw->joinOrder_ = runtime_->nextJoinOrder_++;
    objects_.push_back(std::move(object));
    // Must follow the push: if the parent lives in another scene, SetParent releases the object
    // from this list and moves it there.
    if (parent) raw->transform().SetParent(&parent->transform(), false);
    return raw;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->transform().parent() && !o->IsRemoved()) roots.push_back(o.get());
    return roots;
}

void Scene::Adopt(std::shared_ptr<GameObject> object) {
    if (!object) return;
    object->scene_ = this;
    object->joinOrder_ = runtime_->nextJoinOrder_++;
    ++runtime_->orderEpoch_;  // its components move in the scene order
    objects_.push_back(std::move(object));
}

std::shared_ptr<GameObject> Scene::Release(GameObject* object) {
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
    if (it == objects_.end()) return nullptr;
    // Moved out before the erase so the object outlives its slot; its scene_ still names this
    // scene until Adopt changes it.
    auto owned = std::move(*it);
    objects_.erase(it);
    return owned;
}

}  // namespace hh
