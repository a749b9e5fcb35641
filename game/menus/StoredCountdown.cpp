/*
 * Counts a stored number of seconds down in Update, one step per second of game time, until it
 * runs out. Start loads the value and must run before Update; Restart clears triger afterwards and
 * sets the count going again.
 */
#include "game/menus/StoredCountdown.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"

namespace hh {

void StoredCountdown::describe(Describer<StoredCountdown>& d) {
    d.field("trigerTimer", &StoredCountdown::trigerTimer)
        .field("triger", &StoredCountdown::triger)
        .field("remaningTime", &StoredCountdown::remaningTime);
    d.operation("showCounter", &StoredCountdown::showCounter);
}

void StoredCountdown::Start() {
    delay = 1.0f;
    trigerTimer = 600.0f;
    triger = false;
    remaningTime = PlayerPrefs::GetFloat(kKey);
    // An outside edit or a broken store: a value that is no number counts as run out, one above a whole
    // countdown as a whole countdown.
    if (!std::isfinite(remaningTime) || remaningTime > trigerTimer) {
        // NaN has to be caught because every ordered comparison with it is false, so Update would
        // never see it run out.
        const float used = std::isfinite(remaningTime) ? trigerTimer : 0.0f;
        Log::Warning(std::string(kTypeName) + ": the stored " + kKey + " " + std::to_string(remaningTime) +
                     " is out of range (0.." + std::to_string(static_cast<int>(trigerTimer)) +
                     "); counting from " + std::to_string(static_cast<int>(used)));
        remaningTime = used;
    }
}

void StoredCountdown::Update() {
    // Tested before the step, so the 0 left by the last step is stored first and sets triger in
    // the next Update.
    if (remaningTime <= 0.0f) {
        triger = true;
        remaningTime = trigerTimer;
    }
    const double now = Time::SinceStart();
    if (now > nextUsage && !triger) {
        nextUsage = now + delay;
        remaningTime -= 1.0f;
        PlayerPrefs::SetFloat(kKey, remaningTime);
    }
}

void StoredCountdown::showCounter() {
    Log::Info("Current Timer = " + std::to_string(nextUsage));
}

void StoredCountdown::Restart(float seconds) {
    triger = false;
    remaningTime = seconds;
    // Puts the first step a full delay away, so `seconds` is not cut at once.
    nextUsage = Time::SinceStart() + delay;
    PlayerPrefs::SetFloat(kKey, remaningTime);
}

}  // namespace hh
