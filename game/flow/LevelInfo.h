#pragma once
// One level of the gameplay scene that holds every level, as authored on the career level manager (an array
// indexed by level number - 1).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

struct LevelInfo {
    std::string levelno;                       // label; authoring data only
    Ref<GameObject> startPoint;                // authoring data only: the vehicle starts at a spawn point
    std::vector<Ref<GameObject>> checkPoints;  // authoring data only
    // The level's end point. Its parent groups the level's end-point objects (activated when the level
    // starts); the parent's second child is the intro object that skipping the intro hides.
    Ref<GameObject> EndPoint;
    float levelTime = 0.0f;  // seconds allowed
    int levelscore = 0;      // points target shown on the HUD

    static void describe(Describer<LevelInfo>& d);
};

}  // namespace hh
