/*
 * Both switches look up the target first, report what is missing through one shared warning helper
 * and return false, so a caller can ignore the result and carry on with the next part.
 */
#include "game/menus/CraneParts.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace hh {

namespace {

void Missing(const Component& owner, std::string_view field, std::string_view what) {
    const std::string line = std::string(owner.TypeName()) + " on '" + owner.gameObject().Path() +
                             "': " + std::string(field) + " " + std::string(what);
    // The whole line is also the key, so a call repeated every frame warns once, while another
    // owner path or field gets its own warning.
    Log::WarningOnce(line, line);
}

}  // namespace

bool SetPartAnimator(const Ref<GameObject>& part, bool on, const Component& owner, std::string_view field) {
    GameObject* o = part.get();
    if (!o) {
        Missing(owner, field, "is not set; its animation is skipped");
        return false;
    }
    Animator* animator = o->GetComponent<Animator>();
    if (!animator) {
        Missing(owner, field, "('" + o->Path() + "') has no animation controller; its animation is skipped");
        return false;
    }
    // Only the controller is switched here; whether the object is shown stays as it was.
    animator->SetEnabled(on);
    return true;
}

bool SetPartActive(const Ref<GameObject>& part, bool active, const Component& owner, std::string_view field) {
    GameObject* o = part.get();
    if (!o) {
        Missing(owner, field, active ? "is not set; nothing is shown" : "is not set; nothing is hidden");
        return false;
    }
    o->SetActive(active);
    return true;
}

}  // namespace hh
