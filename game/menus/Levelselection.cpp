/*
 * Runs the level selection screen and holds the unlocking, parsing and loading steps that
 * LevelselectionScore borrows as static functions. Opening the screen copies the stored unlock
 * count into unlockLevelNum and hides that many lock icons. A level button then sends its number
 * as text through parsing, storage and the lock check, ending either in the lock panel or in a
 * scene load. "UnlockedLevel" outlives the screen, while unlockLevelNum is the copy the lock
 * checks use, so code that raises the stored count must refresh the member too.
 */
#include "game/menus/Levelselection.h"

#include <charconv>
#include <limits>

#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/device/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/AudioScript.h"
#include "game/menus/MenuComponents.h"

namespace hh {

// The registered names are strings independent of the C++ identifiers, so renaming a member leaves
// its registered name unchanged until the string is edited too.
void Levelselection::describe(Describer<Levelselection>& d) {
    d.field("levelButton", &Levelselection::levelButton)
        .field("loadingbar", &Levelselection::loadingbar)
        .field("loading", &Levelselection::loading)
        .field("levelNum", &Levelselection::levelNum)
        .field("lockLevelPanel", &Levelselection::lockLevelPanel)
        .field("previousPanel", &Levelselection::previousPanel)
        .field("timeToLoad", &Levelselection::timeToLoad);
    d.operation("LoadLevel", &Levelselection::LoadLevel)
        .operation("Selectlevel", &Levelselection::Selectlevel)
        .operation("NextButtonFunction", &Levelselection::NextButtonFunction)
        .operation("OkButtonClick", &Levelselection::OkButtonClick)
        .operation("BackButton", &Levelselection::BackButton)
        .operation("Unlocklevelbutton", &Levelselection::Unlocklevelbutton)
        .operation("OpenURL", &Levelselection::OpenURL)
        .operation("DoLoadingAnimation", &Levelselection::DoLoadingAnimation);
}

// ============================================================================================ shared core

int Levelselection::ReadUnlockedLevel() {
    // Zero stands for a first run: it is replaced by 1 so that level 1 is open and unlockLevels
    // has one icon to hide. Any other stored value is returned as it is.
    if (PlayerPrefs::GetInt("UnlockedLevel") == 0) {
        PlayerPrefs::SetInt("UnlockedLevel", 1);
        PlayerPrefs::SetString("1", "1 0");
    }
    return PlayerPrefs::GetInt("UnlockedLevel");
}

int Levelselection::RaiseUnlockedLevel() {
    const int current = PlayerPrefs::GetInt("UnlockedLevel");
    // The cap is tested before adding because overflowing a signed int is undefined behaviour.
    // Below the cap a stored 3 becomes 4.
    PlayerPrefs::SetInt("UnlockedLevel", current == std::numeric_limits<int>::max() ? current : current + 1);
    PlayerPrefs::SetInt("unlockleveladd", 1);
    return PlayerPrefs::GetInt("UnlockedLevel");
}

void Levelselection::unlockLevels(const Component& owner, const std::vector<Ref<Button>>& buttons, int num) {
    // num counts levels while i starts at zero, so num 3 clears buttons 0, 1 and 2, which are
    // levels 1 to 3. The second bound keeps a large unlock count inside the list. Icons are only
    // hidden here, not shown again, and a num of zero or less changes nothing.
    for (int i = 0; i < num && i < static_cast<int>(buttons.size()); ++i) {
        Button* b = buttons[i].get();
        if (!b) {
            menus::ReportMissing(owner, ("levelButton[" + std::to_string(i) + "]").c_str());
            continue;
        }
        if (b->transform().childCount() == 0) {
            const std::string line = "Level button '" + b->gameObject().Path() + "' has no lock icon (first child)";
            // The message doubles as the once-key and contains the button's path, so buttons at
            // different paths are reported separately.
            Log::WarningOnce(line, line);
            continue;
        }
        b->transform().GetChild(0)->gameObject().SetActive(false);
    }
}

std::optional<int> Levelselection::ParseLevelNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus sign but no leading plus, so the plus is dropped by hand; " +7 "
    // gives 7.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text: "7a" parses as 7 but stops before the letter. Empty
    // text and numbers too large for int are refused as well. The level range is left to
    // StartLevelLoad.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool Levelselection::StartLevelLoad(Component& owner, int level, const Ref<GameObject>& loading,
                                    const Ref<Slider>& bar, bool levelSelectionBar) {
    // This bound is separate from the lock check. RaiseUnlockedLevel can push the count past
    // kLastLevel, so level 16 may pass as unlocked and must still be stopped here.
    if (level < 1 || level > kLastLevel) {
        Log::Error(std::string(owner.TypeName()) + ": level " + std::to_string(level) + " has no scene (levels are 1 to " +
                   std::to_string(kLastLevel) + "); nothing is loaded");
        return false;
    }
    LoadingPatterns::StartProgressLoad(owner, loading, bar, "Level" + std::to_string(level),
                                       levelSelectionBar ? LoadingPatterns::kLevelSelectionBar
                                                         : LoadingPatterns::kPercentBar);
    return true;
}

// ============================================================================================ this screen

void Levelselection::Click() { AudioScript::Click("Levelselection"); }

void Levelselection::OnEnable() {
    // This must come before unlockLevels, which takes the member as its count.
    unlockLevelNum = ReadUnlockedLevel();
    levelNum = 1;
    unlockLevels(*this, levelButton, unlockLevelNum);
}

void Levelselection::LoadLevel(std::string levelName) {
    std::optional<int> n = ParseLevelNumber(levelName);
    // Bad text returns before levelNum is assigned, so the earlier selection and the stored
    // "Level" both survive.
    if (!n) {
        Log::Warning("Levelselection.LoadLevel: '" + levelName + "' is not a level number; nothing changes");
        return;
    }
    levelNum = *n;
    Selectlevel();
}

void Levelselection::Selectlevel() {
    // The choice is stored before any load can start, and a locked choice is stored too. The panel
    // is then set either way, so picking an open level also clears a panel left by a locked one.
    PlayerPrefs::SetInt("Level", levelNum);
    menus::SetActive(*this, lockLevelPanel, "lockLevelPanel", levelNum > unlockLevelNum);
    NextButtonFunction();
}

void Levelselection::NextButtonFunction() {
    Click();
    // Tested here as well because this is a registered operation that can run without Selectlevel.
    // With 3 levels unlocked, level 4 raises the panel and level 3 goes on to load.
    if (unlockLevelNum < levelNum) {
        menus::SetActive(*this, lockLevelPanel, "lockLevelPanel", true);
        return;
    }
    Wait();
}

void Levelselection::Wait() { StartLevelLoad(*this, levelNum, loading, loadingbar, /*levelSelectionBar=*/true); }

void Levelselection::OkButtonClick() {
    Click();
    menus::SetActive(*this, lockLevelPanel, "lockLevelPanel", false);
}

void Levelselection::BackButton() {
    Click();
    menus::SetActive(*this, loading, "loading", true);
    LoadingPatterns::StartTweenedSwitch(*this, loading, loadingbar, previousPanel, timeToLoad);
}

void Levelselection::DoLoadingAnimation(GameObject* objectToActivate) {
    menus::StartSwitchWithoutOverlay(*this, loading, loadingbar, Ref<GameObject>(objectToActivate), timeToLoad);
}

void Levelselection::Unlocklevelbutton() {
    Click();
    // Taking the returned value keeps the member in step with the store, which is what lets
    // NextButtonFunction accept the new level.
    unlockLevelNum = RaiseUnlockedLevel();
    // The icons catch up the next time the screen opens; the level is playable at once.
}

void Levelselection::OpenURL(std::string url) {
    Click();
    Application::OpenURL(url);
}

}  // namespace hh
