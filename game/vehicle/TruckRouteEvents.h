#pragma once
// What the player's truck meets on its route in a level scene: checkpoints, stars, the crane yard at the mid
// point, the parking bay at the end point, and the hazards that end the run (the sea, traffic, hills). It
// also runs the crane-loading sequence: 25 s of game time from the mid-point trigger (a 1 s fade wait, then
// eight crane steps 3 s apart) during which the side camera replaces the follow camera and the truck stands
// still. A full parking gauge hands over to the truck's end-point check (EndPointCheck), which finishes the
// level; a truck without one completes 1 s after the gauge is full.
//
// The truck carries several colliders and the physics reports contacts per collider pair, so a gate the front
// touches may be reported again by the cab and the bed in the same step. Each event therefore counts once per
// truck: a gate or mid point that an earlier pair switched off is not counted again, the parking gauge fills
// once per physics step, and the truck has left the bay only when its last collider has.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class Describer;
class AudioSource;
class LevelManager;

class TruckRouteEvents : public Component {
    HH_COMPONENT_AS(TruckRouteEvents, "CameraViewScript")
  public:
    static constexpr float kFadeWait = 1.0f;       // from the mid point to the side camera
    static constexpr float kCraneStepWait = 3.0f;  // before each crane step
    static constexpr float kParkingRate = 0.3f;    // gauge fill per second inside the bay
    static constexpr float kStarFeedback = 1.0f;   // seconds the star feedback shows
    static constexpr float kCompleteDelay = 1.0f;  // full gauge to completion, without an end-point check
    static constexpr int kStarPoints = 20;

    Ref<GameObject> FinalScript;     // the results screen, shown by a crash
    Ref<GameObject> SideCamre;       // the crane's side camera
    Ref<GameObject> vehicleLuggage;  // the cargo on the truck's bed, shown once loaded
    Ref<GameObject> myposition;      // a marker on the truck: where a checkpoint puts it
    Ref<GameObject> midpoint;        // the crane yard sign, hidden as the loading starts
    Ref<AudioSource> sound;
    int count = 0;        // checkpoints passed
    Ref<GameObject> tri;  // the star bonus feedback
    // The running level's truck, set when it is created.
    static inline Ref<TruckRouteEvents> instance;

    static void describe(Describer<TruckRouteEvents>& d);

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    // Ends the run as a crash.
    void GameOver();

    // Whether the crane sequence is running (from the mid point until control is handed back).
    bool loading() const { return loading_; }

  private:
    void CheckPoint(GameObject& gate);
    void Star(GameObject& star);
    void MidPoint(GameObject& mid);
    void ResetParking();

    Routine off();
    Routine FadeOnoff();
    Routine CraneAnimation();
    Routine waitforlevelComplete();

    LevelManager* Manager(const char* what);

    bool loading_ = false;
    bool completing_ = false;
    int insideEndPoint_ = 0;         // our colliders inside the bay's trigger
    double lastParkingStep_ = -1.0;  // physics time of the step that last filled the gauge
};

}  // namespace hh
