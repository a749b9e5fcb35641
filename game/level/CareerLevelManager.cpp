#include "game/level/CareerLevelManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/device/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/flow/GameSettings.h"
#include "game/level/ResultsScreen.h"
#include "game/level/VehicleScoring.h"
#include "game/vehicle/PlayerChaseCamera.h"

namespace hh {

void CareerLevelManager::CameraView::describe(Describer<CameraView>& d) {
    d.field("distance", &CameraView::distance).field("height", &CameraView::height);
}

void CareerLevelManager::describe(Describer<CareerLevelManager>& d) {
    d.field("pauseMenu", &CareerLevelManager::pauseMenu)
        .field("OutSideCamera", &CareerLevelManager::OutSideCamera)
        .field("target", &CareerLevelManager::target)
        .field("settingtoggle", &CareerLevelManager::settingtoggle)
        .field("isPause", &CareerLevelManager::isPause)
        .field("cameraPosition", &CareerLevelManager::cameraPosition)
        .field("mytime", &CareerLevelManager::mytime)
        .field("timeRemaning", &CareerLevelManager::timeRemaning)
        .field("click", &CareerLevelManager::click)
        .field("Loading", &CareerLevelManager::Loading)
        .field("loaderspawnobj", &CareerLevelManager::loaderspawnobj)
        .field("Loader", &CareerLevelManager::Loader)
        .field("BicycleList", &CareerLevelManager::BicycleList)
        .field("levelpref", &CareerLevelManager::levelpref)
        .field("skipintrobtn", &CareerLevelManager::skipintrobtn)
        .field("levels", &CareerLevelManager::levels)
        .field("scoreshow", &CareerLevelManager::scoreshow)
        .field("scoress", &CareerLevelManager::scoress)
        .field("totalpoints", &CareerLevelManager::totalpoints)
        .field("buttoncontrols", &CareerLevelManager::buttoncontrols)
        .field("tiltcontrols", &CareerLevelManager::tiltcontrols)
        .field("skipquestion", &CareerLevelManager::skipquestion)
        .field("cameraViews", &CareerLevelManager::cameraViews);
    d.operation("switchCameraFunction", &CareerLevelManager::switchCameraFunction)
        .operation("ResetCar1", &CareerLevelManager::ResetCar1)
        .operation("PauseButton", &CareerLevelManager::PauseButton)
        .operation("pauseFunction", &CareerLevelManager::pauseFunction)
        .operation("resumeFunction", &CareerLevelManager::resumeFunction)
        .operation("objectiveokbutton", &CareerLevelManager::objectiveokbutton)
        .operation("skipintro", &CareerLevelManager::skipintro)
        .operation("skipLevelButtonClick", &CareerLevelManager::skipLevelButtonClick)
        .operation("skipLevelyesButton", &CareerLevelManager::skipLevelyesButton)
        .operation("skipLevelNoButton", &CareerLevelManager::skipLevelNoButton)
        .operation("LevelComplete", &CareerLevelManager::LevelComplete)
        .operation("TimeOver", &CareerLevelManager::TimeOver)
        .operation("restart", &CareerLevelManager::restart)
        .operation("Menu", &CareerLevelManager::Menu)
        .operation("SettingTootgle", &CareerLevelManager::SettingTootgle)
        .operation("playClickSound", &CareerLevelManager::playClickSound);
}

std::string CareerLevelManager::ClockText(float seconds) {
    const long whole = std::isfinite(seconds) ? static_cast<long>(std::trunc(seconds)) : 0L;
    if (!(seconds >= 60.0f)) return std::to_string(whole) + "Sec";
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

int CareerLevelManager::ResolveVehicle(int stored) const {
    const int count = static_cast<int>(BicycleList.size());
    if (stored >= 1 && stored <= count) return stored;
    if (stored == 0)  // nothing stored yet: the garage's first truck
        Log::Info(std::string(kTypeName) + ": no Vehicle chosen yet; driving vehicle 1");
    else
        Log::Warning(std::string(kTypeName) + ": the stored Vehicle " + std::to_string(stored) +
                     " is not one of the scene's " + std::to_string(count) + " trucks; driving vehicle 1");
    return 1;
}

int CareerLevelManager::ResolveLevel(int stored) const {
    const int count = static_cast<int>(std::min(levels.size(), Spawnpoints.size()));
    if (stored >= 1 && stored <= count) return stored;
    if (stored == 0)  // nothing stored yet (a run started straight into the scene)
        Log::Info(std::string(kTypeName) + ": no Level chosen yet; playing level 1");
    else
        Log::Warning(std::string(kTypeName) + ": the stored Level " + std::to_string(stored) +
                     " is not one of the scene's " + std::to_string(count) + " levels; playing level 1");
    return 1;
}

void CareerLevelManager::Show(const Ref<GameObject>& object, bool on, const char* field) {
    switches_.Show(object, on, std::string(kTypeName) + " on '" + gameObject().Path() + "'", field);
}

void CareerLevelManager::Awake() {
    instance = this;
    PlayerPrefs::SetInt(ResultsScreen::kCareerKey,
                        1);  // the results after this level lead back to the career
}

// Level setup, in the order the scene relies on: the truck, the level, the end point group, the spawn point,
// the clock, the camera, the points target and the first view.
void CareerLevelManager::Start() {
    for (Transform* child :
         loaderspawnobj ? loaderspawnobj->transform().children() : std::vector<Transform*>{})
        Spawnpoints.push_back(&child->gameObject());
    if (BicycleList.empty() || levels.empty() || Spawnpoints.empty()) {
        Log::Error(std::string(kTypeName) + " on '" + gameObject().Path() + "': the scene has " +
                   std::to_string(BicycleList.size()) + " trucks, " + std::to_string(levels.size()) +
                   " levels and " + std::to_string(Spawnpoints.size()) + " spawn objects; nothing to play");
        return;
    }
    const int vehicle = ResolveVehicle(PlayerPrefs::GetInt("Vehicle"));
    const int level = ResolveLevel(PlayerPrefs::GetInt("Level"));
    if (level != PlayerPrefs::GetInt("Level")) PlayerPrefs::SetInt("Level", level);
    target = BicycleList[static_cast<size_t>(vehicle - 1)];
    levelpref = level;
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);

    const LevelInfo& info = levels[static_cast<size_t>(level - 1)];
    if (GameObject* end = info.EndPoint.get()) {
        if (Transform* group = end->transform().parent()) group->gameObject().SetActive(true);
    } else {
        Log::Warning(std::string(kTypeName) + ": level " + std::to_string(level) + " has no EndPoint");
    }

    Loader = target;
    Show(Loader, true, "truck in BicycleList");
    if (GameObject* spawn = Spawnpoints[static_cast<size_t>(level - 1)].get();
        spawn && spawn->transform().childCount() > 0 && Loader) {
        const Transform* start = spawn->transform().GetChild(0);
        Loader->transform().SetPositionAndRotation(start->position(), start->rotation());
    } else {
        Log::Warning(std::string(kTypeName) + ": the spawn object of level " + std::to_string(level) +
                     " has no start marker; the truck stays where the scene put it");
    }

    if (Text* t = timeRemaning.get())
        t->text = " " + std::to_string(static_cast<long>(std::trunc(mytime))) + " Sec";
    mytime = info.levelTime;

    if (GameObject* cam = OutSideCamera.get()) smoothFollowScript = cam->GetComponent<PlayerChaseCamera>();
    if (PlayerChaseCamera* follow = smoothFollowScript.get()) follow->target = Loader;

    scoress = info.levelscore;
    if (Text* t = totalpoints.get()) t->text = std::to_string(scoress) + "/";

    ApplyControls();

    cameraPosition = 1;
    switchCameraFunction();
}

void CareerLevelManager::Update() {
    if (Text* t = scoreshow.get()) {
        VehicleScoring* scoring = VehicleScoring::instance.get();
        t->text = std::to_string(scoring ? scoring->score : 0);
    }
    if (GameObject* truck = target.get()) transform().SetPosition(truck->transform().position());
    TimeCalcultion();
}

void CareerLevelManager::TimeCalcultion() {
    if (!(mytime >= 0.0f)) {
        TimeOver();
        return;
    }
    mytime -= Time::DeltaTime();
    if (Text* t = timeRemaning.get()) t->text = ClockText(mytime);
}

GameObject* CareerLevelManager::CurrentEndPoint() const {
    if (levelpref < 1 || levelpref > static_cast<int>(levels.size())) return nullptr;
    return levels[static_cast<size_t>(levelpref - 1)].EndPoint.get();
}

// ============================================================================================ buttons

void CareerLevelManager::switchCameraFunction() {
    playClickSound();
    GameObject* cab = nullptr;
    if (GameObject* truck = Loader.get(); truck && truck->transform().childCount() > 0)
        cab = &truck->transform().GetChild(0)->gameObject();
    auto apply = [this](size_t view) {
        if (view >= cameraViews.size()) return;
        if (PlayerChaseCamera* follow = smoothFollowScript.get()) {
            follow->distance = cameraViews[view].distance;
            follow->height = cameraViews[view].height;
        }
    };
    switch (cameraPosition) {
        case 1:
            Show(OutSideCamera, true, "OutSideCamera");
            if (cab) cab->SetActive(false);
            apply(0);
            cameraPosition = 2;
            break;
        case 2:
            apply(1);
            cameraPosition = 3;
            break;
        case 3:
            Show(OutSideCamera, false, "OutSideCamera");
            if (cab) cab->SetActive(true);
            cameraPosition = 1;
            break;
        default:
            break;
    }
}

void CareerLevelManager::ResetCar1() {
    if (GameObject* truck = Loader.get())
        truck->transform().SetPosition(transform().position() + Vec3(0.0f, kResetLift, 0.0f));
}

void CareerLevelManager::PauseButton() {
    playClickSound();
    pauseFunction();
}

void CareerLevelManager::pauseFunction() {
    isPause = true;
    Time::SetTimeScale(0.0f);
    Show(pauseMenu, true, "pauseMenu");
}

void CareerLevelManager::resumeFunction() {
    isPause = false;
    Show(pauseMenu, false, "pauseMenu");
    ApplyControls();  // the settings may have changed in the pause
    Time::SetTimeScale(1.0f);
}

void CareerLevelManager::objectiveokbutton() {
    Time::SetTimeScale(1.0f);
}

void CareerLevelManager::skipintro() {
    Show(skipintrobtn, false, "skipintrobtn");
    Show(OutSideCamera, true, "OutSideCamera");
    GameObject* end = CurrentEndPoint();
    Transform* group = end ? end->transform().parent() : nullptr;
    if (group && group->childCount() >= 2)
        group->GetChild(1)->gameObject().SetActive(false);
    else
        Log::Warning(std::string(kTypeName) + ": level " + std::to_string(levelpref) +
                     " has no intro object (the second child of its end point group)");
}

void CareerLevelManager::skipLevelButtonClick() {
    playClickSound();
    Time::SetTimeScale(0.0f);
    Show(skipquestion, true, "skipquestion");
}

void CareerLevelManager::skipLevelyesButton() {
    Time::SetTimeScale(1.0f);
    if (!Decide("LevelSkipped")) return;
    // Nothing earned: the results screen banks "Earning", which still holds the last level's.
    PlayerPrefs::SetInt("Earning", 0);
    PlayerPrefs::SetInt("Time", 0);
    PlayerPrefs::SetString("GameOver", "LevelSkipped");
    SceneManager::LoadScene("Game Over");
}

void CareerLevelManager::skipLevelNoButton() {
    Time::SetTimeScale(1.0f);
    Show(skipquestion, false, "skipquestion");
    resumeFunction();
}

void CareerLevelManager::restart() {
    playClickSound();
    Time::SetTimeScale(1.0f);
    Leave("Game Play");
}

void CareerLevelManager::Menu() {
    playClickSound();
    Time::SetTimeScale(1.0f);
    Leave("Main Menu");
}

void CareerLevelManager::Leave(const std::string& sceneName) {
    if (leaving_) return;
    leaving_ = true;
    Show(Loading, true, "Loading");
    StartRoutine(LeaveLater(sceneName));
}

Routine CareerLevelManager::LeaveLater(std::string sceneName) {
    co_await wait(kLeaveDelay);
    SceneManager::LoadScene(sceneName);
}

void CareerLevelManager::SettingTootgle() {
    const bool on = settingtoggle ? settingtoggle->isOn() : true;
    PlayerPrefs::SetInt("Control", on ? 0 : 1);
    ApplyControls();
}

void CareerLevelManager::ApplyControls() {
    GameSettings::ApplyControl();
    const bool buttons = GameSettings::Control() == GameSettings::ControlScheme::Buttons;
    // The settings panel (in the pause menu) may have switched the scheme: the toggle follows.
    if (Toggle* toggle = settingtoggle.get()) toggle->SetIsOnWithoutNotify(buttons);
    if (GameObject* o = buttoncontrols.get()) o->SetActive(buttons);
    if (GameObject* o = tiltcontrols.get()) o->SetActive(!buttons);
}

void CareerLevelManager::playClickSound() {
    if (AudioSource* source = GetComponent<AudioSource>()) source->PlayOneShot(click);
}

// ============================================================================================ outcomes

bool CareerLevelManager::Decide(const char* outcome) {
    if (!outcome_.empty()) return false;
    outcome_ = outcome;
    return true;
}

void CareerLevelManager::LevelComplete() {
    if (!(mytime >= 0.0f) || !Decide("LevelComplete")) return;
    PlayerPrefs::SetInt("Earning", kCompletionEarning);
    PlayerPrefs::SetInt("Time", static_cast<int>(std::trunc(mytime)));
    PlayerPrefs::SetString("GameOver", "LevelComplete");
    SceneManager::LoadScene("Game Over");
}

void CareerLevelManager::TimeOver() {
    if (!Decide("TimeUp")) return;
    PlayerPrefs::SetInt("Earning", 0);
    PlayerPrefs::SetInt("Time", 0);
    PlayerPrefs::SetString("GameOver", "TimeUp");
    SceneManager::LoadScene("Game Over");
}

}  // namespace hh
