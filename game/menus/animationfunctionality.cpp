/*
 * Shows two spawn points in turn by way of two animator flags. Start launches a chain of timed
 * routines that set "abc" after one second and "abc2" five seconds later; Update polls the flags
 * and activates the matching object. Without an animator no routine starts and Update returns at
 * once.
 */
#include "game/menus/animationfunctionality.h"

#include "engine/core/Log.h"
#include "engine/data/Describer.h"

namespace hh {

void animationfunctionality::Start() {
    anim = GetComponent<Animator>();
    if (!anim) {
        Log::Warning("animationfunctionality on '" + gameObject().Path() +
                     "' has no animation controller; its spawn points stay hidden");
        return;
    }
    StartRoutine(wait());
}

Routine animationfunctionality::wait() {
    // The qualifier is needed: inside the class, plain wait names this member routine.
    co_await hh::wait(1.0f);
    if (Animator* a = anim.get()) a->SetBool("abc", true);
    StartRoutine(wait2());
}

Routine animationfunctionality::wait2() {
    co_await hh::wait(5.0f);
    if (Animator* a = anim.get()) a->SetBool("abc2", true);
}

void animationfunctionality::Update() {
    Animator* a = anim.get();
    if (!a) return;
    if (a->GetBool("abc")) {
        if (GameObject* s = spawnpoint.get()) s->SetActive(true);
    }
    if (a->GetBool("abc2")) {
        if (GameObject* s = spawnpoint1.get()) s->SetActive(true);
    }
}

void animationfunctionality::describe(Describer<animationfunctionality>& d) {
    d.field("anim", &animationfunctionality::anim)
        .field("spawnpoint", &animationfunctionality::spawnpoint)
        .field("spawnpoint1", &animationfunctionality::spawnpoint1);
}

}  // namespace hh
