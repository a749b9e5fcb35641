#include "game/level/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/device/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/ads/AdsManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LoadingPatterns.h"
#include "game/level/ResultsScreen.h"
#include "game/menus/CarSelectScreen.h"
#include "game/vehicle/DriveCamera.h"
#include "game/vehicle/PlayerChaseCamera.h"
#include "game/vehicle/TruckRouteEvents.h"

namespace hh {

void LevelManager::describe(Describer<LevelManager>& d) {
    d.field("pauseMenu", &LevelManager::pauseMenu)
        .field("GameOverPanel", &LevelManager::GameOverPanel)
        .field("OutSideCamera", &LevelManager::OutSideCamera)
        .field("parkingimage", &LevelManager::parkingimage)
        .field("mytime", &LevelManager::mytime)
        .field("totalTime", &LevelManager::totalTime)
        .field("cameraPosition", &LevelManager::cameraPosition)
        .field("timeRemaning", &LevelManager::timeRemaning)
        .field("click", &LevelManager::click)
        .field("Loading", &LevelManager::Loading)
        .field("Loader", &LevelManager::Loader)
        .field("loadingbar", &LevelManager::loadingbar)
        .field("CarsList", &LevelManager::CarsList)
        .field("scoreshow", &LevelManager::scoreshow)
        .field("totalpoints", &LevelManager::totalpoints)
        .field("scoress", &LevelManager::scoress)
        .field("controls", &LevelManager::controls)
        .field("objectivedialoge", &LevelManager::objectivedialoge)
        .field("warningdialoge", &LevelManager::warningdialoge)
        .field("pointget", &LevelManager::pointget)
        .field("modcheck", &LevelManager::modcheck)
        .field("timebar", &LevelManager::timebar)
        .field("checkpoints", &LevelManager::checkpoints)
        .field("finishoint", &LevelManager::finishoint)
        .field("activeCarNo", &LevelManager::activeCarNo);
    d.operation("objectiveok", &LevelManager::objectiveok)
        .operation("warningok", &LevelManager::warningok)
        .operation("switchCameraFunction", &LevelManager::switchCameraFunction)
        .operation("pauseFunction", &LevelManager::pauseFunction)
        .operation("resumeFunction", &LevelManager::resumeFunction)
        .operation("restart", &LevelManager::restart)
        .operation("Menu", &LevelManager::Menu)
        .operation("LevelComplete", &LevelManager::LevelComplete)
        .operation("TimeOver", &LevelManager::TimeOver)
        .operation("SetBGSoundOff", &LevelManager::SetBGSoundOff)
        .operation("playClickSound", &LevelManager::playClickSound);
}

namespace {

// Cut toward zero, as the player reads it; a clock that ran a hair below 0 still shows 0.
long WholeSeconds(float seconds) {
    return std::isfinite(seconds) ? static_cast<long>(std::trunc(seconds)) : 0L;
}

std::string TimeTextOf(long whole) {
    return " " + std::to_string(whole) + " Sec";
}

}  // namespace

std::string LevelManager::TimeText(float seconds) {
    return TimeTextOf(WholeSeconds(seconds));
}

template <class Format>
void LevelManager::ShowNumber(Text* t, long value, long& shownValue, std::string& shown, Format&& format) {
    if (!t) return;
    if (value != shownValue || shown.empty()) {
        shownValue = value;
        shown = format(value);
    }
    if (t->text != shown) t->text = shown;
}

int LevelManager::LevelNumberOf(std::string_view sceneName) {
    constexpr std::string_view kPrefix = "Level";
    if (!sceneName.starts_with(kPrefix)) return 0;
    const std::string_view digits = sceneName.substr(kPrefix.size());
    if (digits.empty() || digits.size() > 2 || digits[0] == '0') return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n <= ResultsScreen::kLastLevel ? n : 0;
}

int LevelManager::ResolveCarIndex(int selected) const {
    if (selected >= 0 && selected < static_cast<int>(CarsList.size())) return selected;
    Log::Warning(std::string(kTypeName) + ": selected vehicle " + std::to_string(selected) +
                 " is not in CarsList (" + std::to_string(CarsList.size()) + " vehicles); using vehicle 0");
    return 0;
}

void LevelManager::Show(const Ref<GameObject>& object, bool on, const char* field) {
    switches_.Show(object, on, std::string(kTypeName) + " on '" + gameObject().Path() + "'", field);
}

void LevelManager::Awake() {
    if (AdsManager* ads = AdsManager::Instance()) ads->RequestBannerTop();
    instance = this;
    PlayerPrefs::SetInt(ResultsScreen::kCareerKey, 0);  // the results after this level lead back to free mode
    // The level selection stores "Level" before it loads the scene; a run started straight into the scene
    // (or a stale key) would leave the results screen's restart, next and rating prompt on another level.
    if (const int number = LevelNumberOf(gameObject().scene().name());
        number != 0 && PlayerPrefs::GetInt("Level") != number) {
        Log::Info(std::string(kTypeName) + ": this is level " + std::to_string(number) + "; \"Level\" was " +
                  std::to_string(PlayerPrefs::GetInt("Level")) + " and is now " + std::to_string(number));
        PlayerPrefs::SetInt("Level", number);
    }
    // Settled now, before any component's first frame, so the follow camera finds the chosen truck whether
    // it starts before this manager or after.
    activeCarNo = CarsList.empty() ? 0 : ResolveCarIndex(CarSelectScreen::vehicleIndex);
}

void LevelManager::Start() {
    bgMusic = GetComponent<AudioSource>();
    modcheck = true;
    Show(timebar, true, "timebar");
    // The level waits behind the objective dialog until its button is pressed.
    Time::SetTimeScale(0.0f);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);

    // activeCarNo: the selected vehicle index, checked against CarsList when the manager was created.
    if (CarsList.empty()) {
        Log::Warning(std::string(kTypeName) + " on '" + gameObject().Path() +
                     "': CarsList is empty; no vehicle to drive");
        Loader = nullptr;
    } else {
        Loader = CarsList[static_cast<size_t>(activeCarNo)];
        Show(Loader, true, "vehicle in CarsList");
    }

    if (Text* t = timeRemaning.get()) t->text = TimeText(mytime);  // the value before the clock is set
    mytime = totalTime;
    if (GameObject* cam = OutSideCamera.get()) smoothFollowScript = cam->GetComponent<PlayerChaseCamera>();
    cameraPosition = 1;  // the follow camera keeps its scene values until the first press
    if (Text* t = totalpoints.get()) t->text = "/" + std::to_string(scoress);
    GameSettings::ShowDriveButtons(controls.get());
}

void LevelManager::Update() {
    ShowNumber(scoreshow.get(), pointget, shownPoints_, shownPointsText_,
               [](long points) { return std::to_string(points); });
    if (modcheck) {
        if (!(mytime >= 0.0f)) {
            TimeOver();
        } else {
            // Nothing while the time scale is 0, also in the frame that set it (the level's first frame,
            // whose step was already taken at full speed).
            mytime -= Time::TimeScale() > 0.0f ? Time::DeltaTime() : 0.0f;
        }
    }
    ShowNumber(timeRemaning.get(), WholeSeconds(mytime), shownSeconds_, shownTimeText_, TimeTextOf);
}

// ============================================================================================ buttons

void LevelManager::objectiveok() {
    Time::SetTimeScale(1.0f);
    Show(objectivedialoge, false, "objectivedialoge");
    Show(controls, true, "controls");
    GameSettings::ShowDriveButtons(controls.get());
}

void LevelManager::warningok() {
    Time::SetTimeScale(1.0f);
    Show(warningdialoge, false, "warningdialoge");
}

void LevelManager::switchCameraFunction() {
    playClickSound();
    // An outside camera that is the driving camera rig has views of its own: the button steps them, as the C
    // key and the gamepad's camera button do. A follow camera steps through the three views below.
    if (!smoothFollowScript)
        if (GameObject* outside = OutSideCamera.get())
            if (auto* rig = outside->GetComponent<DriveCamera>()) {
                rig->ChangeCamera();
                return;
            }
    if (cameraPosition < 1 || cameraPosition > 3) return;
    const CameraView& view = kViews[cameraPosition - 1];
    if (PlayerChaseCamera* follow = smoothFollowScript.get()) {
        follow->distance = view.distance;
        follow->height = view.height;
    }
    cameraPosition = cameraPosition == 3 ? 1 : cameraPosition + 1;
}

void LevelManager::pauseFunction() {
    SetOwnAudioMuted(true);
    playClickSound();  // on the muted source: not heard
    Show(controls, false, "controls");
    Time::SetTimeScale(0.0f);
    Show(pauseMenu, true, "pauseMenu");
}

void LevelManager::resumeFunction() {
    Show(controls, true, "controls");
    GameSettings::ShowDriveButtons(controls.get());  // the settings may have changed in the pause
    Show(pauseMenu, false, "pauseMenu");
    Time::SetTimeScale(1.0f);
    SetOwnAudioMuted(false);
}

void LevelManager::restart() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
    playClickSound();
    Time::SetTimeScale(1.0f);
    Leave(SceneManager::ActiveSceneName());
    SetOwnAudioMuted(false);
}

void LevelManager::Menu() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
    playClickSound();
    Time::SetTimeScale(1.0f);
    Leave("Main Menu");
}

void LevelManager::Leave(const std::string& sceneName) {
    LoadingPatterns::StartProgressLoad(*this, Loading, loadingbar, sceneName);
}

// ============================================================================================ outcomes

bool LevelManager::DecideOutcome(const std::string& outcome) {
    if (!outcome_.empty() && outcome_ != outcome) return false;
    if (outcome_.empty()) outcome_ = outcome;
    return true;
}

void LevelManager::ShowResults(const char* panel) {
    TruckRouteEvents* route = TruckRouteEvents::instance.get();
    if (route && route->FinalScript) {
        route->FinalScript->SetActive(true);
    } else {
        Log::Warning(std::string(kTypeName) +
                     ": no results screen to show (the truck's FinalScript is not set)");
    }
    Show(GameOverPanel, true, "GameOverPanel");
    ResultsScreen* results = ResultsScreen::instance.get();
    if (!results) {
        Log::Warning(std::string(kTypeName) + ": the results screen is not up; cannot show its " + panel +
                     " panel");
        return;
    }
    Ref<GameObject>& p = std::string_view(panel) == "timeUp" ? results->timeUp : results->levelComplete;
    if (GameObject* o = p.get()) o->SetActive(true);
}

void LevelManager::LevelComplete() {
    if (!DecideOutcome("LevelComplete")) return;
    PlayerPrefs::SetInt("Earning", 150);
    PlayerPrefs::SetInt("Time", static_cast<int>(std::trunc(mytime)));
    PlayerPrefs::SetString("GameOver", "LevelComplete");
    ShowResults("levelComplete");
    SetOwnAudioEnabled(false);
}

void LevelManager::TimeOver() {
    // The clock stays below 0 once it has run out, so this comes every frame after: the first time stores and
    // shows everything; doing it again would only write the same keys to the store every frame.
    if (outcome_ == "TimeUp" || !DecideOutcome("TimeUp")) return;
    PlayerPrefs::SetInt("Earning", 0);
    PlayerPrefs::SetInt("Time", 0);
    PlayerPrefs::SetString("GameOver", "TimeUp");
    ShowResults("timeUp");
    SetOwnAudioEnabled(false);
}

void LevelManager::SetBGSoundOff() {
    if (AudioSource* music = bgMusic.get()) music->SetEnabled(false);
}

void LevelManager::playClickSound() {
    if (AudioSource* source = GetComponent<AudioSource>()) source->PlayOneShot(click);
}

void LevelManager::SetOwnAudioEnabled(bool on) {
    if (AudioSource* source = GetComponent<AudioSource>()) source->SetEnabled(on);
}

void LevelManager::SetOwnAudioMuted(bool on) {
    if (AudioSource* source = GetComponent<AudioSource>()) source->SetMute(on);
}

}  // namespace hh
