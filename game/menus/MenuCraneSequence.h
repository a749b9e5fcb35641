#pragma once
// The crane working in the background of the main menu: each time the component is enabled it swaps the
// waiting cargo for the hooked one and then starts the crane's parts one after another, 16 s in all (game
// time, so it holds while the clock is stopped). Parts are switched on, never off.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class Describer;

class MenuCraneSequence : public Component {
    HH_COMPONENT_AS(MenuCraneSequence, "CraneMainMenu")
  public:
    Ref<GameObject> CraneRotate90;
    Ref<GameObject> Rotate0;
    Ref<GameObject> Huk;  // the bare hook block
    Ref<GameObject> Box1;
    Ref<GameObject> Box2;
    Ref<GameObject> lowerLoader;
    Ref<GameObject> MainLoader;
    Ref<GameObject> vehicleLuggae;  // the cargo shown on the vehicle
    Ref<GameObject> NewLuggage;     // the cargo shown before loading

    // Runs the sequence once more, from its first wait.
    void CraneMoverment();

    void OnEnable() override;

    static void describe(Describer<MenuCraneSequence>& d);

  private:
    Routine MainMenuCrane();
};

}  // namespace hh
