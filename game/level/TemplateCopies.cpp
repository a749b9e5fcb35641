/*
 * Makes and clears copies through the Runtime. SpawnFor resolves a spawner's template and calls
 * Spawn, whose short form fills in the template's own pose and passes on to the full one. Both
 * removals look up a single object and give it to Remove.
 */
#include "game/level/TemplateCopies.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace hh::TemplateCopies {

namespace {

bool Remove(Runtime& runtime, GameObject* object) {
    // A lookup that found nothing arrives as null and becomes the caller's false.
    if (!object) return false;
    object->SetActive(false);
    runtime.Destroy(object);
    return true;
}

}  // namespace

GameObject* Spawn(Runtime& runtime, const GameObject& original) {
    const Transform& t = original.transform();
    return Spawn(runtime, original, t.position(), t.rotation());
}

GameObject* Spawn(Runtime& runtime, const GameObject& original, Vec3 position, Quat rotation) {
    GameObject* copy = runtime.Instantiate(original, position, rotation);
    // The template waits switched off, so the copy is switched on explicitly before the caller
    // gets it.
    copy->SetActive(true);
    return copy;
}

GameObject* SpawnFor(const Component& spawner, const Ref<GameObject>& prefab) {
    if (GameObject* original = prefab.get()) return Spawn(spawner.runtime(), *original);
    // Type and object path go into the once-key, so two spawners without a template each get their
    // own line.
    const std::string where = std::string(spawner.TypeName()) + " on '" + spawner.gameObject().Path() + "'";
    Log::WarningOnce(where + ".prefab", where + ": no prefab set; nothing appears");
    return nullptr;
}

bool RemoveFirstNamed(Runtime& runtime, std::string_view name) {
    return Remove(runtime, runtime.Find(name));
}

bool RemoveFirstTagged(Runtime& runtime, std::string_view tag) {
    return Remove(runtime, runtime.FindWithTag(tag));
}

}  // namespace hh::TemplateCopies
