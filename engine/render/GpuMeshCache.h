#pragma once
// GPU copies of meshes. Every object owns its own Mesh, but most are built from the same few shapes, so
// copies are shared by content: objects whose meshes hold the same data draw from one vertex buffer, which
// lets the renderer draw them together as instances. A mesh is uploaded again whenever its version changes
// (a dent gives it content of its own). Needs a current GL context.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Mesh.h"

namespace hh {

class GpuMesh {
  public:
    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    // GL_UNSIGNED_SHORT when every vertex can be named in 16 bits (half the index memory), else
    // GL_UNSIGNED_INT.
    GLenum indexType = GL_UNSIGNED_INT;
    size_t vertexCount = 0;
    uint64_t contentHash = 0;
    // Every edge is shared by a triangle on each side with the other winding: the surface encloses a volume,
    // so seen from any side the faces turned away lie behind faces turned toward the eye.
    bool closed = false;
};

// Whether the triangles form closed surfaces: corners at the same place count as one (meshes with hard
// edges give each face its own vertices), and every edge from corner a to b is matched by one from b to a.
bool ClosedSurface(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& triangles);

class GpuMeshCache {
  public:
    // The GPU copy, current with the mesh; nullptr for a mesh with nothing to draw or with indices outside
    // its vertices (which logs one line per mesh).
    const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
    // Whether Get would answer from what it holds, without reading the mesh's arrays: a copy of the mesh's
    // present version, or the knowledge that this version draws nothing.
    bool Current(const Mesh& mesh) const;
    // Forgets meshes that no longer exist and frees copies nobody uses.
    void Collect();
    size_t meshCount() const { return sources_.size(); }
    size_t bufferCount() const { return buffers_.size(); }
    uint64_t uploads() const { return uploads_; }

  private:
    struct Source {
        std::weak_ptr<const Mesh> mesh;
        uint64_t version = 0;
        std::shared_ptr<GpuMesh> gpu;
    };
    std::shared_ptr<GpuMesh> Upload(const Mesh& mesh, uint64_t hash);

    std::unordered_map<const Mesh*, Source> sources_;
    std::unordered_map<uint64_t, std::weak_ptr<GpuMesh>> buffers_;  // by content hash
    uint64_t uploads_ = 0;
};

}  // namespace hh
