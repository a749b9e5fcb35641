// One impact on a 20,000-vertex body: the dent itself (every vertex looked at, the moved ones pushed, the
// normals around the dent worked out again) and the frame after it, in which the physics world rebuilds the
// body's convex mesh collider from the dented mesh. Compared with the same frame without an impact, and with
// a rebuild that walks every vertex again instead of only the moved ones.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Primitives.h"
#include "game/world/BodyDenting.h"

namespace {

using namespace hh;

struct DentedCab {
    Runtime rt;
    GameObject* cab = nullptr;
    BodyDenting* dent = nullptr;
    MeshCollider* collider = nullptr;
    size_t vertices = 0;
    int next = 0;

    DentedCab() {
        Log::SetEcho(false);
        PhysicsWorld::Of(rt).SetGravity({});
        cab = rt.CreateObject("Cab");
        cab->AddComponent<Rigidbody>()->isKinematic = true;
        auto* filter = cab->AddComponent<MeshFilter>();
        filter->mesh = Primitives::Shell({2.3f, 1.8f, 2.0f}, 64, 0.12f);
        vertices = filter->mesh->vertices.size();
        collider = cab->AddComponent<MeshCollider>();
        collider->convex = true;
        dent = cab->AddComponent<BodyDenting>();
        dent->impactDirManipulator = 0.6f;
        dent->maxMoveDelta = 0.05f;  // small dents, so the body keeps its shape over many iterations
        rt.Frame(0.02f);
    }

    // Hits round the cab: the front face, a front corner, a side, the other front corner.
    void Hit() {
        static const Vec3 points[] = {
            {0, 0.2f, 1.0f}, {1.15f, 0.9f, 1.0f}, {1.15f, 0, 0}, {-1.15f, 0.9f, 1.0f}};
        dent->OnMeshForce(points[next++ % 4], 0.8f);
    }
};

void BM_ImpactWithColliderRebuild(benchmark::State& state) {
    DentedCab cab;
    for (auto _ : state) {
        cab.Hit();
        cab.rt.Frame(0.02f);  // one physics step: the collider is rebuilt from the dented mesh
    }
    state.counters["vertices"] = static_cast<double>(cab.vertices);
    state.counters["moved"] = cab.dent->lastMovedVertices();
}
BENCHMARK(BM_ImpactWithColliderRebuild)->Unit(benchmark::kMicrosecond);

void BM_ImpactWithWholeMeshRebuild(benchmark::State& state) {
    DentedCab cab;
    for (auto _ : state) {
        cab.Hit();
        cab.collider->RebuildFromMesh();  // forget what moved: every vertex is looked at again
        cab.rt.Frame(0.02f);
    }
    state.counters["vertices"] = static_cast<double>(cab.vertices);
}
BENCHMARK(BM_ImpactWithWholeMeshRebuild)->Unit(benchmark::kMicrosecond);

void BM_DentOnly(benchmark::State& state) {
    DentedCab cab;
    for (auto _ : state) cab.Hit();
    state.counters["vertices"] = static_cast<double>(cab.vertices);
}
BENCHMARK(BM_DentOnly)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutImpact(benchmark::State& state) {
    DentedCab cab;
    for (auto _ : state) cab.rt.Frame(0.02f);
}
BENCHMARK(BM_FrameWithoutImpact)->Unit(benchmark::kMicrosecond);

}  // namespace
