/*
 * Plays the timed start-up of the menu crane as one coroutine, which OnEnable and the
 * CraneMoverment operation both launch. Its steps set fixed states instead of toggling, so a
 * further run asks for the same states again. Each step hands over the part's field name along
 * with the reference.
 */
#include "game/menus/MenuCraneSequence.h"

#include "engine/data/Describer.h"
#include "game/menus/CraneParts.h"

namespace hh {

void MenuCraneSequence::OnEnable() {
    StartRoutine(MainMenuCrane());
}

void MenuCraneSequence::CraneMoverment() {
    StartRoutine(MainMenuCrane());
}

// The waits add up, counted from the start: cargo swap at 2 s, lowerLoader at 4, Huk and
// CraneRotate90 at 7, MainLoader at 10, the boxes at 13, Rotate0 at 16. Lengthening one wait
// delays the steps after it.
Routine MenuCraneSequence::MainMenuCrane() {
    co_await wait(2.0f);
    // No wait separates these two calls, so the cargo swap happens in one step.
    SetPartActive(NewLuggage, false, *this, "NewLuggage");
    SetPartActive(vehicleLuggae, true, *this, "vehicleLuggae");
    co_await wait(2.0f);
    SetPartAnimator(lowerLoader, true, *this, "lowerLoader");
    co_await wait(3.0f);
    SetPartAnimator(Huk, true, *this, "Huk");
    SetPartAnimator(CraneRotate90, true, *this, "CraneRotate90");
    co_await wait(3.0f);
    SetPartAnimator(MainLoader, true, *this, "MainLoader");
    co_await wait(3.0f);
    SetPartAnimator(Box1, true, *this, "Box1");
    SetPartAnimator(Box2, true, *this, "Box2");
    co_await wait(3.0f);
    SetPartAnimator(Rotate0, true, *this, "Rotate0");
}

void MenuCraneSequence::describe(Describer<MenuCraneSequence>& d) {
    d.field("CraneRotate90", &MenuCraneSequence::CraneRotate90)
        .field("Rotate0", &MenuCraneSequence::Rotate0)
        .field("Huk", &MenuCraneSequence::Huk)
        .field("Box1", &MenuCraneSequence::Box1)
        .field("Box2", &MenuCraneSequence::Box2)
        .field("lowerLoader", &MenuCraneSequence::lowerLoader)
        .field("MainLoader", &MenuCraneSequence::MainLoader)
        .field("vehicleLuggae", &MenuCraneSequence::vehicleLuggae)
        .field("NewLuggage", &MenuCraneSequence::NewLuggage);
    d.operation("CraneMoverment", &MenuCraneSequence::CraneMoverment);
}

}  // namespace hh
