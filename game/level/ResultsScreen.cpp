/*
 * Turns the values a finished level left in PlayerPrefs into what the player sees and where they
 * go next. Awake publishes the instance and trims the Next button; Start then banks the earning,
 * fills the texts and picks one branch by the stored "GameOver" string. Restart, mainMenu and Next
 * ask for an interstitial first and end by handing a scene name to LoadWithBar. A missing text
 * widget or audio source costs one log line and the rest of the screen carries on.
 */
#include "game/level/ResultsScreen.h"

#include <cstdint>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/device/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/flow/LoadingPatterns.h"
#include "game/menus/MainMenuButtons.h"

namespace hh {

namespace {

// The text widget an object carries: its own, else the first among its children.
Text* TextCarriedBy(const Ref<GameObject>& holder) {
    // The holder's own Text wins over one on a child. Null means the holder is unset or carries
    // none, and the caller reports it.
    GameObject* o = holder.get();
    if (!o) return nullptr;
    if (Text* t = o->GetComponent<Text>()) return t;
    return o->GetComponentInChildren<Text>(true);
}

// A panel reference that resolves to nothing is skipped without a log line.
void Show(const Ref<GameObject>& panel, bool on) {
    if (GameObject* o = panel.get()) o->SetActive(on);
}

// a + b, held at the ends of int: a store holding numbers near them must not wrap the total around.
int AddHeld(int a, int b, const char* what) {
    // Widening one operand makes the whole addition 64-bit, so it cannot overflow: 2147483647 + 50
    // gives 2147483697, which fails the range test and is held at 2147483647.
    const int64_t sum = int64_t{a} + b;
    if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min()) {
        // Only an out-of-range sum gets here, so its sign alone tells which end was passed.
        const int held = sum > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
        Log::Warning(std::string(ResultsScreen::kTypeName) + ": " + what + " " + std::to_string(a) + " + " +
                     std::to_string(b) + " is out of range; stored as " + std::to_string(held));
        return held;
    }
    return static_cast<int>(sum);
}

}  // namespace

void ResultsScreen::Awake() {
    instance = this;
    // Level 15 has no follower, so its button goes. A stored level above 15 keeps the button, and
    // Next then sends the player to the menu.
    if (PlayerPrefs::GetInt("Level") == kLastLevel) Show(nextbtn, false);
}

void ResultsScreen::Start() {
    const int earning = PlayerPrefs::GetInt("Earning");
    // The total is saved before any text or outcome is handled, so a missing widget cannot cost
    // the player the earning. With 300 stored and 50 earned, 350 is written.
    totalEarning = AddHeld(PlayerPrefs::GetInt("TotalEarning"), earning, "TotalEarning");
    PlayerPrefs::SetInt("TotalEarning", totalEarning);

    const std::string where = std::string(kTypeName) + " on '" + gameObject().Path() + "'";
    if (Text* t = TextCarriedBy(timeTxt))
        t->text = " " + std::to_string(PlayerPrefs::GetInt("Time")) + " Sec";
    else
        Log::WarningOnce(where + " timeTxt", where + ": timeTxt carries no text; the time left is not shown");
    if (Text* t = TextCarriedBy(earningTxt))
        t->text = " $ " + std::to_string(earning);
    else
        Log::WarningOnce(where + " earningTxt",
                         where + ": earningTxt carries no text; the earning is not shown");

    // An absent or unknown outcome matches no branch: the earning is still banked and the texts
    // filled, but no panel shows and no sound plays.
    const std::string outcome = PlayerPrefs::GetString("GameOver");
    if (outcome == "TimeUp") {
        playCrashSound();
        Show(timeUp, true);
    } else if (outcome == "Crash") {
        playCrashSound();
        // Switching the source off silences the crash sound that has just started.
        if (AudioSource* source = GetComponent<AudioSource>()) source->SetEnabled(false);
        Show(crash, true);
    } else if (outcome == "LevelComplete") {
        playCompleteSound();
        const int level = PlayerPrefs::GetInt("Level");
        // Replays leave the mark alone: with 4 unlocked, finishing level 4 stores 5, while
        // finishing level 2 again changes nothing.
        if (PlayerPrefs::GetInt("UnlockedLevel") == level)
            PlayerPrefs::SetInt("UnlockedLevel", AddHeld(level, 1, "UnlockedLevel"));
        // Levels 3, 6, 9, 12 and 15 pass the remainder test. "RateUs" becomes 1 in rateusnow,
        // which ends the prompt for good as far as this screen goes.
        if (level % 3 == 0 && PlayerPrefs::GetInt("RateUs") == 0) Show(dialog, true);
        Show(levelComplete, true);
    }
}

void ResultsScreen::AskForInterstitial() {
    // Without an ads manager the request is dropped and the button carries on to its load.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
}

void ResultsScreen::LoadWithBar(const std::string& sceneName) {
    // The one place where this screen starts a load, so each exit uses the same panel and slider.
    LoadingPatterns::StartProgressLoad(*this, loading, loadingbar, sceneName);
}

// False means the trip to the main menu has already been started, so a caller must return at once;
// going on would start a second load.
bool ResultsScreen::LevelInRange(int level, const char* button) {
    if (level >= kFirstLevel && level <= kLastLevel) return true;
    Log::Warning(std::string(kTypeName) + "." + button + ": the stored Level " + std::to_string(level) +
                 " is not a level (" + std::to_string(kFirstLevel) + ".." + std::to_string(kLastLevel) +
                 "); going to Main Menu instead");
    // Restart gets here without having touched the time scale, so it is set back to normal speed
    // as mainMenu does.
    Time::SetTimeScale(1.0f);
    LoadWithBar("Main Menu");
    return false;
}

std::string ResultsScreen::SceneOfLevel(int level) {
    // Level 4 gives "Level4" in free mode. In the career the number drops out of the name, because
    // one scene holds all the levels.
    if (PlayerPrefs::GetInt(kCareerKey) == 1) return kCareerScene;
    return "Level" + std::to_string(level);
}

void ResultsScreen::Restart() {
    AskForInterstitial();
    // The level is read again from the store and not changed, so the same one is loaded.
    const int level = PlayerPrefs::GetInt("Level");
    if (!LevelInRange(level, "Restart")) return;
    // The progress load shows the loading panel.
    Log::Info(std::to_string(level));
    LoadWithBar(SceneOfLevel(level));
}

void ResultsScreen::mainMenu() {
    AskForInterstitial();
    Time::SetTimeScale(1.0f);
    LoadWithBar("Main Menu");
}

void ResultsScreen::Next() {
    AskForInterstitial();
    Time::SetTimeScale(1.0f);
    const int level = PlayerPrefs::GetInt("Level");
    if (!LevelInRange(level, "Next")) return;
    // LevelInRange accepts 15 because it is a real level that Restart may load, so Next needs this
    // test of its own.
    if (level >= kLastLevel) return;  // the last level has no next one
    const int next = level + 1;
    // Stored before the load starts, so the number and the scene agree: from level 4, "Level"
    // becomes 5 and the free-mode scene is "Level5".
    PlayerPrefs::SetInt("Level", next);
    LoadWithBar(SceneOfLevel(next));
}

void ResultsScreen::rateusnow() {
    Application::OpenURL(MainMenuButtons::storePageAddress);
    // Recorded as soon as the page has been asked for; whether the player really rated is not
    // checked.
    PlayerPrefs::SetInt("RateUs", 1);
    Show(dialog, false);
}

void ResultsScreen::rateuslater() {
    // Stores nothing, which is why the prompt can return after a later level.
    Show(dialog, false);
}

void ResultsScreen::PlayOnOwnSource(const AudioClip& clip, const char* which) {
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) {
        // The full line doubles as the once-key, so each object and each sound gets its own single
        // warning.
        const std::string line = std::string(kTypeName) + " on '" + gameObject().Path() +
                                 "' has no audio source; the " + which + " sound is not played";
        Log::WarningOnce(line, line);
        return;
    }
    source->PlayOneShot(clip);
}

void ResultsScreen::playCompleteSound() {
    PlayOnOwnSource(levelCompleteClip, "level complete");
}

void ResultsScreen::playCrashSound() {
    PlayOnOwnSource(CrashClip, "crash");
}

void ResultsScreen::describe(Describer<ResultsScreen>& d) {
    // The static instance is left out of the described fields because Awake sets it at run time.
    d.field("crash", &ResultsScreen::crash)
        .field("timeUp", &ResultsScreen::timeUp)
        .field("levelComplete", &ResultsScreen::levelComplete)
        .field("loading", &ResultsScreen::loading)
        .field("earningTxt", &ResultsScreen::earningTxt)
        .field("totalEarningTxt", &ResultsScreen::totalEarningTxt)
        .field("timeTxt", &ResultsScreen::timeTxt)
        .field("dialog", &ResultsScreen::dialog)
        .field("levelCompleteClip", &ResultsScreen::levelCompleteClip)
        .field("CrashClip", &ResultsScreen::CrashClip)
        .field("loadingbar", &ResultsScreen::loadingbar)
        .field("totalEarning", &ResultsScreen::totalEarning)
        .field("nextbtn", &ResultsScreen::nextbtn);
    // The methods offered by name; the loading and range helpers stay internal.
    d.operation("Restart", &ResultsScreen::Restart)
        .operation("mainMenu", &ResultsScreen::mainMenu)
        .operation("Next", &ResultsScreen::Next)
        .operation("rateusnow", &ResultsScreen::rateusnow)
        .operation("rateuslater", &ResultsScreen::rateuslater)
        .operation("playCompleteSound", &ResultsScreen::playCompleteSound)
        .operation("playCrashSound", &ResultsScreen::playCrashSound);
}

}  // namespace hh
