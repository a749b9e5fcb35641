/*
 * A set object is switched directly; the list of reported names matters only for unset ones.
 */
#include "game/level/OptionalObjects.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace hh {

void OptionalObjects::Show(const Ref<GameObject>& object, bool on, const std::string& owner,
                           const char* field) {
    if (GameObject* o = object.get()) {
        o->SetActive(on);
        return;
    }
    // Compared as text and by field alone, so two owners sharing one instance would share the
    // warning.
    if (std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return;
    reported_.push_back(field);
    Log::Warning(owner + ": no " + field + " set in the scene; skipped");
}

}  // namespace hh
