#pragma once
// Holds the renderable mesh of an object. Scene files describe the mesh as a list of procedural parts
// (`shape`); the mesh is built from them when the object wakes, or when first asked for, and again when
// `shape` is changed later (GetMesh notices). Each object owns its mesh: a copied object (Instantiate) gets
// its own copy, so denting one truck leaves its twins untouched.
//
// A mesh that is only drawn needs its arrays just once, for the GPU copy. Once that is made, the renderer
// drops the vertex and index arrays of a mesh built from `shape` when they can be built again exactly as
// they were and nothing else reads them: no other holder of the mesh (a mesh collider), nobody has asked
// GetMesh or SharedMesh for it (a dentable body), and no change since it was built. The Mesh object stays,
// with its bounds and version; GetMesh and SharedMesh build the arrays again, and from then on they stay.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshSource.h"
#include "engine/render/MeshPart.h"

namespace hh {

template <class T>
class Describer;

class MeshFilter : public Component, public MeshSource {
    HH_COMPONENT(MeshFilter)
  public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other);

    std::vector<MeshPart> shape;
    // May be set directly (code-built meshes, which `shape` then leaves alone); when empty it is built from
    // `shape`.
    std::shared_ptr<Mesh> mesh;

    // The mesh, built from `shape` if there is none yet or `shape` changed since it was built, with its
    // arrays. Never null.
    Mesh& GetMesh();
    // What the renderer reads each frame: the mesh as GetMesh gives it, except that dropped arrays stay
    // dropped (the bounds and version hold).
    Mesh& MeshToDraw();
    // Drops the arrays when the rules above allow it (call once the GPU copy of the current version is
    // made); true when they are gone.
    bool DropArrays();
    // Builds dropped arrays again as they were, keeping the version (so GPU copies stay current), for a
    // renderer that has no copy of the mesh yet.
    void RestoreArrays();
    // A mesh set or written in code since (through `mesh`) is its holder's again, arrays and all.
    bool arraysDropped() const {
        return dropped_ && mesh && mesh.get() == shapeMesh_ && mesh->version == builtVersion_;
    }
    // Rebuilds the mesh from `shape` in place (same Mesh object, so holders of it see the change); dents are
    // lost.
    void RebuildFromShape();
    // A cheaper stand-in for the mesh seen from far away, where its panels are smaller than a pixel: the same
    // shape with shells of panels a few times larger. Null when the shape has no fine panels, when the mesh
    // was set in code, or when it changed after it was built (a dent shows from any distance).
    const std::shared_ptr<Mesh>& DistantMesh();
    std::shared_ptr<Mesh> SharedMesh() override {
        GetMesh();
        return mesh;
    }

    void Awake() override;

    static void describe(Describer<MeshFilter>& d);

  private:
    std::vector<MeshPart> builtShape_;  // what the mesh was last built from
    const Mesh* shapeMesh_ = nullptr;   // the mesh built from `shape`; another one was set in code
    uint64_t builtVersion_ = 0;         // the mesh's version when it was built from `shape`
    std::shared_ptr<Mesh> distant_;     // never changed once built, so copies share it
    bool distantBuilt_ = false;
    bool builtCleanly_ = false;
    bool dropped_ = false;  // the mesh's arrays are gone until RestoreArrays
    bool asked_ = false;    // GetMesh was called: someone reads the arrays, so they stay
};

}  // namespace hh
