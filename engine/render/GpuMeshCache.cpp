/*
 * Turns meshes into GL buffers and shares them by content. Get first looks the mesh up by address
 * and version; when the version is new it packs and hashes the data, then either joins a live copy
 * with the same hash or uploads one. The sources hold the copies alive, while the hash table only
 * points at them weakly, so a copy goes when its last source lets go. ClosedSurface is worked out
 * once per upload and stored with the copy.
 */
#include "engine/render/GpuMeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace hh {

namespace {

struct Vertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
};
// Hash reads vertices as raw bytes, so padding with undefined content would make equal meshes hash
// differently; 12 + 12 + 4 bytes leaves none.
static_assert(sizeof(Vertex) == 28);

// Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and 1
// becomes 255 without overflowing.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

// FNV-1a over the bytes the GPU will see.
uint64_t Hash(const std::vector<Vertex>& verts, const std::vector<uint32_t>& tris) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // The counts go in first so that the border between vertex bytes and index bytes is part of
    // the hash.
    size_t counts[2] = {verts.size(), tris.size()};
    mix(counts, sizeof(counts));
    mix(verts.data(), verts.size() * sizeof(Vertex));
    mix(tris.data(), tris.size() * sizeof(uint32_t));
    return h;
}

std::vector<Vertex> Pack(const Mesh& mesh) {
    std::vector<Vertex> data(mesh.vertices.size());
    // An array whose length differs from the vertices is ignored as a whole; its vertices then get
    // an up normal or white.
    const bool hasNormals = mesh.normals.size() == mesh.vertices.size();
    const bool hasColors = mesh.colors.size() == mesh.vertices.size();
    for (size_t i = 0; i < data.size(); ++i) {
        Vertex& v = data[i];
        const Vec3& p = mesh.vertices[i];
        Vec3 n = hasNormals ? mesh.normals[i] : Vec3::Up();
        Color c = hasColors ? mesh.colors[i] : Color::White();
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
        v.color[0] = Byte(c.r), v.color[1] = Byte(c.g), v.color[2] = Byte(c.b), v.color[3] = Byte(c.a);
    }
    return data;
}

}  // namespace

bool ClosedSurface(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& triangles) {
    if (vertices.empty() || triangles.empty() || triangles.size() % 3 != 0) return false;
    // Corners meet when they round to the same point of a fine grid: a seam or a pole worked out along
    // another path lands a rounding error away.
    float reach = 0.0f;
    for (const Vec3& v : vertices) reach = std::max({reach, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    if (!std::isfinite(reach)) return false;
    // The cell is a hundred-thousandth of the largest coordinate, so the tolerance follows the
    // mesh's size: a reach of 10 gives cells of 0.0001. The lower bound keeps the divisions below
    // from dividing by zero when all points sit at the origin.
    const float grid = std::max(reach, 1e-3f) * 1e-5f;
    struct Corner {
        int64_t x, y, z;
        bool operator==(const Corner&) const = default;
    };
    struct CornerHash {
        size_t operator()(const Corner& c) const {
            return static_cast<size_t>(c.x * 73856093) ^ static_cast<size_t>(c.y * 19349663) ^
                   static_cast<size_t>(c.z * 83492791);
        }
    };
    std::unordered_map<Corner, uint32_t, CornerHash> ids;
    ids.reserve(vertices.size());
    std::vector<uint32_t> corner(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3& v = vertices[i];
        const Corner c{std::llround(v.x / grid), std::llround(v.y / grid), std::llround(v.z / grid)};
        // A place seen for the first time gets the next free number; a later vertex in the same
        // cell gets the number already stored there.
        corner[i] = ids.try_emplace(c, static_cast<uint32_t>(ids.size())).first->second;
    }
    // Each directed edge counts +1 one way and -1 the other: a closed surface sums to zero on every edge.
    std::unordered_map<uint64_t, int> edges;
    edges.reserve(triangles.size());
    for (size_t t = 0; t < triangles.size(); t += 3)
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t ia = triangles[t + k], ib = triangles[t + (k + 1) % 3];
            if (ia >= corner.size() || ib >= corner.size()) return false;
            const uint64_t a = corner[ia], b = corner[ib];
            if (a == b) continue;  // a degenerate corner adds no edge
            // The smaller id fills the high 32 bits, so both directions share one key. A triangle
            // running 2 to 5 adds 1 and its neighbour running 5 to 2 takes it away, leaving 0; a
            // border edge stays at 1 or -1.
            edges[std::min(a, b) << 32 | std::max(a, b)] += a < b ? 1 : -1;
        }
    for (const auto& [edge, balance] : edges)
        if (balance != 0) return false;
    return true;
}

GpuMesh::~GpuMesh() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
}

// The cache owns the returned copy. The pointer can die at a later Get for a mesh whose version
// has changed, or at a Collect after the mesh is gone, so it should not be kept across those
// calls.
const GpuMesh* GpuMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    auto it = sources_.find(mesh.get());
    if (it != sources_.end() && it->second.mesh.lock() != mesh) {
        sources_.erase(it);  // a new mesh at the address of a freed one
        it = sources_.end();
    }
    if (it == sources_.end()) {
        Source s;
        s.mesh = mesh;
        s.version = mesh->version + 1;  // forces the first look-up
        it = sources_.emplace(mesh.get(), std::move(s)).first;
    }
    Source& src = it->second;
    if (src.version == mesh->version) return src.gpu.get();
    // Recorded before the checks below, so an invalid or empty mesh is remembered with a null copy
    // and the next Get returns early instead of examining it again.
    src.version = mesh->version;
    src.gpu.reset();
    if (!mesh->Valid()) {
        Log::WarningOnce("mesh-invalid:" + std::to_string(reinterpret_cast<uintptr_t>(mesh.get())),
                         "mesh \"" + mesh->name + "\" has indices outside its " +
                             std::to_string(mesh->vertices.size()) +
                             " vertices or arrays of the wrong length; not drawn");
        return nullptr;
    }
    if (mesh->triangles.empty()) return nullptr;
    std::vector<Vertex> packed = Pack(*mesh);
    uint64_t hash = Hash(packed, mesh->triangles);
    // The lock yields null when the last mesh using that copy has let go, and a new upload
    // follows.
    if (auto shared = buffers_.find(hash); shared != buffers_.end()) src.gpu = shared->second.lock();
    // A matching hash alone is not enough to share: the vertex and index counts must agree too, or
    // a new copy is made and takes over the table entry.
    if (!src.gpu || src.gpu->vertexCount != packed.size() ||
        src.gpu->indexCount != static_cast<GLsizei>(mesh->triangles.size())) {
        auto gpu = std::make_shared<GpuMesh>();
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vbo);
        glGenBuffers(1, &gpu->ibo);
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(Vertex)), packed.data(),
                     GL_STATIC_DRAW);
        // The vertex array records this binding, so it must happen while the array is bound, and
        // the array must be unbound before other code binds an index buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
        // With 65536 vertices the highest index is 65535, which still fits 16 bits.
        if (packed.size() <= 0x10000) {
            const std::vector<uint16_t> narrow(mesh->triangles.begin(), mesh->triangles.end());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(uint16_t)),
                         narrow.data(), GL_STATIC_DRAW);
            gpu->indexType = GL_UNSIGNED_SHORT;
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(uint32_t)),
                         mesh->triangles.data(), GL_STATIC_DRAW);
        }
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        // GL_TRUE maps the bytes 0..255 to 0..1 for the shader.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glBindVertexArray(0);
        gpu->indexCount = static_cast<GLsizei>(mesh->triangles.size());
        gpu->vertexCount = packed.size();
        gpu->contentHash = hash;
        gpu->closed = ClosedSurface(mesh->vertices, mesh->triangles);
        buffers_[hash] = gpu;
        src.gpu = std::move(gpu);
        ++uploads_;
    }
    return src.gpu.get();
}

// Checks the address, the version and that the entry still refers to this very mesh, since a new
// mesh may sit where a freed one was.
bool GpuMeshCache::Current(const Mesh& mesh) const {
    auto it = sources_.find(&mesh);
    return it != sources_.end() && it->second.version == mesh.version &&
           it->second.mesh.lock().get() == &mesh;
}

void GpuMeshCache::Collect() {
    // Sources go first: dropping one may release the last owner of a copy, and only then does the
    // second pass find its entry expired. The copies delete their GL objects here.
    std::erase_if(sources_, [](const auto& kv) { return kv.second.mesh.expired(); });
    std::erase_if(buffers_, [](const auto& kv) { return kv.second.expired(); });
}

}  // namespace hh
