#include "game/level/RouteMarkerCounter.h"

#include "engine/data/Describer.h"
#include "engine/physics/Collider.h"

namespace hh {

void RouteMarkerCounter::describe(Describer<RouteMarkerCounter>& d) {
    d.field("counter", &RouteMarkerCounter::counter)
        .field("chkarray", &RouteMarkerCounter::chkarray)
        .field("finish", &RouteMarkerCounter::finish);
}

void RouteMarkerCounter::OnTriggerEnter(Collider& other) {
    GameObject& marker = other.gameObject();
    // A marker another of the truck's colliders took in this step is gone already.
    if (!marker.CompareTag("checkpoint") || !marker.activeInHierarchy()) return;
    marker.SetActive(false);
    ++counter;
}

}  // namespace hh
