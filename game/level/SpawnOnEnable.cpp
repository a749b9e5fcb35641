/*
 * Hands each OnEnable to TemplateCopies::SpawnFor and keeps no hold on the copy it returns.
 */
#include "game/level/SpawnOnEnable.h"

#include "engine/data/Describer.h"
#include "game/level/TemplateCopies.h"

namespace hh {

void SpawnOnEnable::describe(Describer<SpawnOnEnable>& d) {
    d.field("prefab", &SpawnOnEnable::prefab);
}

void SpawnOnEnable::OnEnable() {
    TemplateCopies::SpawnFor(*this, prefab);
}

}  // namespace hh
