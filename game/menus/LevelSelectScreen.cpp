/*
 * Picks a level, checks it against the highest unlocked one and starts its load. LoadLevel parses
 * the given text into levelNum, Selectlevel stores it, and NextButtonFunction either shows the
 * lock panel or passes on to StartLevelLoad. The checks use unlockLevelNum, a copy of the stored
 * "UnlockedLevel" taken in OnEnable, so code that raises the stored number must refresh the copy.
 * The helpers that take an owner do not touch this screen's own fields.
 */
#include "game/menus/LevelSelectScreen.h"

#include <charconv>
#include <limits>

#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/device/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/MenuComponents.h"
#include "game/menus/UiSoundPlayer.h"

namespace hh {

void LevelSelectScreen::describe(Describer<LevelSelectScreen>& d) {
    d.field("levelButton", &LevelSelectScreen::levelButton)
        .field("loadingbar", &LevelSelectScreen::loadingbar)
        .field("loading", &LevelSelectScreen::loading)
        .field("levelNum", &LevelSelectScreen::levelNum)
        .field("lockLevelPanel", &LevelSelectScreen::lockLevelPanel)
        .field("previousPanel", &LevelSelectScreen::previousPanel)
        .field("timeToLoad", &LevelSelectScreen::timeToLoad)
        .field("levelScene", &LevelSelectScreen::levelScene);
    d.operation("LoadLevel", &LevelSelectScreen::LoadLevel)
        .operation("Selectlevel", &LevelSelectScreen::Selectlevel)
        .operation("NextButtonFunction", &LevelSelectScreen::NextButtonFunction)
        .operation("OkButtonClick", &LevelSelectScreen::OkButtonClick)
        .operation("BackButton", &LevelSelectScreen::BackButton)
        .operation("Unlocklevelbutton", &LevelSelectScreen::Unlocklevelbutton)
        .operation("OpenURL", &LevelSelectScreen::OpenURL)
        .operation("DoLoadingAnimation", &LevelSelectScreen::DoLoadingAnimation);
}

// ============================================================================================ shared core

int LevelSelectScreen::ReadUnlockedLevel() {
    // 0 is the never-set first display. Below 0 no level would ever be playable: repaired the same way.
    const int stored = PlayerPrefs::GetInt("UnlockedLevel");
    if (stored < 0)
        Log::Warning("Level selection: stored \"UnlockedLevel\" " + std::to_string(stored) +
                     " is below 1; level 1 is unlocked again");
    // Anything below 1 is written back as 1, so the caller gets at least 1: a stored 0 is repaired
    // silently, -3 with a warning.
    if (stored < 1) {
        PlayerPrefs::SetInt("UnlockedLevel", 1);
        PlayerPrefs::SetString("1", "1 0");
    }
    return PlayerPrefs::GetInt("UnlockedLevel");
}

int LevelSelectScreen::RaiseUnlockedLevel() {
    const int current = PlayerPrefs::GetInt("UnlockedLevel");
    // Stays at the largest int instead of overflowing; otherwise 4 becomes 5.
    PlayerPrefs::SetInt("UnlockedLevel", current == std::numeric_limits<int>::max() ? current : current + 1);
    PlayerPrefs::SetInt("unlockleveladd", 1);
    return PlayerPrefs::GetInt("UnlockedLevel");
}

void LevelSelectScreen::unlockLevels(const Component& owner, const std::vector<Ref<Button>>& buttons,
                                     int num) {
    // Hides the lock icon, the first child, on the first num buttons: num 3 clears indexes 0 to 2.
    // num may exceed the list, and an unset button or one without children is logged and skipped
    // so the later ones still unlock. Nothing here shows an icon again.
    for (int i = 0; i < num && i < static_cast<int>(buttons.size()); ++i) {
        Button* b = buttons[i].get();
        if (!b) {
            menus::ReportMissing(owner, ("levelButton[" + std::to_string(i) + "]").c_str());
            continue;
        }
        if (b->transform().childCount() == 0) {
            const std::string line =
                "Level button '" + b->gameObject().Path() + "' has no lock icon (first child)";
            Log::WarningOnce(line, line);
            continue;
        }
        b->transform().GetChild(0)->gameObject().SetActive(false);
    }
}

std::optional<int> LevelSelectScreen::ParseLevelNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
    // +7 " gives 7.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses leftovers such as "7a", and ec catches numbers too large for int. A
    // negative number does parse; the range check in StartLevelLoad stops it.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool LevelSelectScreen::StartLevelLoad(Component& owner, int level, const Ref<GameObject>& loading,
                                       const Ref<Slider>& bar, bool levelSelectionBar,
                                       const std::string& scene) {
    if (level < 1 || level > kLastLevel) {
        Log::Error(std::string(owner.TypeName()) + ": level " + std::to_string(level) +
                   " has no scene (levels are 1 to " + std::to_string(kLastLevel) + "); nothing is loaded");
        return false;
    }
    // An empty scene name means one scene per level, so level 3 loads "Level3"; a name that is set
    // is loaded for every valid level.
    LoadingPatterns::StartProgressLoad(
        owner, loading, bar, scene.empty() ? "Level" + std::to_string(level) : scene,
        levelSelectionBar ? LoadingPatterns::kLevelSelectionBar : LoadingPatterns::kPercentBar);
    return true;
}

// ============================================================================================ this screen

void LevelSelectScreen::Click() {
    UiSoundPlayer::Click(kTypeName);
}

void LevelSelectScreen::OnEnable() {
    unlockLevelNum = ReadUnlockedLevel();
    // Level 1 is the choice until a button is pressed, so NextButtonFunction works without a pick.
    levelNum = 1;
    unlockLevels(*this, levelButton, unlockLevelNum);
}

void LevelSelectScreen::LoadLevel(std::string levelName) {
    std::optional<int> n = ParseLevelNumber(levelName);
    if (!n) {
        Log::Warning(std::string(kTypeName) + ".LoadLevel: '" + levelName +
                     "' is not a level number; nothing changes");
        return;
    }
    levelNum = *n;
    Selectlevel();
}

// The choice is stored even when the level is locked. With 3 levels unlocked, choosing 5 shows the
// panel and NextButtonFunction stops there, while choosing 3 hides a panel left open and loads.
void LevelSelectScreen::Selectlevel() {
    PlayerPrefs::SetInt("Level", levelNum);
    menus::SetActive(*this, lockLevelPanel, "lockLevelPanel", levelNum > unlockLevelNum);
    NextButtonFunction();
}

void LevelSelectScreen::NextButtonFunction() {
    Click();
    if (unlockLevelNum < levelNum) {
        menus::SetActive(*this, lockLevelPanel, "lockLevelPanel", true);
        return;
    }
    Wait();
}

void LevelSelectScreen::Wait() {
    StartLevelLoad(*this, levelNum, loading, loadingbar, /*levelSelectionBar=*/true, levelScene);
}

void LevelSelectScreen::OkButtonClick() {
    Click();
    menus::SetActive(*this, lockLevelPanel, "lockLevelPanel", false);
}

void LevelSelectScreen::BackButton() {
    Click();
    menus::SetActive(*this, loading, "loading", true);
    LoadingPatterns::StartTweenedSwitch(*this, loading, loadingbar, previousPanel, timeToLoad);
}

void LevelSelectScreen::DoLoadingAnimation(GameObject* objectToActivate) {
    menus::StartSwitchWithoutOverlay(*this, loading, loadingbar, Ref<GameObject>(objectToActivate),
                                     timeToLoad);
}

void LevelSelectScreen::Unlocklevelbutton() {
    Click();
    // Refreshes the copy that NextButtonFunction compares with; without it the level would stay
    // locked until the screen is opened again.
    unlockLevelNum = RaiseUnlockedLevel();
    // The icons catch up the next time the screen opens; the level is playable at once.
}

void LevelSelectScreen::OpenURL(std::string url) {
    Click();
    Application::OpenURL(url);
}

}  // namespace hh
