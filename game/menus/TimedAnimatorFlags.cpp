/*
 * Sets two animator flags on a timer and lets Update turn those flags into visible spawn points.
 * Start launches the first routine, which launches the second, so the delays add up and "abc2" is
 * set about 6 seconds after Start.
 */
#include "game/menus/TimedAnimatorFlags.h"

#include "engine/core/Log.h"
#include "engine/data/Describer.h"

namespace hh {

void TimedAnimatorFlags::Start() {
    anim = GetComponent<Animator>();
    if (!anim) {
        Log::Warning(std::string(kTypeName) + " on '" + gameObject().Path() +
                     "' has no animation controller; its spawn points stay hidden");
        return;
    }
    StartRoutine(wait());
}

Routine TimedAnimatorFlags::wait() {
    // The hh:: is needed: inside the class, plain wait names the member routine.
    co_await hh::wait(1.0f);
    if (Animator* a = anim.get()) a->SetBool("abc", true);
    StartRoutine(wait2());
}

Routine TimedAnimatorFlags::wait2() {
    co_await hh::wait(5.0f);
    if (Animator* a = anim.get()) a->SetBool("abc2", true);
}

void TimedAnimatorFlags::Update() {
    Animator* a = anim.get();
    if (!a) return;
    if (a->GetBool("abc")) {
        // Repeated every frame while the flag is up, so a spawn point hidden elsewhere comes back.
        if (GameObject* s = spawnpoint.get()) s->SetActive(true);
    }
    if (a->GetBool("abc2")) {
        if (GameObject* s = spawnpoint1.get()) s->SetActive(true);
    }
}

void TimedAnimatorFlags::describe(Describer<TimedAnimatorFlags>& d) {
    d.field("anim", &TimedAnimatorFlags::anim)
        .field("spawnpoint", &TimedAnimatorFlags::spawnpoint)
        .field("spawnpoint1", &TimedAnimatorFlags::spawnpoint1);
}

}  // namespace hh
