#pragma once
// Copies of template objects for the level's spawners, and the removals that clear them again. A template
// waits switched off in the scene (it stands where its copies appear); a copy is made at the template's own
// position and rotation, or where the caller says, and always starts switched on.
//
// Removal switches the object off at once and removes it at the end of the frame, so a second search in the
// same frame finds the next match, not the one on its way out.
#include <string_view>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hh {

class Component;
class GameObject;
class Runtime;
template <class T>
class Ref;

namespace TemplateCopies {

// A switched-on copy of `original` where it stands, or at `position` / `rotation`.
GameObject* Spawn(Runtime& runtime, const GameObject& original);
GameObject* Spawn(Runtime& runtime, const GameObject& original, Vec3 position, Quat rotation);

// A spawner's copy of its `prefab` where the template stands; a spawner without one says so once and
// nothing appears.
GameObject* SpawnFor(const Component& spawner, const Ref<GameObject>& prefab);

// The first switched-on object with this name / tag, removed; false when there is none.
bool RemoveFirstNamed(Runtime& runtime, std::string_view name);
bool RemoveFirstTagged(Runtime& runtime, std::string_view tag);

}  // namespace TemplateCopies

}  // namespace hh
