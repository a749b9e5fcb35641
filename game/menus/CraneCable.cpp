/*
 * Places, turns and stretches a cable between two objects, and leaves it untouched if either is
 * unset.
 */
#include "game/menus/CraneCable.h"

#include "engine/data/Describer.h"

namespace hh {

void CraneCable::LateUpdate() {
    GameObject* a = top.get();
    GameObject* b = bottom.get();
    if (!a || !b) return;
    const Vec3 from = a->transform().position();
    const Vec3 span = b->transform().position() - from;
    const float length = span.Magnitude();
    Transform& t = transform();
    t.SetPosition(from);
    // A span this short has no dependable direction, so the last rotation is kept.
    if (length > 1e-4f) t.SetRotation(Quat::FromToRotation(Vec3::Down(), span));
    const Transform* parent = t.parent();
    const float parentScale = parent ? parent->lossyScale().y : 1.0f;
    // Local scale is multiplied by the parent's, so that is divided out first: length 6 under a
    // parent scale of 2 gives 3. A zero parent scale skips the division.
    t.SetLocalScale({1.0f, parentScale != 0.0f ? length / parentScale : length, 1.0f});
}

void CraneCable::describe(Describer<CraneCable>& d) {
    d.field("top", &CraneCable::top).field("bottom", &CraneCable::bottom);
}

}  // namespace hh
