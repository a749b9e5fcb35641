#pragma once
// Marks a collectable: whether it has been taken and what it is worth. Nothing in the game sets `taken` or
// reads `score`; ReScore clears `taken` 10 s of game time later for scene content that uses it.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class Describer;

class CollectableItem : public Component {
    HH_COMPONENT_AS(CollectableItem, "Item")
  public:
    static constexpr float kReScoreAfter = 10.0f;

    bool taken = false;
    int score = 1;

    static void describe(Describer<CollectableItem>& d);

    void ReScore();

  private:
    Routine ClearTaken();
};

}  // namespace hh
