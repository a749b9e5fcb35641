#pragma once
// On the player's vehicle: balls it touches score for the level, and crash zones end the level. A ball tagged
// "Football" (a trigger in the truck's path) scores 10 with the hit sound, drops to the physics and is
// retagged "Untagged" so it scores once; a ball tagged "Otherball" that the truck knocks into scores 10
// silently and keeps its physics as they are. Each score shows the `foot` pop-up for a second (hiding `tri`
// and `vlc` with it). A trigger tagged "GameOver" ends the level as a crash through the "Game Over" scene,
// loaded in the background; a touched "star" drops to the physics (its points come from the route events).
//
// The points go to the level manager's `pointget` (the points the HUD shows and the bay asks for); a scene
// without a level manager (the career scene) scores nothing here and says so once.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class Describer;
class AudioSource;

class VehicleScoring : public Component {
    HH_COMPONENT_AS(VehicleScoring, "GetPoints")
  public:
    static constexpr int kBallPoints = 10;
    static constexpr float kPopUpSeconds = 1.0f;

    int score = 0;         // a points figure the career HUD shows; nothing changes it during play
    Ref<GameObject> foot;  // the pop-up shown when a ball scores
    Ref<GameObject> tri;   // pop-ups hidden together with it
    Ref<GameObject> vlc;
    Ref<AudioSource> hitsound;

    // The vehicle's scoring in the running scene, set when it is created.
    static inline Ref<VehicleScoring> instance;

    static void describe(Describer<VehicleScoring>& d);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

  private:
    void Score(GameObject& ball);
    Routine off();
};

}  // namespace hh
