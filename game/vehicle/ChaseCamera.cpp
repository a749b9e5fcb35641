/*
 * Moves a chase camera one step behind its target. The camera's own transform holds the state:
 * each step reads yaw and height back from it, eases them and writes the new pose.
 */
#include "game/vehicle/ChaseCamera.h"

#include "engine/data/Describer.h"
#include "engine/math/Mathf.h"

namespace hh {

void ChaseCamera::Follow(float dt) {
    GameObject* t = target.get();
    if (!t) return;
    Transform& camera = transform();
    const Vec3 targetPosition = t->transform().position();
    const float wantedYaw = t->transform().eulerAngles().y;
    const float wantedHeight = targetPosition.y + height;

    // With rotationDamping 3 and a dt of 0.02 the yaw closes 6% of its gap in this step.
    const float yaw = Mathf::LerpAngle(camera.eulerAngles().y, wantedYaw, rotationDamping * dt);
    const float currentHeight = Mathf::Lerp(camera.position().y, wantedHeight, heightDamping * dt);

    Vec3 position = targetPosition - Quat::Euler(0.0f, yaw, 0.0f) * Vec3::Forward() * distance;
    // Replaces the target's height, which the offset along a level yaw carried over.
    position.y = currentHeight;
    camera.SetPosition(position);
    camera.LookAt(targetPosition + Vec3::Up() * lookHeight);
}

void ChaseCamera::describe(Describer<ChaseCamera>& d) {
    d.field("target", &ChaseCamera::target)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("heightDamping", &ChaseCamera::heightDamping)
        .field("rotationDamping", &ChaseCamera::rotationDamping)
        .field("lookHeight", &ChaseCamera::lookHeight);
}

}  // namespace hh
