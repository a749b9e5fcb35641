#include "engine/render/MeshFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

namespace hh {

MeshFilter::MeshFilter(const MeshFilter& other)
    : Component(other),
      shape(other.shape),
      mesh(other.mesh ? std::make_shared<Mesh>(*other.mesh) : nullptr),
      builtShape_(other.builtShape_),
      shapeMesh_(other.mesh && other.mesh.get() == other.shapeMesh_ ? mesh.get() : nullptr),
      builtVersion_(other.builtVersion_),
      distant_(other.distant_),
      distantBuilt_(other.distantBuilt_),
      builtCleanly_(other.builtCleanly_),
      dropped_(other.dropped_ && mesh.get() == shapeMesh_) {}

Mesh& MeshFilter::GetMesh() {
    MeshToDraw();
    RestoreArrays();
    asked_ = true;
    return *mesh;
}

Mesh& MeshFilter::MeshToDraw() {
    if (!mesh || (mesh.get() == shapeMesh_ && shape != builtShape_)) RebuildFromShape();
    return *mesh;
}

bool MeshFilter::DropArrays() {
    if (arraysDropped()) return true;
    // Only this filter may hold the mesh: a holder (a mesh collider) reads the arrays whenever it likes.
    if (asked_ || !builtCleanly_ || !mesh || mesh.get() != shapeMesh_ || mesh->version != builtVersion_ ||
        mesh.use_count() != 1 || shape != builtShape_)
        return false;
    // Assigning empty vectors frees the memory; clear() would keep it.
    mesh->vertices = {};
    mesh->normals = {};
    mesh->colors = {};
    mesh->triangles = {};
    dropped_ = true;
    return true;
}

void MeshFilter::RestoreArrays() {
    const bool dropped = arraysDropped();
    dropped_ = false;
    if (!dropped) return;
    // Built cleanly before, from the same parts, so this logs nothing and gives the same arrays.
    auto built = Primitives::Build(builtShape_);
    const uint64_t version = mesh->version;
    *mesh = std::move(*built);
    mesh->version = version;
}

void MeshFilter::RebuildFromShape() {
    std::string where = attached() ? gameObject().Path() + "/MeshFilter" : std::string("MeshFilter");
    const size_t linesBefore = Log::LineCount();
    auto built = Primitives::Build(shape, where);
    // A shape that needed mending gets no stand-in: building that would report the same faults again.
    builtCleanly_ = Log::CountWarnings(linesBefore) == 0;
    if (mesh) {
        uint64_t version = mesh->version;
        *mesh = std::move(*built);
        mesh->version = version + 1;
    } else {
        mesh = std::move(built);
    }
    builtShape_ = shape;
    shapeMesh_ = mesh.get();
    dropped_ = false;
    builtVersion_ = mesh->version;
    distant_.reset();
    distantBuilt_ = false;
}

const std::shared_ptr<Mesh>& MeshFilter::DistantMesh() {
    static const std::shared_ptr<Mesh> kNone;
    MeshToDraw();
    if (mesh.get() != shapeMesh_ || mesh->version != builtVersion_) return kNone;
    if (!distantBuilt_) {
        distantBuilt_ = true;
        // A quarter of the panels along the longest edge (about a sixteenth of the triangles), but never
        // fewer than two across an edge that had two: a face of one row of cells would lose its flat middle
        // to the rounding, and the body would shrink and shade as a rounder one.
        std::vector<MeshPart> coarse = builtShape_;
        bool fewer = false;
        for (MeshPart& part : coarse) {
            if (part.primitive != PrimitiveType::Shell) continue;
            const Vec3 s{std::fabs(part.size.x), std::fabs(part.size.y), std::fabs(part.size.z)};
            const float longest = std::max({s.x, s.y, s.z});
            if (!(longest > 0.0f) || !std::isfinite(longest)) continue;
            int cells = part.segments / 4;
            for (int k = 0; k < 3; ++k)
                if (s[k] > 0.0f && std::lround(part.segments * s[k] / longest) >= 2)
                    cells = std::max(cells, static_cast<int>(std::ceil(1.5f * longest / s[k])));
            if (cells * 4 > part.segments * 3) continue;  // not worth a mesh of its own
            part.segments = cells;
            fewer = true;
        }
        if (fewer && builtCleanly_) distant_ = Primitives::Build(coarse);
        if (distant_ && distant_->TriangleCount() == 0) distant_.reset();
    }
    return distant_;
}

void MeshFilter::Awake() {
    // Objects made in code get their shape after AddComponent has woken them; GetMesh builds those later.
    // A run that draws builds the mesh now, while the scene loads; a headless one leaves it to the first
    // GetMesh (a mesh collider, a dent), as most meshes are only ever drawn.
    if (!mesh && !shape.empty() && runtime().GetService<Renderer>()) RebuildFromShape();
}

void MeshFilter::describe(Describer<MeshFilter>& d) {
    d.field("shape", &MeshFilter::shape);
}

}  // namespace hh
