// Loading a generated 1,000-object scene (3 components each, references between objects) from a file:
// read, check and build it whole, and the background load's slices of the same scene.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentChecker.h"
#include "engine/data/ContentSceneSource.h"

namespace {

using namespace hh;

// Writes a generated scene and its build file into a temporary content folder, then times three
// uses of it: loading it in one call, loading it over many frames, and checking the folder. The
// three component types tell the registry their fields through describe(), and the registry goes
// to both the scene source and the checker. Shared() makes the folder and the registry on its
// first call, and each benchmark calls it before its timed loop, so writing the files is not
// measured.
class Spin : public Component {
    HH_COMPONENT(Spin)
  public:
    float speed = 0;
    Vec3 axis = Vec3::Up();
    Color tint;
    static void describe(Describer<Spin>& d) {
        d.field("speed", &Spin::speed).field("axis", &Spin::axis).field("tint", &Spin::tint);
    }
};

class Box : public Component {
    HH_COMPONENT(Box)
  public:
    Vec3 size = Vec3::One();
    bool trigger = false;
    std::string material;
    static void describe(Describer<Box>& d) {
        d.field("size", &Box::size).field("trigger", &Box::trigger).field("material", &Box::material);
    }
};

class Follow : public Component {
    HH_COMPONENT(Follow)
  public:
    Ref<GameObject> target;
    Ref<Box> box;
    std::vector<Vec3> path;
    static void describe(Describer<Follow>& d) {
        d.field("target", &Follow::target).field("box", &Follow::box).field("path", &Follow::path);
    }
};

constexpr int kObjects = 1000;

// Object i hangs under object (i - 1) / 10, which makes a tree of ten children a node: o1 to o10
// sit under o0, o11 to o20 under o1. A parent is therefore written before its children.
std::string SceneText() {
    std::string s = R"({"scene": "Big", "objects": [)";
    for (int i = 0; i < kObjects; ++i) {
        std::string id = "o" + std::to_string(i);
        std::string parent = i == 0 ? "" : R"("parent": "o)" + std::to_string((i - 1) / 10) + R"(", )";
        if (i) s += ", ";
        s += R"({"id": ")" + id + R"(", "name": "Object )" + std::to_string(i) + R"(", )" + parent +
             R"("position": [1, 2, 3], "rotation": [0, 45, 0], "components": [)" +
             R"({"type": "Spin", "speed": 2.5, "axis": [0, 1, 0], "tint": "#ff8800"}, )" +
             R"({"type": "Box", "size": [1, 2, 3], "trigger": true, "material": "steel"}, )" +
             R"({"type": "Follow", "target": "#o0", "box": "#)" + id +
             R"(", "path": [[0, 0, 0], [1, 0, 1]]}]})";
    }
    return s + "]}";
}

struct Content {
    // The process id in the path keeps two runs at once apart. Each stream is a temporary that
    // closes at the end of its statement, so the files are complete before a benchmark reads them.
    Content() {
        dir = std::filesystem::temp_directory_path() / ("hh-scene-bench-" + std::to_string(getpid())) /
              "content";
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "build.json") << R"({"scenes": ["Big"]})";
        std::ofstream(dir / "scenes" / "Big.json") << SceneText();
        registry.Add<Spin>().Add<Box>().Add<Follow>();
        Log::SetEcho(false);
    }
    // Removes the per-process folder above "content", not just "content" itself.
    ~Content() { std::filesystem::remove_all(dir.parent_path()); }
    std::filesystem::path dir;
    ComponentRegistry registry;
};

Content& Shared() {
    static Content c;
    return c;
}

void BM_LoadSceneNow(benchmark::State& state) {
    Content& c = Shared();
    Runtime runtime;
    ContentSceneSource source(c.dir, c.registry);
    source.Install(runtime);
    for (auto _ : state) {
        if (!runtime.LoadSceneNow("Big")) state.SkipWithError("load failed");
    }
    // A rate counter is divided by the elapsed time, so the total over all iterations goes in
    // here.
    state.counters["objects/s"] =
        benchmark::Counter(double(kObjects) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadSceneNow)->Unit(benchmark::kMillisecond);

// The same load in the background, a frame per slice; reports the frames it took.
void BM_LoadSceneAsync(benchmark::State& state) {
    Content& c = Shared();
    Runtime runtime;
    ContentSceneSource source(c.dir, c.registry);
    source.Install(runtime);
    int frames = 0;
    for (auto _ : state) {
        auto op = runtime.LoadSceneAsync("Big");
        // Reset for each load, so the counter reports the last load's frames. The cap of 1,000
        // ends the loop if a load does not finish.
        frames = 0;
        while (!op->isDone() && frames < 1000) {
            runtime.Frame(1 / 60.f);
            ++frames;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_LoadSceneAsync)->Unit(benchmark::kMillisecond);

void BM_CheckContent(benchmark::State& state) {
    Content& c = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(CheckContent(c.dir.string(), c.registry));
}
BENCHMARK(BM_CheckContent)->Unit(benchmark::kMillisecond);

}  // namespace
