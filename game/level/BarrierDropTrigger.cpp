/*
 * Keeps one entry per vehicle with a count of its colliders inside, so a drop starts only when
 * that count leaves zero. Enter and exit must resolve a collider to the same key, which VehicleOf
 * provides. Entered then spawns the copy and leaves the removal to a routine of its own.
 */
#include "game/level/BarrierDropTrigger.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/TemplateCopies.h"

namespace hh {

namespace {

Component* VehicleOf(Collider& collider) {
    if (Rigidbody* body = collider.attachedRigidbody()) return body;
    return &collider;
}

}  // namespace

void BarrierDropTrigger::describe(Describer<BarrierDropTrigger>& d) {
    d.field("prefab", &BarrierDropTrigger::prefab).field("prefabname", &BarrierDropTrigger::prefabname);
}

void BarrierDropTrigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Component* vehicle = VehicleOf(other);
    auto it = std::find_if(inside_.begin(), inside_.end(),
                           [&](const Inside& i) { return i.vehicle.get() == vehicle; });
    if (it == inside_.end()) it = inside_.insert(inside_.end(), Inside{vehicle, 0});
    // With three colliders the count reads 0, 1, 2 on the way in, and only the 0 calls Entered.
    if (it->colliders++ == 0) Entered();
}

void BarrierDropTrigger::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Component* vehicle = VehicleOf(other);
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                                 [&](Inside& i) {
                                     if (i.vehicle.get() == vehicle) --i.colliders;
                                     // An entry whose vehicle reference has become null goes too,
                                     // since no later exit could match it.
                                     return !i.vehicle || i.colliders <= 0;
                                 }),
                  inside_.end());
}

void BarrierDropTrigger::Entered() {
    if (MeshRenderer* marker = GetComponent<MeshRenderer>()) marker->SetEnabled(false);
    TemplateCopies::SpawnFor(*this, prefab);
    StartRoutine(ClearLater());
}

Routine BarrierDropTrigger::ClearLater() {
    co_await wait(kClearAfter);
    TemplateCopies::RemoveFirstNamed(runtime(), prefabname + "(Clone)");
}

}  // namespace hh
