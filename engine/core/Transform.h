#pragma once
// Position, rotation and scale of an object relative to its parent, and the hierarchy itself.
// World values are derived from the parent chain when asked for, and kept. The local values are written
// only through the setters, which count every write that changes them (bit for bit); a query walks up the
// chain comparing each level's count and parent with those its kept world values were made from, and only
// recomputes where something changed. Nothing else writes the local values, so nothing can go stale.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hh {

class GameObject;

enum class Space { Self, World };

// While one is alive, a transform whose world values were checked once is not checked again: for loops that
// read many transforms and write none (the physics world's sync before a step), so that a parent shared by
// many children is compared once per loop instead of once per child. Writing a transform while one is alive
// is a mistake. Passes nest.
class TransformReadPass {
  public:
    TransformReadPass();
    ~TransformReadPass();
    TransformReadPass(const TransformReadPass&) = delete;
    TransformReadPass& operator=(const TransformReadPass&) = delete;

  private:
    uint64_t outer_;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) { WriteLocal(localPosition_, p); }
    void SetLocalRotation(Quat q) { WriteLocal(localRotation_, q); }
    void SetLocalScale(Vec3 s) { WriteLocal(localScale_, s); }

    Vec3 position() const { return parent_ ? World().position : localPosition_; }
    void SetPosition(Vec3 world);
    Quat rotation() const { return parent_ ? World().rotation : localRotation_; }
    void SetRotation(Quat world);
    void SetPositionAndRotation(Vec3 world, Quat rot);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
    Vec3 lossyScale() const { return parent_ ? World().lossyScale : localScale_; }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Directions ignore scale: rotation only.
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Quat::Inverse(rotation()) * world; }
    Vec3 TransformVector(Vec3 local) const { return localToWorldMatrix().MultiplyVector(local); }

    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    // Rotate with the rotation made beforehand (a fixed turn applied every frame).
    void RotateBy(Quat rotation, Space space = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    // Forward axis toward the point, world up (or the given up) as up.
    void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::Up());
    void LookAt(const Transform& target, Vec3 worldUp = Vec3::Up()) { LookAt(target.position(), worldUp); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local values are.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // nullptr (and a logged line) when the index is out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view childPath) const;
    Transform* root();
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;

    // A number that changes whenever the world pose or scale may have changed (this transform's local values
    // or any parent's, or its parent itself): a caller that keeps the number from its last look knows the
    // world values are unchanged while it still matches. Never 0.
    uint64_t worldVersion() const { return World().version; }

  private:
    // Bit for bit: a NaN written again is no change, a zero that changes sign is one (it only makes the
    // world values again).
    template <class T>
    void WriteLocal(T& field, const T& value) {
        static_assert(sizeof(T) % sizeof(float) == 0, "floats only, no padding");
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        ++localWrites_;
    }

    // World values and what they were made from.
    struct WorldCache {
        uint64_t localWrites = 0;  // never the count of a live transform: made on the first query
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        uint64_t version = 0;        // 0: never made
        uint64_t checkedInPass = 0;  // the read pass in which it was last found up to date
        bool matrixMade = false;     // the matrix is made when first asked for
        Mat4 matrix;
        Vec3 position;
        Quat rotation;
        Vec3 lossyScale;
    };
    // Answered here without a call for a root not written since its last query, for any transform already
    // checked in the read pass alive now, and for one not written whose parent was checked in it unchanged
    // (the common cases in the physics sync); otherwise brought up to date along the chain.
    const WorldCache& World() const {
        WorldCache& w = world_;
        if (w.localWrites == localWrites_ && w.parent == parent_ &&
            (!parent_ || (readPass_ != 0 && parent_->world_.checkedInPass == readPass_ &&
                          parent_->world_.version == w.parentVersion))) {
            w.checkedInPass = readPass_;
            return w;
        }
        if (readPass_ != 0 && w.checkedInPass == readPass_) return w;
        return RefreshWorld();
    }
    const WorldCache& RefreshWorld() const;
    // The matrix of a transform whose cache (and its parents') World() has just brought up to date.
    const Mat4& MatrixOfCurrent() const;

    friend class GameObject;
    friend class Scene;
    friend class Runtime;
    friend class TransformReadPass;
    // The read pass alive now, 0 when none is.
    static inline uint64_t readPass_ = 0;
    GameObject* owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    uint64_t localWrites_ = 1;  // changes of the three local values above
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable WorldCache world_;
};

}  // namespace hh
