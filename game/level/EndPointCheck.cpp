#include "game/level/EndPointCheck.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/physics/Collider.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/CrashThroughResults.h"
#include "game/level/LevelManager.h"
#include "game/vehicle/TruckRouteEvents.h"

namespace hh {

namespace {

void SetActive(Transform* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

}  // namespace

void EndPointCheck::describe(Describer<EndPointCheck>& d) {
    d.operation("Park", &EndPointCheck::Park);
}

void EndPointCheck::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("EndPoint") && o.activeInHierarchy()) EnteredBay();
    if (o.CompareTag("GameOver")) CrashThroughResults::End(*this, "okie", CrashThroughResults::Load::AtOnce);
}

void EndPointCheck::EnteredBay() {
    LevelManager* manager = LevelManager::instance.get();
    if (!manager) {
        Log::WarningOnce(std::string(kTypeName) + ".manager",
                         std::string(kTypeName) + ": no level manager to check the points at the bay");
        return;
    }
    if (!manager->PointsRequirementMet()) {
        CrashThroughResults::End(*this, "nai score hoi", CrashThroughResults::Load::AtOnce);
        return;
    }
    // The gauge decides when the truck is parked; without one, it is parked now.
    TruckRouteEvents* route = GetComponent<TruckRouteEvents>();
    if (!route || !route->isActiveAndEnabled()) Park();
}

void EndPointCheck::Park() {
    if (parking_) return;
    LevelManager* manager = LevelManager::instance.get();
    if (!manager) {
        Log::WarningOnce(std::string(kTypeName) + ".manager",
                         std::string(kTypeName) + ": no level manager to complete the level");
        return;
    }
    parking_ = true;
    if (GameObject* vehicle = manager->Loader.get()) {
        if (auto* controller = vehicle->GetComponent<VehicleController>()) controller->brakeInput = 1.0f;
        Transform& t = vehicle->transform();
        if (t.childCount() >= 2) {
            SetActive(t.GetChild(0), false);
            SetActive(t.GetChild(1), true);
        } else {
            Log::Warning(std::string(kTypeName) + ": the vehicle '" + vehicle->Path() +
                         "' has fewer than two children; no view to hand over to");
        }
    }
    if (GameObject* controls = manager->controls.get()) controls->SetActive(false);
    StartRoutine(CompleteLater());
}

Routine EndPointCheck::CompleteLater() {
    co_await wait(kCompleteDelay);
    LevelManager* manager = LevelManager::instance.get();
    if (!manager) co_return;
    manager->LevelComplete();
    // The game stops behind the results; a run that ended another way meanwhile keeps its clock.
    if (manager->outcome() == "LevelComplete") Time::SetTimeScale(0.0f);
}

}  // namespace hh
