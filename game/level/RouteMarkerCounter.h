#pragma once
// On the player's vehicle: counts the route markers ("checkpoint") it drives over; each one it passes goes.
// `chkarray` and `finish` are kept for the scenes that set them; nothing reads them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

class RouteMarkerCounter : public Component {
    HH_COMPONENT_AS(RouteMarkerCounter, "CheckPointCounter")
  public:
    int counter = 0;  // markers passed
    std::vector<Ref<GameObject>> chkarray;
    Ref<GameObject> finish;

    static void describe(Describer<RouteMarkerCounter>& d);

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hh
