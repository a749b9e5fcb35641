/*
 * Each time it is enabled, it first spawns from `prefab`, then has the first object tagged
 * `nameoftag` removed; the search therefore runs after the spawn.
 */
#include "game/level/ReplaceOnEnable.h"

#include "engine/data/Describer.h"
#include "game/level/TemplateCopies.h"

namespace hh {

void ReplaceOnEnable::describe(Describer<ReplaceOnEnable>& d) {
    d.field("prefab", &ReplaceOnEnable::prefab).field("nameoftag", &ReplaceOnEnable::nameoftag);
}

void ReplaceOnEnable::OnEnable() {
    TemplateCopies::SpawnFor(*this, prefab);
    TemplateCopies::RemoveFirstTagged(runtime(), nameoftag);
}

}  // namespace hh
