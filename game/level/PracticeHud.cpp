/*
 * Moves the scene between driving and paused, keeping the time scale, the driving buttons and the
 * pause menu in step. Pause and Resume undo each other, so an object switched in one needs its
 * counterpart in the other.
 */
#include "game/level/PracticeHud.h"

#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/ui/Slider.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/MenuComponents.h"

namespace hh {

void PracticeHud::describe(Describer<PracticeHud>& d) {
    d.field("pauseMenu", &PracticeHud::pauseMenu)
        .field("controls", &PracticeHud::controls)
        .field("loading", &PracticeHud::loading)
        .field("loadingbar", &PracticeHud::loadingbar);
    d.operation("Pause", &PracticeHud::Pause)
        .operation("Resume", &PracticeHud::Resume)
        .operation("Exit", &PracticeHud::Exit);
}

void PracticeHud::Start() {
    // The time scale isn't tied to this component, so driving starts at 1 whatever value was left
    // before.
    Time::SetTimeScale(1.0f);
    GameSettings::ShowDriveButtons(controls.get());
}

void PracticeHud::Pause() {
    Time::SetTimeScale(0.0f);
    menus::SetActive(*this, controls, "controls", false);
    menus::SetActive(*this, pauseMenu, "pauseMenu", true);
}

void PracticeHud::Resume() {
    menus::SetActive(*this, pauseMenu, "pauseMenu", false);
    menus::SetActive(*this, controls, "controls", true);
    GameSettings::ShowDriveButtons(controls.get());  // the settings may have changed in the pause
    Time::SetTimeScale(1.0f);
}

void PracticeHud::Exit() {
    // Pressed from the pause menu, this finds the scale at 0; it is back at 1 before the load
    // begins.
    Time::SetTimeScale(1.0f);
    LoadingPatterns::StartProgressLoad(*this, loading, loadingbar, "Main Menu");
}

}  // namespace hh
