/*
 * Turns the truck's trigger and collision contacts into level progress, choosing the reaction by
 * the other object's tag. Checkpoints, stars and hazards are dealt with at once, while the crane
 * loading, the star feedback and the delayed completion run as routines. The level manager is the
 * state shared with the rest of the level: it holds the vehicle, gauge, panels and score, and is
 * looked up again at each use. The crane sequence takes control away at the mid point and gives it
 * back in its last step, so the two ends must stay paired.
 */
#include "game/vehicle/TruckRouteEvents.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UiImage.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/EndPointCheck.h"
#include "game/level/LevelManager.h"
#include "game/level/ResultsScreen.h"
#include "game/menus/CraneParts.h"
#include "game/menus/CraneRig.h"

namespace hh {

namespace {

// An empty reference is skipped, so callers can pass optional scene objects without testing them.
void SetActive(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.get()) o->SetActive(on);
}

// Switches the controller and the body together, so that a truck without driving control is not
// left rolling under physics.
void SetVehicleControl(GameObject* vehicle, bool on) {
    if (!vehicle) return;
    if (auto* controller = vehicle->GetComponent<VehicleController>()) controller->SetEnabled(on);
    // Kinematic while loading: the truck stops and stays put under the crane.
    if (auto* body = vehicle->GetComponent<Rigidbody>()) {
        body->isKinematic = !on;
        if (!on) body->Halt();
    }
}

}  // namespace

void TruckRouteEvents::describe(Describer<TruckRouteEvents>& d) {
    d.field("FinalScript", &TruckRouteEvents::FinalScript)
        .field("SideCamre", &TruckRouteEvents::SideCamre)
        .field("vehicleLuggage", &TruckRouteEvents::vehicleLuggage)
        .field("myposition", &TruckRouteEvents::myposition)
        .field("midpoint", &TruckRouteEvents::midpoint)
        .field("sound", &TruckRouteEvents::sound)
        .field("count", &TruckRouteEvents::count)
        .field("tri", &TruckRouteEvents::tri);
    d.operation("GameOver", &TruckRouteEvents::GameOver);
}

void TruckRouteEvents::Awake() {
    instance = this;
}

// All callers share one warning key, so a missing manager is reported for the first event that
// needs it and not again for others. The result may be null and each caller must test it.
LevelManager* TruckRouteEvents::Manager(const char* what) {
    LevelManager* m = LevelManager::instance.get();
    if (!m)
        Log::WarningOnce(std::string(kTypeName) + ".manager",
                         std::string(kTypeName) + ": no level manager for " + what);
    return m;
}

// ============================================================================================ contacts

void TruckRouteEvents::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    // A gate or mid point switched off by an earlier collider pair of this step is behind us already.
    const bool live = o.activeInHierarchy();
    if (o.CompareTag("CheckPoint") && live) CheckPoint(o);
    if (o.CompareTag("star")) Star(o);
    if (o.CompareTag("Sea")) GameOver();
    if (o.CompareTag("MidPoint") && live) MidPoint(o);
    if (o.CompareTag("Traffic")) GameOver();
    // Counts colliders, not visits: three truck colliders entering make 3, and OnTriggerExit takes
    // them off one by one.
    if (o.CompareTag("EndPoint")) ++insideEndPoint_;
}

void TruckRouteEvents::OnTriggerStay(Collider& other) {
    GameObject& o = other.gameObject();
    // The bay is switched off when the gauge fills, so further reports from the same step stop
    // here and cannot finish the level twice.
    if (!o.CompareTag("EndPoint") || !o.activeInHierarchy()) return;
    // One fill per physics step, however many of our colliders are inside.
    const double step = runtime().time().fixedTime;
    // Exact comparison works because every report within a step reads the same stored time.
    if (step == lastParkingStep_) return;
    lastParkingStep_ = step;
    LevelManager* m = Manager("parking");
    if (!m) return;
    UiImage* gauge = m->parkingimage.get();
    if (!gauge) return;
    if (!gauge->gameObject().activeSelf()) gauge->gameObject().SetActive(true);
    // At 0.3 per second an empty gauge takes about 3.3 seconds to fill.
    gauge->SetFillAmount(std::min(1.0f, gauge->fillAmount() + kParkingRate * Time::DeltaTime()));
    if (gauge->fillAmount() >= 1.0f) {
        // The bay goes off before the completion starts, and the gauge is hidden and emptied.
        o.SetActive(false);
        gauge->gameObject().SetActive(false);
        gauge->SetFillAmount(0.0f);
        // A truck with an end-point check finishes through it (the bay view, then the completion); the
        // gauge's own short wait is for vehicles without one.
        EndPointCheck* check = GetComponent<EndPointCheck>();
        if (check)
            check->Park();
        else
            StartRoutine(waitforlevelComplete());
    }
}

void TruckRouteEvents::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("EndPoint")) return;
    // Clamped at zero so that an exit without a counted entry cannot make the count negative and
    // upset the next visit.
    insideEndPoint_ = std::max(0, insideEndPoint_ - 1);
    // Going from 3 colliders to 1 keeps the fill; when the last one leaves, the progress is lost
    // and parking starts from empty.
    if (insideEndPoint_ == 0) ResetParking();
}

void TruckRouteEvents::OnCollisionEnter(const Collision& collision) {
    // The contact may carry no object, so the pointer is tested before the tag.
    if (collision.gameObject && collision.gameObject->CompareTag("Hill")) GameOver();
}

void TruckRouteEvents::ResetParking() {
    // Reads the instance directly, without the warning, since with no manager there is no gauge to
    // reset.
    LevelManager* m = LevelManager::instance.get();
    UiImage* gauge = m ? m->parkingimage.get() : nullptr;
    if (!gauge) return;
    gauge->gameObject().SetActive(false);
    gauge->SetFillAmount(0.0f);
}

// ============================================================================================ route events

void TruckRouteEvents::CheckPoint(GameObject& gate) {
    gate.SetActive(false);
    LevelManager* m = Manager("checkpoints");
    GameObject* vehicle = m ? m->Loader.get() : nullptr;
    // Moves the manager's vehicle to the marker's position. The step is skipped when either is
    // absent, but the checkpoint still counts.
    if (vehicle && myposition) vehicle->transform().SetPosition(myposition->transform().position());
    ++count;
    Log::Info("Checkpoint" + std::to_string(count));
    if (!m) return;
    const int total = static_cast<int>(m->checkpoints.size());
    // The count already includes this gate, so it is also the index of the next one. With three
    // checkpoints, the first gate switches on index 1, the second index 2, and the third makes
    // count 3 and shows the finish.
    if (count == total) {
        SetActive(m->finishoint, true);
    } else if (count < total) {
        SetActive(m->checkpoints[static_cast<size_t>(count)], true);
    }
}

void TruckRouteEvents::Star(GameObject& star) {
    if (AudioSource* s = sound.get()) s->Play();
    // Physics takes the star over, and its new tag keeps it from counting twice.
    if (auto* body = star.GetComponent<Rigidbody>()) body->isKinematic = false;
    star.tag = "Untagged";
    SetActive(tri, true);
    if (LevelManager* m = Manager("stars")) m->pointget += kStarPoints;
    StartRoutine(off());
}

void TruckRouteEvents::GameOver() {
    LevelManager* m = Manager("the crash");
    // The outcome is claimed before anything is stored or shown, so a refused crash leaves no
    // trace. Without a manager the crash still goes ahead, minus the sound and the panel.
    if (m && !m->DecideOutcome("Crash")) return;  // the run already ended another way
    if (m) m->SetBGSoundOff();
    Log::Info("GameOver");
    // Stored before the results object is switched on, so anything that runs on its activation
    // already finds the crash values.
    PlayerPrefs::SetInt("Earning", 0);
    PlayerPrefs::SetInt("Time", 0);
    PlayerPrefs::SetString("GameOver", "Crash");
    SetActive(FinalScript, true);
    if (m) SetActive(m->GameOverPanel, true);
    // Looked up after FinalScript is switched on, so an instance set during that activation is
    // found.
    if (ResultsScreen* results = ResultsScreen::instance.get()) {
        SetActive(results->crash, true);
    } else {
        Log::Warning(std::string(kTypeName) + ": the results screen is not up; cannot show its crash panel");
    }
}

void TruckRouteEvents::MidPoint(GameObject& mid) {
    mid.SetActive(false);
    LevelManager* m = Manager("the crane");
    if (m) {
        // Control is taken at the trigger itself, one second before the view changes, so the truck
        // cannot drive on during the fade wait.
        SetVehicleControl(m->Loader.get(), false);
        m->modcheck = false;
    }
    // Set before the routine starts; CraneAnimation clears it at its very end.
    loading_ = true;
    StartRoutine(FadeOnoff());
}

// ============================================================================================ routines

Routine TruckRouteEvents::off() {
    co_await wait(kStarFeedback);
    SetActive(tri, false);
}

Routine TruckRouteEvents::FadeOnoff() {
    co_await wait(kFadeWait);
    // Fetched after the wait, because the manager or the rig may have gone in that second.
    LevelManager* m = LevelManager::instance.get();
    CraneRig* crane = CraneRig::instance.get();
    if (m) SetActive(m->controls, false);
    if (crane) SetActive(crane->Fade1, true);
    SetActive(myposition, false);
    SetActive(midpoint, false);
    SetActive(SideCamre, true);
    if (m) SetActive(m->OutSideCamera, false);
    // The fade object was switched on above, before its animator is started.
    if (crane) SetPartAnimator(crane->Fade1, true, *this, "Fade1");
    StartRoutine(CraneAnimation());
}

// Plays the eight steps, marked a to h, one every 3 seconds. Counted from its start, the cargo
// changes over on the crane at 6 seconds, the outside camera returns at 21 and control at 24.
// Without a rig the waits still run, so the timing stays the same.
Routine TruckRouteEvents::CraneAnimation() {
    CraneRig* crane = CraneRig::instance.get();
    if (!crane) Log::Warning(std::string(kTypeName) + ": the scene has no crane rig; loading without it");
    // Each step looks the rig up again: a rig removed meanwhile is simply skipped.
    auto rig = [] { return CraneRig::instance.get(); };

    co_await wait(kCraneStepWait);
    if (CraneRig* c = rig()) {  // a
        SetActive(c->Fade1, false);
        SetPartAnimator(c->CraneChain, true, *this, "CraneChain");
        SetPartAnimator(c->CraneMove, true, *this, "CraneMove");
    }
    co_await wait(kCraneStepWait);
    if (CraneRig* c = rig()) {  // b
        // One luggage object replaces the other within the same step, so the cargo is not seen
        // twice or missing for a frame.
        SetActive(c->LuggageOff, false);
        SetActive(c->LuggageOn, true);
        SetPartAnimator(c->CraneChain, false, *this, "CraneChain");
        SetPartAnimator(c->CraneMainLoader, true, *this, "CraneMainLoader");
    }
    co_await wait(kCraneStepWait);
    if (CraneRig* c = rig()) {  // c
        SetPartAnimator(c->CraneRotate, true, *this, "CraneRotate");
        SetPartAnimator(c->CraneMainLoader, true, *this, "CraneMainLoader");
        SetPartAnimator(c->CraneHuk, true, *this, "CraneHuk");
    }
    co_await wait(kCraneStepWait);
    if (CraneRig* c = rig()) SetPartAnimator(c->CraneLowerLoader, true, *this, "CraneLowerLoader");  // d
    co_await wait(kCraneStepWait);
    if (CraneRig* c = rig()) {  // e
        SetPartAnimator(c->RoopBox1, true, *this, "RoopBox1");
        SetPartAnimator(c->RoopBox2, true, *this, "RoopBox2");
    }
    co_await wait(kCraneStepWait);
    if (CraneRig* c = rig()) {  // f
        SetActive(c->Fade2, true);
        SetPartAnimator(c->Fade2, true, *this, "Fade2");
    }
    co_await wait(kCraneStepWait);
    // Looked up again rather than kept across the waits, as the manager may have been removed
    // meanwhile.
    LevelManager* m = LevelManager::instance.get();
    SetActive(SideCamre, false);  // g
    if (m) SetActive(m->OutSideCamera, true);
    if (CraneRig* c = rig()) {
        SetActive(c->itemOfOn, false);
        SetActive(c->Fade2, false);
    }
    // Outside the rig check, so the truck receives its cargo even in a scene without a crane.
    SetActive(vehicleLuggage, true);
    if (CraneRig* c = rig()) SetPartAnimator(c->CraneRotationReverse, true, *this, "CraneRotationReverse");
    co_await wait(kCraneStepWait);
    m = LevelManager::instance.get();  // h: control goes back to the player
    if (m) {
        m->modcheck = true;
        SetVehicleControl(m->Loader.get(), true);
        SetActive(m->controls, true);
    }
    // Cleared whether or not the manager remains, so loading() does not stay true after the
    // sequence.
    loading_ = false;
}

Routine TruckRouteEvents::waitforlevelComplete() {
    co_await wait(kCompleteDelay);
    LevelManager* m = Manager("the completion");
    if (!m) co_return;
    // Must come before the outcome is read, since the test below relies on what the manager
    // settled on.
    m->LevelComplete();
    // A run that ended in a crash meanwhile keeps its crash panel and its running clock.
    if (m->outcome() == "LevelComplete") Time::SetTimeScale(0.0f);
}

}  // namespace hh
