/*
 * Drives a second level selection screen on top of Levelselection's static helpers, with its own
 * lock dialog, click sound and way back. Opening it reads the unlock count and clears icons; a
 * chosen level is stored, the dialog is set, and nextButtonFunction makes the final choice between
 * dialog and load. Both screens share the stored "UnlockedLevel", so a level unlocked on one opens
 * on the other when that one is next enabled.
 */
#include "game/menus/LevelselectionScore.h"

#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/AudioScript.h"
#include "game/menus/Levelselection.h"
#include "game/menus/MenuComponents.h"

namespace hh {

void LevelselectionScore::describe(Describer<LevelselectionScore>& d) {
    d.field("levelButton", &LevelselectionScore::levelButton)
        .field("loadingbar", &LevelselectionScore::loadingbar)
        .field("loading", &LevelselectionScore::loading)
        .field("levelNum", &LevelselectionScore::levelNum)
        .field("click", &LevelselectionScore::click)
        .field("lockDialog", &LevelselectionScore::lockDialog)
        .field("levelSelectionPanel", &LevelselectionScore::levelSelectionPanel)
        .field("levelSelectionScript", &LevelselectionScore::levelSelectionScript)
        .field("MSPanel", &LevelselectionScore::MSPanel)
        .field("MSScript", &LevelselectionScore::MSScript)
        .field("check", &LevelselectionScore::check);
    d.operation("LoadLevel", &LevelselectionScore::LoadLevel)
        .operation("selectlevel", &LevelselectionScore::selectlevel)
        .operation("nextButtonFunction", &LevelselectionScore::nextButtonFunction)
        .operation("OkButtonClick", &LevelselectionScore::OkButtonClick)
        .operation("BackButton", &LevelselectionScore::BackButton)
        .operation("unlocklevelbutton", &LevelselectionScore::unlocklevelbutton)
        .operation("playClickSound", &LevelselectionScore::playClickSound);
}

void LevelselectionScore::playClickSound() { AudioScript::PlayOnOwnSource(*this, click); }

void LevelselectionScore::OnEnable() {
    unlockLevelNum = Levelselection::ReadUnlockedLevel();
    levelNum = 1;
    Levelselection::unlockLevels(*this, levelButton, unlockLevelNum);
}

void LevelselectionScore::LoadLevel(std::string levelName) {
    playClickSound();
    std::optional<int> n = Levelselection::ParseLevelNumber(levelName);
    // Unreadable text leaves levelNum, the stored "Level" and the dialog as they were, though the
    // click has already been requested.
    if (!n) {
        Log::Warning("LevelselectionScore.LoadLevel: '" + levelName + "' is not a level number; nothing changes");
        return;
    }
    levelNum = *n;
    Log::Info(std::to_string(levelNum));
    PlayerPrefs::SetInt("Level", levelNum);
    menus::SetActive(*this, lockDialog, "lockDialog", levelNum > unlockLevelNum);
    nextButtonFunction();
}

void LevelselectionScore::selectlevel() {
    PlayerPrefs::SetInt("Level", levelNum);
    // The comparison is strict: with 5 levels unlocked, level 5 passes and level 6 is locked.
    // Passing the result on also closes a dialog left by an earlier locked choice.
    const bool locked = levelNum > unlockLevelNum;
    if (locked) Log::Info(std::to_string(levelNum));
    menus::SetActive(*this, lockDialog, "lockDialog", locked);
    nextButtonFunction();
}

void LevelselectionScore::nextButtonFunction() {
    playClickSound();
    // The lock is tested again because this registered operation can run without LoadLevel or
    // selectlevel before it.
    if (unlockLevelNum < levelNum) {
        menus::SetActive(*this, lockDialog, "lockDialog", true);
        return;
    }
    Wait();
}

void LevelselectionScore::Wait() {
    // False picks kPercentBar, where Levelselection uses kLevelSelectionBar. The returned flag is
    // ignored, so an out-of-range level leaves only a log line.
    Levelselection::StartLevelLoad(*this, levelNum, loading, loadingbar, /*levelSelectionBar=*/false);
}

void LevelselectionScore::OkButtonClick() {
    playClickSound();
    menus::SetActive(*this, lockDialog, "lockDialog", false);
}

void LevelselectionScore::BackButton() {
    playClickSound();
    // The lambda holds a plain this pointer, so it may run only while the component is alive. It
    // switches the level selection pair off before the MS pair goes on.
    LoadingPatterns::StartFrameSteppedSwitch(*this, check, loading, loadingbar, kBackSeconds, [this] {
        menus::SetActive(*this, levelSelectionScript, "levelSelectionScript", false);
        menus::SetActive(*this, levelSelectionPanel, "levelSelectionPanel", false);
        menus::SetActive(*this, MSPanel, "MSPanel", true);
        menus::SetActive(*this, MSScript, "MSScript", true);
    });
}

void LevelselectionScore::unlocklevelbutton() {
    playClickSound();
    unlockLevelNum = Levelselection::RaiseUnlockedLevel();
    // Icons follow the new count at once, while Levelselection waits for its next opening. The
    // pass starts again at button 0, and icons already hidden stay hidden.
    Levelselection::unlockLevels(*this, levelButton, unlockLevelNum);
}

}  // namespace hh
