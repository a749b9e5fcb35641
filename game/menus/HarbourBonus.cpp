/*
 * Mirrors a stored countdown on screen and turns its finished state into money. Update only reads
 * the countdown's triger flag and remaining time; Collect is the step that pays and restarts the
 * wait, and it tests the flag itself instead of relying on the button being hidden.
 */
#include "game/menus/HarbourBonus.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/menus/StoredCountdown.h"

namespace hh {

void HarbourBonus::describe(Describer<HarbourBonus>& d) {
    d.field("timer", &HarbourBonus::timer)
        .field("countdownText", &HarbourBonus::countdownText)
        .field("collectButton", &HarbourBonus::collectButton)
        .field("totalText", &HarbourBonus::totalText)
        .field("bonus", &HarbourBonus::bonus)
        .field("interval", &HarbourBonus::interval);
    d.operation("Collect", &HarbourBonus::Collect);
}

std::string HarbourBonus::CountdownText(float seconds) {
    // Rounds up, so 598.4 becomes 599 and reads 9:59, and 0.2 still reads 0:01. Negative, infinite
    // or NaN input gives 0:00 instead of an undefined conversion to long.
    const long whole = std::isfinite(seconds) && seconds > 0.0f ? static_cast<long>(std::ceil(seconds)) : 0L;
    char text[40];
    std::snprintf(text, sizeof text, "NEXT BONUS %ld:%02ld", whole / 60, whole % 60);
    return text;
}

void HarbourBonus::Update() {
    StoredCountdown* countdown = timer.get();
    if (!countdown) {
        Log::WarningOnce(
            std::string(kTypeName) + ".timer",
            std::string(kTypeName) + " on '" + gameObject().Path() + "': no timer set; no bonus");
        return;
    }
    const bool ready = countdown->triger;
    // Switches the button only when its state differs from the flag.
    if (GameObject* button = collectButton.get(); button && button->activeSelf() != ready)
        button->SetActive(ready);
    if (Text* t = countdownText.get()) {
        t->text = ready ? "BONUS READY" : CountdownText(countdown->remaningTime);
    }
}

void HarbourBonus::Collect() {
    StoredCountdown* countdown = timer.get();
    if (!countdown || !countdown->triger) return;  // not ready: a second click in the same frame
    // Adds in a wider type and caps the result at the largest int, so a total near the limit
    // cannot wrap to a negative balance.
    const long long total = static_cast<long long>(PlayerPrefs::GetInt("TotalEarning")) + bonus;
    const int banked =
        total > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(total);
    PlayerPrefs::SetInt("TotalEarning", banked);
    countdown->Restart(interval);
    Log::Info("Harbour bonus: " + std::to_string(bonus) + "$ banked; the total is " + std::to_string(banked) +
              "$");
    if (Text* t = totalText.get()) t->text = std::to_string(banked) + "$";
    if (GameObject* button = collectButton.get()) button->SetActive(false);
}

}  // namespace hh
