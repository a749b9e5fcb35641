/*
 * Turns a press on the mode screen into a stored mode and a delayed change of panels. Each mode or
 * Back handler plays the click, writes "Mode" where its choice has a value for it, and passes its
 * target pair to SwitchTo. SwitchTo hands the pause and the loading bar to LoadingPatterns, with a
 * callback that swaps the objects. The handlers share one check flag and one loading bar.
 */
#include "game/menus/ModeSelectScreen.h"

#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/MenuComponents.h"
#include "game/menus/UiSoundPlayer.h"

namespace hh {

void ModeSelectScreen::describe(Describer<ModeSelectScreen>& d) {
    d.field("vsp", &ModeSelectScreen::vsp)
        .field("vss", &ModeSelectScreen::vss)
        .field("lspt", &ModeSelectScreen::lspt)
        .field("lsst", &ModeSelectScreen::lsst)
        .field("lsps", &ModeSelectScreen::lsps)
        .field("lsss", &ModeSelectScreen::lsss)
        .field("lspc", &ModeSelectScreen::lspc)
        .field("lssc", &ModeSelectScreen::lssc)
        .field("msp", &ModeSelectScreen::msp)
        .field("mss", &ModeSelectScreen::mss)
        .field("loading", &ModeSelectScreen::loading)
        .field("loader", &ModeSelectScreen::loader)
        .field("check", &ModeSelectScreen::check)
        .field("click", &ModeSelectScreen::click);
    d.operation("modetime", &ModeSelectScreen::modetime)
        .operation("modeScore", &ModeSelectScreen::modeScore)
        .operation("modeCareer", &ModeSelectScreen::modeCareer)
        .operation("Back", &ModeSelectScreen::Back)
        .operation("playClickSound", &ModeSelectScreen::playClickSound);
}

void ModeSelectScreen::playClickSound() {
    UiSoundPlayer::PlayOnOwnSource(*this, click);
}

// The field names travel as bare pointers and are used after the pause, so callers must pass
// strings that outlive it; the handlers pass literals.
void ModeSelectScreen::SwitchTo(const Ref<GameObject>& panel, const char* panelField,
                                const Ref<GameObject>& script, const char* scriptField) {
    // The targets are copied: each press keeps its own, as each press runs its own routine.
    LoadingPatterns::StartFrameSteppedSwitch(*this, check, loading, loader, kPauseSeconds,
                                             [this, panel, panelField, script, scriptField] {
                                                 // This screen's pair goes off before the target pair
                                                 // goes on. The results are ignored, so an empty
                                                 // reference does not stop the remaining switches.
                                                 menus::SetActive(*this, msp, "msp", false);
                                                 menus::SetActive(*this, mss, "mss", false);
                                                 menus::SetActive(*this, panel, panelField, true);
                                                 menus::SetActive(*this, script, scriptField, true);
                                             });
}

void ModeSelectScreen::modetime() {
    playClickSound();
    // Stored before the pause starts, so the value is in place when the level screen appears 1.5
    // seconds later.
    PlayerPrefs::SetInt("Mode", kTimeMode);
    SwitchTo(lspt, "lspt", lsst, "lsst");
}

void ModeSelectScreen::modeScore() {
    playClickSound();
    PlayerPrefs::SetInt("Mode", kScoreMode);
    SwitchTo(lsps, "lsps", lsss, "lsss");
}

void ModeSelectScreen::modeCareer() {
    playClickSound();
    SwitchTo(lspc, "lspc", lssc, "lssc");
}

// "Mode" is not written here, so a choice made earlier survives going back.
void ModeSelectScreen::Back() {
    playClickSound();
    SwitchTo(vsp, "vsp", vss, "vss");
}

}  // namespace hh
