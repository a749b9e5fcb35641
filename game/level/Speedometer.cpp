/*
 * Refreshes the gauge in LateUpdate in a fixed order: visibility first, then the truck's speed,
 * then the number and the arc. The number is rewritten only when its rounded value differs from
 * shown_, while the arc follows the unrounded speed on each visible frame.
 */
#include "game/level/Speedometer.h"

#include <cmath>
#include <string>

#include "engine/data/Describer.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/LevelManager.h"
#include "game/vehicle/DriveCamera.h"

namespace hh {

void Speedometer::describe(Describer<Speedometer>& d) {
    d.field("speedText", &Speedometer::speedText)
        .field("dial", &Speedometer::dial)
        .field("gauge", &Speedometer::gauge)
        .field("maxKmh", &Speedometer::maxKmh)
        .field("sweep", &Speedometer::sweep);
}

int Speedometer::Shown(float kmh) {
    // Rounding a NaN or an infinity to an integer has no defined result, so those show 0. A speed
    // of -12.6 shows 13.
    return std::isfinite(kmh) ? static_cast<int>(std::lround(std::fabs(kmh))) : 0;
}

GameObject* Speedometer::Truck() const {
    if (DriveCamera* rig = DriveCamera::instance.get())
        if (GameObject* car = rig->FollowedVehicle()) return car;
    if (LevelManager* manager = LevelManager::instance.get()) return manager->Loader.get();
    return nullptr;
}

void Speedometer::LateUpdate() {
    if (GameObject* g = gauge.get()) {
        bool show = true;
        // With a level manager whose controls are unset the gauge hides; with no manager at all it
        // stays shown.
        if (LevelManager* manager = LevelManager::instance.get()) {
            GameObject* controls = manager->controls.get();
            show = controls && controls->activeInHierarchy();
        }
        if (g->activeSelf() != show) g->SetActive(show);
        if (!show) return;
    }
    GameObject* truck = Truck();
    const VehicleController* vc = truck ? truck->GetComponent<VehicleController>() : nullptr;
    const float kmh = vc ? vc->speed() : 0.0f;
    const int shown = Shown(kmh);
    // shown_ starts at -1, below a standing truck's 0, so the first reading is written even at
    // rest.
    if (shown != shown_) {
        shown_ = shown;
        if (Text* t = speedText.get()) t->text = std::to_string(shown);
    }
    // At 50 km/h with maxKmh 100 and sweep 0.5 the fill is 0.25. A maxKmh of zero or less leaves
    // the dial empty instead of dividing by it.
    if (UiImage* d = dial.get())
        d->SetFillAmount(sweep * Mathf::Clamp01(maxKmh > 0.0f ? std::fabs(kmh) / maxKmh : 0.0f));
}

}  // namespace hh
