#pragma once
// A component that holds its object's mesh (the renderer's MeshFilter does). A mesh collider takes its
// triangles from the object's MeshSource, so physics shares the mesh without knowing who draws it; find one
// with GetComponent<MeshSource>().
#include <memory>

#include "engine/core/Mesh.h"

namespace hh {

class MeshSource {
  public:
    // The object's mesh, made ready first if it is built lazily; the same Mesh object that is drawn, so a
    // dent written into it reaches the collider too.
    virtual std::shared_ptr<Mesh> SharedMesh() = 0;

  protected:
    ~MeshSource() = default;
};

}  // namespace hh
