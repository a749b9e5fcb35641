/*
 * Forwards a component's calls to its object and that object's runtime; transform, runtime, name
 * and tag follow the object pointer unchecked and so need an attached component, while the rest
 * accept a detached one.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hh {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

Runtime& Component::runtime() const {
    return *gameObject_->runtime();
}

const std::string& Component::name() const {
    return gameObject_->name;
}

const std::string& Component::tag() const {
    return gameObject_->tag;
}

bool Component::CompareTag(std::string_view t) const {
    return gameObject_ && gameObject_->tag == t;
}

// The flag changes before the runtime is told, so the runtime sees the new value; setting the same
// value again tells it nothing, and a detached component just keeps the flag.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject_) gameObject_->runtime()->ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !removed_ && gameObject_ && gameObject_->activeInHierarchy() &&
           gameObject_->scene().live();
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!gameObject_) {
        Log::Error(std::string("StartRoutine: ") + TypeName() + " is not attached to an object");
        return 0;
    }
    return gameObject_->runtime()->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (gameObject_) gameObject_->runtime()->StopRoutine(id);
}

void Component::StopAllRoutines() {
    if (gameObject_) gameObject_->runtime()->StopRoutines(*this);
}

}  // namespace hh
