#pragma once
// Scatters loose props when a level starts: one after another, a template picked at random from `obj` is
// copied to a random point of the box centred on this object (`objectsize` its edge lengths), upright, until
// `count` has gone past `maxprefab`. `count` starts at its scene value and counts the copies, so from 0 the
// box gets `maxprefab` + 1 props (and always at least one). The steps wait 0.005 s of game time each, one a
// frame at most, and stand still while the game is paused behind the objective dialog.
//
// The dice are seeded from `seed`, so a level scatters the same way on every run.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;

class PropScatter : public Component {
    HH_COMPONENT_AS(PropScatter, "SpawnObjects")
  public:
    static constexpr float kStepWait = 0.005f;

    std::vector<Ref<GameObject>> obj;  // the templates to pick from, waiting switched off
    Vec3 objectsize;                   // the box's edge lengths along x, y and z
    int count = 0;                     // props scattered so far
    int maxprefab = 0;
    float size = 0.0f;  // only logged
    int seed = 1;

    // The running scene's scatterer, set when it is created.
    static inline Ref<PropScatter> instance;

    static void describe(Describer<PropScatter>& d);

    void Awake() override;
    void Start() override;

  private:
    // One prop; false once the box is full.
    bool SpawnStep();
    Routine Scatter();

    std::mt19937 dice_;
    bool warned_ = false;
};

}  // namespace hh
