#pragma once
// A countdown that lives in the preferences store: it counts "RemaningTime" down by 1 every second of game
// time and stores the value at every step, so it goes on where it stood on the next run. Once it has run out
// (or when nothing was stored) it sets `triger` and stands still, holding `trigerTimer` in `remaningTime`
// (not stored) for whoever restarts it. The main menu's harbour bonus reads and restarts it (HarbourBonus).
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class StoredCountdown : public Component {
    HH_COMPONENT_AS(StoredCountdown, "Timer")
  public:
    static constexpr const char* kKey = "RemaningTime";

    float trigerTimer = 600.0f;  // the value a run-out countdown holds, ready to start again
    bool triger = false;         // true once it has run out; it then stands still
    float remaningTime = 10.0f;  // seconds left; replaced by the stored value at start

    static void describe(Describer<StoredCountdown>& d);

    void Start() override;
    void Update() override;
    // Writes "Current Timer = " and the game time of the next step to the log.
    void showCounter();

    // Counts on from `seconds`, stored at once (the bonus after it was collected).
    void Restart(float seconds);

  private:
    double nextUsage = 0.0;  // game time of the next one-second step
    float delay = 1.0f;      // seconds per step
};

}  // namespace hh
