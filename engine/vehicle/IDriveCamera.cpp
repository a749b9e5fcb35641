/*
 * Finds the driving camera by testing live components of active objects for the interface.
 */
#include "engine/vehicle/IDriveCamera.h"

#include "engine/core/Runtime.h"

namespace hh {

IDriveCamera* IDriveCamera::Find(Runtime& runtime) {
    IDriveCamera* found = nullptr;
    runtime.ForEachObject([&](GameObject& o) {
        // Once one is found, later visits return immediately, so the first match stands.
        if (found || !o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            if (c->IsRemoved()) continue;
            if (auto* cam = dynamic_cast<IDriveCamera*>(c.get())) {
                found = cam;
                return;
            }
        }
    });
    return found;
}

}  // namespace hh
