/*
 * Places objects in a parent tree: local position, rotation and scale are what is stored, and
 * world values are derived from them on demand. Setters of world values convert to the parent's
 * space first. RefreshWorld rebuilds a transform's cached world values when its own or its
 * parent's have changed, leaving the matrix to MatrixOfCurrent. SetParent keeps the links on both
 * sides, the owning scene and, if asked, the world pose in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace hh {

namespace {

// Versions are unique across every transform, so a child that sees a new parent (or a parent rebuilt at the
// address of a removed one) never mistakes its version for the one it kept.
std::atomic<uint64_t> nextWorldVersion{1};

uint64_t nextReadPass = 1;

}  // namespace

TransformReadPass::TransformReadPass() : outer_(Transform::readPass_) {
    // Only the outermost pass draws a new number; a nested one keeps the number in force, and its
    // destructor puts the same number back. The outermost restores 0, meaning no pass.
    if (Transform::readPass_ == 0) Transform::readPass_ = nextReadPass++;
}

TransformReadPass::~TransformReadPass() {
    Transform::readPass_ = outer_;
}

const Transform::WorldCache& Transform::RefreshWorld() const {
    WorldCache& w = world_;
    w.checkedInPass = readPass_;
    const WorldCache* up = parent_ ? &parent_->World() : nullptr;
    const uint64_t parentVersion = up ? up->version : 0;
    // A rebuilt parent takes a new version, so a change high in the chain reaches each descendant
    // as it is read: a child that kept parent version 7 rebuilds on seeing 9. Version 0 stands for
    // no parent, as real versions start at 1.
    if (w.localWrites == localWrites_ && w.parent == parent_ && w.parentVersion == parentVersion) return w;
    w.localWrites = localWrites_;
    w.parent = parent_;
    w.parentVersion = parentVersion;
    w.version = nextWorldVersion.fetch_add(1, std::memory_order_relaxed);
    w.matrixMade = false;
    if (up) {
        w.position = parent_->MatrixOfCurrent().MultiplyPoint(localPosition_);
        w.rotation = up->rotation * localRotation_;
        // Scales multiply axis by axis without regard to rotation, while the position above goes
        // through the parent's full matrix.
        w.lossyScale = Vec3::Scale(up->lossyScale, localScale_);
    } else {
        w.position = localPosition_;
        w.rotation = localRotation_;
        w.lossyScale = localScale_;
    }
    return w;
}

// Expects the world cache to be current and doesn't check it, so call World() first, as
// localToWorldMatrix does; otherwise an old matrix may come back.
const Mat4& Transform::MatrixOfCurrent() const {
    WorldCache& w = world_;
    if (!w.matrixMade) {
        const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        w.matrix = parent_ ? parent_->MatrixOfCurrent() * local : local;
        w.matrixMade = true;
    }
    return w.matrix;
}

Mat4 Transform::localToWorldMatrix() const {
    World();
    return MatrixOfCurrent();
}

void Transform::SetPosition(Vec3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    SetLocalRotation(parent_ ? (Quat::Inverse(parent_->rotation()) * world).Normalized()
                             : world.Normalized());
}

void Transform::SetPositionAndRotation(Vec3 world, Quat rot) {
    SetPosition(world);
    SetRotation(rot);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return localToWorldMatrix().MultiplyPoint(local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undo the chain step by step so non-uniform scale stays exact.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Quat::Inverse(localRotation_) * (p - localPosition_);
    // An axis scaled to 0 can't be undone and gives 0. Without parent or rotation, at local
    // position (1,0,0) and scale 2, world (5,0,0) becomes (4,0,0), then (2,0,0).
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

void Transform::Translate(Vec3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 e, Space space) {
    RotateBy(Quat::Euler(e), space);
}

void Transform::RotateBy(Quat q, Space space) {
    // The order of the product picks the axes: q on the right turns about the transform's own
    // axes, q on the left about the world's.
    if (space == Space::Self) {
        SetLocalRotation((localRotation_ * q).Normalized());
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 dir = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so parenting to oneself is refused as well, before
    // anything has changed. A loop would make the walks up the parents endless.
    for (Transform* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent: '" + owner_->name + "' cannot become a child of its own child");
            return;
        }
    }
    // Read before the links change, because these values depend on the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        // A child always lives in its parent's scene.
        Scene* target = parent_->owner_->scene_;
        if (owner_->scene_ != target) {
            std::vector<GameObject*> subtree{owner_};
            // Indexed because the list grows while it is walked. Descendants keep their own parent
            // links but each must change scene too; parents are listed before their children, so
            // they also join the new scene first.
            for (size_t i = 0; i < subtree.size(); ++i)
                for (Transform* c : subtree[i]->transform_.children_) subtree.push_back(&c->gameObject());
            for (GameObject* o : subtree) target->Adopt(o->scene_->Release(o));
        }
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        // World scale 6 under a parent scale of 2 gives local 3. Under a parent axis of 0 no local
        // value can restore it, so the world value is kept as the local one.
        auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : v; };
        SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    owner_->RefreshHierarchyActive();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("GetChild: '" + owner_->name + "' has no child " + std::to_string(index) + " (it has " +
                   std::to_string(childCount()) + ")");
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view childPath) const {
    const Transform* at = this;
    while (!childPath.empty()) {
        size_t slash = childPath.find('/');
        std::string_view part = childPath.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with the name wins and there is no going back: with two children "A",
        // "A/B" searches only the first. An empty path gives this transform, and a trailing slash
        // is ignored.
        for (Transform* c : at->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        childPath = slash == std::string_view::npos ? std::string_view{} : childPath.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    // Roots have no sibling list here, so each one reports 0.
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

}  // namespace hh
