#pragma once
// Scene queries for game code, against the current runtime's physics world. Ray casts see the poses of the
// last physics step (plus objects added since); trigger volumes are skipped unless asked for, and a ray that
// starts inside a shape does not hit that shape.
#include <limits>
#include <vector>

#include "engine/math/Vec3.h"

namespace hh {

class Collider;
class GameObject;
class RayProbe;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;

    GameObject* gameObject() const;
    // The rigid body's Transform when the collider rides on one, else the collider's own.
    Transform* transform() const;
};

enum class QueryTriggerInteraction { Ignore, Collide };

class Physics {
  public:
    // Layer 2 ("Ignore Raycast") is left out of the default mask.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit along `direction` (need not be unit) within maxDistance.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // The same answer as Raycast with the default layers and triggers ignored, for a ray cast every frame
    // from a slowly moving place: the probe lets most casts on an open road skip Bullet (see RayProbe.h).
    static bool Raycast(RayProbe& probe, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance);
    // Every collider the ray passes through, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        Vec3 origin, Vec3 direction, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Collisions between two layers (triggers included) on or off.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static Vec3 gravity();
    static void SetGravity(Vec3 g);
    // Brings collider and kinematic poses up to date with their Transforms now instead of at the next step.
    static void SyncTransforms();
};

}  // namespace hh
