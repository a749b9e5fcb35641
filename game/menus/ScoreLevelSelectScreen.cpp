/*
 * Lets the player pick a score-mode level and starts loading it if it is unlocked. OnEnable caches
 * the stored progress in unlockLevelNum, and the later lock tests compare levelNum with that
 * cache. LoadLevel and selectlevel both store the choice and end in nextButtonFunction, the one
 * gate in front of Wait. Reading and raising the progress, updating the buttons and loading the
 * level are left to static functions of LevelSelectScreen.
 */
#include "game/menus/ScoreLevelSelectScreen.h"

#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/LevelSelectScreen.h"
#include "game/menus/MenuComponents.h"
#include "game/menus/UiSoundPlayer.h"

namespace hh {

void ScoreLevelSelectScreen::describe(Describer<ScoreLevelSelectScreen>& d) {
    d.field("levelButton", &ScoreLevelSelectScreen::levelButton)
        .field("loadingbar", &ScoreLevelSelectScreen::loadingbar)
        .field("loading", &ScoreLevelSelectScreen::loading)
        .field("levelNum", &ScoreLevelSelectScreen::levelNum)
        .field("click", &ScoreLevelSelectScreen::click)
        .field("lockDialog", &ScoreLevelSelectScreen::lockDialog)
        .field("levelSelectionPanel", &ScoreLevelSelectScreen::levelSelectionPanel)
        .field("levelSelectionScript", &ScoreLevelSelectScreen::levelSelectionScript)
        .field("MSPanel", &ScoreLevelSelectScreen::MSPanel)
        .field("MSScript", &ScoreLevelSelectScreen::MSScript)
        .field("check", &ScoreLevelSelectScreen::check);
    d.operation("LoadLevel", &ScoreLevelSelectScreen::LoadLevel)
        .operation("selectlevel", &ScoreLevelSelectScreen::selectlevel)
        .operation("nextButtonFunction", &ScoreLevelSelectScreen::nextButtonFunction)
        .operation("OkButtonClick", &ScoreLevelSelectScreen::OkButtonClick)
        .operation("BackButton", &ScoreLevelSelectScreen::BackButton)
        .operation("unlocklevelbutton", &ScoreLevelSelectScreen::unlocklevelbutton)
        .operation("playClickSound", &ScoreLevelSelectScreen::playClickSound);
}

void ScoreLevelSelectScreen::playClickSound() {
    UiSoundPlayer::PlayOnOwnSource(*this, click);
}

// Rereads the stored progress on each enabling and sets the selection back to level 1, so a choice
// from an earlier visit is not carried over.
void ScoreLevelSelectScreen::OnEnable() {
    unlockLevelNum = LevelSelectScreen::ReadUnlockedLevel();
    levelNum = 1;
    LevelSelectScreen::unlockLevels(*this, levelButton, unlockLevelNum);
}

void ScoreLevelSelectScreen::LoadLevel(std::string levelName) {
    playClickSound();
    // Parsed before anything is stored: text that is no level number leaves levelNum, "Level" and
    // the dialog as they were.
    std::optional<int> n = LevelSelectScreen::ParseLevelNumber(levelName);
    if (!n) {
        Log::Warning(std::string(kTypeName) + ".LoadLevel: '" + levelName +
                     "' is not a level number; nothing changes");
        return;
    }
    levelNum = *n;
    Log::Info(std::to_string(levelNum));
    PlayerPrefs::SetInt("Level", levelNum);
    // The comparison is passed as the flag, so this call both opens and closes the dialog: with
    // unlockLevelNum 3, level 4 opens it and level 3 closes one left open.
    menus::SetActive(*this, lockDialog, "lockDialog", levelNum > unlockLevelNum);
    nextButtonFunction();
}

void ScoreLevelSelectScreen::selectlevel() {
    PlayerPrefs::SetInt("Level", levelNum);
    const bool locked = levelNum > unlockLevelNum;
    if (locked) Log::Info(std::to_string(levelNum));
    menus::SetActive(*this, lockDialog, "lockDialog", locked);
    nextButtonFunction();
}

void ScoreLevelSelectScreen::nextButtonFunction() {
    playClickSound();
    // Equal numbers pass: with unlockLevelNum 3, level 3 goes on to load and level 4 stops at the
    // dialog.
    if (unlockLevelNum < levelNum) {
        menus::SetActive(*this, lockDialog, "lockDialog", true);
        return;
    }
    Wait();
}

void ScoreLevelSelectScreen::Wait() {
    LevelSelectScreen::StartLevelLoad(*this, levelNum, loading, loadingbar, /*levelSelectionBar=*/false);
}

void ScoreLevelSelectScreen::OkButtonClick() {
    playClickSound();
    // levelNum keeps the locked choice, so pressing next again reopens the dialog.
    menus::SetActive(*this, lockDialog, "lockDialog", false);
}

void ScoreLevelSelectScreen::BackButton() {
    playClickSound();
    // The swap sits in the callback, so this screen's pair stays active until the pause ends.
    LoadingPatterns::StartFrameSteppedSwitch(*this, check, loading, loadingbar, kBackSeconds, [this] {
        menus::SetActive(*this, levelSelectionScript, "levelSelectionScript", false);
        menus::SetActive(*this, levelSelectionPanel, "levelSelectionPanel", false);
        menus::SetActive(*this, MSPanel, "MSPanel", true);
        menus::SetActive(*this, MSScript, "MSScript", true);
    });
}

void ScoreLevelSelectScreen::unlocklevelbutton() {
    playClickSound();
    // The cache takes the raised value before the buttons are updated, so the icons and the lock
    // test in nextButtonFunction agree at once.
    unlockLevelNum = LevelSelectScreen::RaiseUnlockedLevel();
    LevelSelectScreen::unlockLevels(*this, levelButton, unlockLevelNum);
}

}  // namespace hh
