/*
 * Plays the main menu's crane loading scene as one timed routine, started whenever the object is
 * enabled or through the CraneMoverment operation. The routine swaps the luggage objects, then
 * switches the part animators on one stage after another; it switches none of them off.
 */
#include "game/menus/CraneMainMenu.h"

#include "engine/data/Describer.h"
#include "game/menus/CraneParts.h"

namespace hh {

void CraneMainMenu::OnEnable() { StartRoutine(MainMenuCrane()); }

void CraneMainMenu::CraneMoverment() { StartRoutine(MainMenuCrane()); }

// The waits add up, so changing one shifts all later stages. Counted from the start, the luggage
// swap comes at 2 s, lowerLoader at 4, Huk and CraneRotate90 at 7, MainLoader at 10, both boxes at
// 13 and Rotate0 at 16.
Routine CraneMainMenu::MainMenuCrane() {
    co_await wait(2.0f);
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

void CraneMainMenu::describe(Describer<CraneMainMenu>& d) {
    d.field("CraneRotate90", &CraneMainMenu::CraneRotate90)
        .field("Rotate0", &CraneMainMenu::Rotate0)
        .field("Huk", &CraneMainMenu::Huk)
        .field("Box1", &CraneMainMenu::Box1)
        .field("Box2", &CraneMainMenu::Box2)
        .field("lowerLoader", &CraneMainMenu::lowerLoader)
        .field("MainLoader", &CraneMainMenu::MainLoader)
        .field("vehicleLuggae", &CraneMainMenu::vehicleLuggae)
        .field("NewLuggage", &CraneMainMenu::NewLuggage);
    d.operation("CraneMoverment", &CraneMainMenu::CraneMoverment);
}

}  // namespace hh
