#include "game/vehicle/PlayerChaseCamera.h"

#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "game/level/LevelManager.h"

namespace hh {

void PlayerChaseCamera::Awake() {
    insatnce = this;
}

void PlayerChaseCamera::Start() {
    LevelManager* manager = LevelManager::instance.get();
    if (!manager) return;  // outside a level the scene's target stays
    // The manager settles its vehicle index in Awake (falling back to vehicle 0), so start order doesn't
    // matter.
    const int index = manager->activeCarNo;
    if (index < 0 || index >= static_cast<int>(manager->CarsList.size())) return;
    if (GameObject* car = manager->CarsList[static_cast<size_t>(index)].get()) target = car;
}

void PlayerChaseCamera::Update() {
    Follow(Time::DeltaTime());
}

void PlayerChaseCamera::ResetCar1() {
    GameObject* t = target.get();
    if (!t) return;
    transform().SetPosition(t->transform().position());
    transform().SetPosition(transform().position() + Vec3::Up() * 3.0f);
}

void PlayerChaseCamera::describe(Describer<PlayerChaseCamera>& d) {
    d.base<ChaseCamera>();
    d.operation("ResetCar1", &PlayerChaseCamera::ResetCar1);
}

}  // namespace hh
