/*
 * Runs a two-mode selection screen: a press is answered with a click, a stored preference where a
 * mode was chosen and, after a pause, a swap of object pairs. The handlers differ only in what
 * they store and which pair they name. SwitchTo does the rest through LoadingPatterns, using the
 * check flag and loading bar they share.
 */
#include "game/menus/ModeSelection.h"

#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/AudioScript.h"
#include "game/menus/MenuComponents.h"

namespace hh {

void ModeSelection::describe(Describer<ModeSelection>& d) {
    d.field("vsp", &ModeSelection::vsp)
        .field("vss", &ModeSelection::vss)
        .field("lspt", &ModeSelection::lspt)
        .field("lsst", &ModeSelection::lsst)
        .field("lsps", &ModeSelection::lsps)
        .field("lsss", &ModeSelection::lsss)
        .field("msp", &ModeSelection::msp)
        .field("mss", &ModeSelection::mss)
        .field("loading", &ModeSelection::loading)
        .field("loader", &ModeSelection::loader)
        .field("check", &ModeSelection::check)
        .field("click", &ModeSelection::click);
    d.operation("modetime", &ModeSelection::modetime)
        .operation("modeScore", &ModeSelection::modeScore)
        .operation("Back", &ModeSelection::Back)
        .operation("playClickSound", &ModeSelection::playClickSound);
}

void ModeSelection::playClickSound() { AudioScript::PlayOnOwnSource(*this, click); }

void ModeSelection::SwitchTo(const Ref<GameObject>& panel, const char* panelField, const Ref<GameObject>& script,
                             const char* scriptField) {
    // The targets are copied: each press keeps its own, as each press runs its own routine.
    LoadingPatterns::StartFrameSteppedSwitch(
        *this, check, loading, loader, kPauseSeconds, [this, panel, panelField, script, scriptField] {
            // msp and mss are read through this component when the pause ends, so it must still
            // exist then. The target's field names are pointers captured at the press and must
            // also stay valid, as the handlers' literals do.
            menus::SetActive(*this, msp, "msp", false);
            menus::SetActive(*this, mss, "mss", false);
            menus::SetActive(*this, panel, panelField, true);
            menus::SetActive(*this, script, scriptField, true);
        });
}

void ModeSelection::modetime() {
    playClickSound();
    // Written ahead of SwitchTo: the level screen opens only after the pause, by which time the
    // key already holds 1.
    PlayerPrefs::SetInt("Mode", kTimeMode);
    SwitchTo(lspt, "lspt", lsst, "lsst");
}

void ModeSelection::modeScore() {
    playClickSound();
    PlayerPrefs::SetInt("Mode", kScoreMode);
    SwitchTo(lsps, "lsps", lsss, "lsss");
}

// Leaves "Mode" untouched; only the visible pair changes.
void ModeSelection::Back() {
    playClickSound();
    SwitchTo(vsp, "vsp", vss, "vss");
}

}  // namespace hh
