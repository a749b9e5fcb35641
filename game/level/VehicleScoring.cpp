/*
 * Turns the vehicle's contacts into points, pop-ups and the end of the level. Trigger and solid
 * contacts with balls both lead to Score, which shows the pop-up, retags the ball, adds to the
 * level manager's points and starts off() to hide the pop-ups later. The ball's tag is the state
 * that prevents double counting: the contact callbacks read it and Score changes it.
 */
#include "game/level/VehicleScoring.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/level/CrashThroughResults.h"
#include "game/level/LevelManager.h"

namespace hh {

namespace {

void Hide(const Ref<GameObject>& popUp) {
    if (GameObject* o = popUp.get()) o->SetActive(false);
}

}  // namespace

void VehicleScoring::describe(Describer<VehicleScoring>& d) {
    d.field("score", &VehicleScoring::score)
        .field("foot", &VehicleScoring::foot)
        .field("tri", &VehicleScoring::tri)
        .field("vlc", &VehicleScoring::vlc)
        .field("hitsound", &VehicleScoring::hitsound);
}

void VehicleScoring::Awake() {
    instance = this;
}

void VehicleScoring::Start() {
    // The level manager shows its own points counter here from its first frame on.
    if (LevelManager* m = LevelManager::instance.get())
        if (Text* t = m->scoreshow.get()) t->text = "/" + std::to_string(score);
}

void VehicleScoring::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Football")) {
        if (AudioSource* s = hitsound.get()) s->Play();
        if (Rigidbody* body = other.attachedRigidbody()) body->isKinematic = false;
        // Comes after the sound and the physics change because Score alters the tag that let this
        // ball in.
        Score(o);
    }
    if (o.CompareTag("GameOver"))
        CrashThroughResults::End(*this, "okie", CrashThroughResults::Load::InBackground);
    // A star keeps its tag, so a further contact only repeats the same assignment.
    if (o.CompareTag("star"))
        if (Rigidbody* body = other.attachedRigidbody()) body->isKinematic = false;
}

void VehicleScoring::OnCollisionEnter(const Collision& collision) {
    // The object is tested for null before its tag is read. After Score the tag no longer matches,
    // so later bumps of the same ball add nothing.
    if (collision.gameObject && collision.gameObject->CompareTag("Otherball")) Score(*collision.gameObject);
}

// Retagged first: the truck's other colliders report the same ball in the same step.
void VehicleScoring::Score(GameObject& ball) {
    if (GameObject* popUp = foot.get()) popUp->SetActive(true);
    ball.tag = "Untagged";
    // The pop-up and the retag happen with or without a manager; only the points need one.
    if (LevelManager* m = LevelManager::instance.get()) {
        m->pointget += kBallPoints;
    } else {
        Log::WarningOnce(std::string(kTypeName) + ".manager",
                         std::string(kTypeName) + ": no level manager to count the ball's points");
    }
    // Scores do not share a timer: each one starts its own off().
    StartRoutine(off());
}

Routine VehicleScoring::off() {
    // Hide accepts unset references, so a scene may leave out any of the three pop-ups.
    co_await wait(kPopUpSeconds);
    Hide(foot);
    Hide(tri);
    Hide(vlc);
}

}  // namespace hh
