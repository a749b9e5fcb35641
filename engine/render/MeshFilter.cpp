#include "engine/render/MeshFilter.h"

#include "engine/core/GameObject.h"
#include "engine/data/Describer.h"
#include "engine/render/Primitives.h"

namespace hh {

MeshFilter::MeshFilter(const MeshFilter& other)
    : Component(other),
      shape(other.shape),
      mesh(other.mesh ? std::make_shared<Mesh>(*other.mesh) : nullptr),
      builtShape_(other.builtShape_),
      shapeMesh_(other.mesh && other.mesh.get() == other.shapeMesh_ ? mesh.get() : nullptr) {}

Mesh& MeshFilter::GetMesh() {
    if (!mesh || (mesh.get() == shapeMesh_ && shape != builtShape_)) RebuildFromShape();
    return *mesh;
}

void MeshFilter::RebuildFromShape() {
    std::string where = attached() ? gameObject().Path() + "/MeshFilter" : std::string("MeshFilter");
    auto built = Primitives::Build(shape, where);
    if (mesh) {
        uint64_t version = mesh->version;
        *mesh = std::move(*built);
        mesh->version = version + 1;
    } else {
        mesh = std::move(built);
    }
    builtShape_ = shape;
    shapeMesh_ = mesh.get();
}

void MeshFilter::Awake() {
    // Objects made in code get their shape after AddComponent has woken them; GetMesh builds those later.
    if (!mesh && !shape.empty()) RebuildFromShape();
}

void MeshFilter::describe(Describer<MeshFilter>& d) {
    d.field("shape", &MeshFilter::shape);
}

}  // namespace hh
