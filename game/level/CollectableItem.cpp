#include "game/level/CollectableItem.h"

#include "engine/data/Describer.h"

namespace hh {

void CollectableItem::describe(Describer<CollectableItem>& d) {
    d.field("taken", &CollectableItem::taken).field("score", &CollectableItem::score);
    d.operation("ReScore", &CollectableItem::ReScore);
}

void CollectableItem::ReScore() {
    StartRoutine(ClearTaken());
}

Routine CollectableItem::ClearTaken() {
    co_await wait(kReScoreAfter);
    taken = false;
}

}  // namespace hh
