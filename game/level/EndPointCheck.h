#pragma once
// On the player's vehicle: what happens at the parking bay ("EndPoint") and in a crash zone ("GameOver").
//
// Driving into the bay checks the level's points: a truck short of the target ends the level at once as a
// crash through the "Game Over" scene ("nai score hoi"); the HUD shows the points against the target all the
// way and warns at the bay, so this comes as no surprise. With enough points the truck parks: the route
// events fill the parking gauge while it stays inside, and when the gauge is full this finishes the level as
// one sequence: the truck brakes fully, the driving controls go, the vehicle's first child (its guide arrow)
// is hidden and its second (the bay view camera) shown, and 2 s of game time later the level completes and
// the game stops. A vehicle without route events (no gauge to fill) finishes so as soon as it enters.
//
// A crash zone ends the level as a crash through "Game Over" at once ("okie").
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class Describer;

class EndPointCheck : public Component {
    HH_COMPONENT_AS(EndPointCheck, "LookAtCheckPoint")
  public:
    static constexpr float kCompleteDelay = 2.0f;

    static void describe(Describer<EndPointCheck>& d);

    void OnTriggerEnter(Collider& other) override;

    // The truck has stayed in the bay until the gauge filled: brake, hand over to the bay view and complete
    // the level 2 s later. Once per level.
    void Park();
    bool parking() const { return parking_; }

  private:
    void EnteredBay();
    Routine CompleteLater();

    bool parking_ = false;
};

}  // namespace hh
