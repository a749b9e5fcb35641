/*
 * Turns a checked plan into live scene objects over repeated calls to Step. Build creates one
 * planned object with its components, reads the stored JSON values into their fields, and records
 * the object in built_ at its plan index. References met while reading are queued in pending_
 * through ctx_. The last Step resolves that queue against built_, which works because by then each
 * plan index has its object.
 */
#include "engine/data/SceneFileBuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace hh {

// A slice size of 0 is raised to 1, since otherwise Step would make no progress.
SceneFileBuilder::SceneFileBuilder(std::unique_ptr<ScenePlan> plan, Scene& target,
                                   const ComponentRegistry& registry, size_t objectsPerStep)
    : plan_(std::move(plan)),
      scene_(&target),
      registry_(&registry),
      perStep_(std::max<size_t>(objectsPerStep, 1)),
      // The plan was checked; a line here would mean a codec reads differently the second time.
      ctx_(LoadContext::Mode::Build, &registry, nullptr) {
    built_.reserve(plan_->objects().size());
    ctx_.SetPending(&pending_);
}

// With 250 objects and 100 per step the results are 0.4, 0.8 and 1. An empty plan goes straight to
// resolving, so the division does not see a zero total.
float SceneFileBuilder::Step() {
    if (done_) return 1.0f;
    const size_t total = plan_->objects().size();
    const size_t end = std::min(total, next_ + perStep_);
    for (; next_ < end; ++next_) Build(next_);
    if (next_ < total) return static_cast<float>(next_) / static_cast<float>(total);
    ResolveReferences();
    done_ = true;
    return 1.0f;
}

void SceneFileBuilder::Build(size_t index) {
    const ScenePlan::Object& planned = plan_->objects()[index];
    // The plan puts parents at lower indexes, so built_ already holds this one.
    GameObject* parent = planned.parent >= 0 ? built_[static_cast<size_t>(planned.parent)] : nullptr;
    GameObject* object = scene_->CreateObject(planned.name, parent);
    object->tag = planned.tag;
    object->layer = planned.layer;
    Transform& t = object->transform();
    t.SetLocalPosition(planned.position);
    t.SetLocalRotation(Quat::Euler(planned.rotation));
    t.SetLocalScale(planned.scale);
    if (!planned.active) object->SetActive(false);
    for (const ScenePlan::Component& c : planned.components) {
        std::shared_ptr<Component> component = c.type->create();
        if (!c.enabled) component->SetEnabled(false);
        void* self = c.type->object(*component);
        ctx_.SetComponent(c.type->name);
        for (const ScenePlan::Field& f : c.fields) {
            // The origin is set per field because an override may come from another file and id
            // scope than the component itself.
            ctx_.SetFile(f.origin->file);
            ctx_.SetObject(f.origin->object);
            ctx_.SetScope(f.origin->scope.get());
            ctx_.SetField(f.info->name);
            f.info->read(f.info->address(self), *f.value, ctx_);
        }
        object->Attach(std::move(component), c.type->hooks);
    }
    // Objects are built in index order, so this push keeps built_[i] matched to plan object i.
    built_.push_back(object);
}

void SceneFileBuilder::ResolveReferences() {
    for (PendingRef& p : pending_) {
        int index = plan_->IndexOf(p.fullId);
        if (index < 0) {
            Log::Error(p.where + ": reference \"" + p.request.text + "\" points to nothing");
            continue;
        }
        GameObject* object = built_[static_cast<size_t>(index)];
        if (p.request.wantsObject) {
            if (p.request.apply) p.request.apply(object, nullptr);
            continue;
        }
        const auto& comps = object->components();
        std::string why;
        int k = PickComponent(
            p.request, comps.size(), [&](size_t i) { return comps[i]->TypeName(); },
            [&](size_t i) -> const Component* { return comps[i].get(); }, why);
        if (k < 0) {
            Log::Error(p.where + ": " + why);
            continue;
        }
        if (p.request.apply) p.request.apply(object, comps[static_cast<size_t>(k)].get());
    }
    pending_.clear();
}

}  // namespace hh
