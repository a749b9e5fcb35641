// What the preferences cost a frame: a typed read, and the end-of-frame commit of N changed keys.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

struct BenchDir {
    BenchDir() {
        std::string tmpl = (fs::temp_directory_path() / "hh-prefs-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void BM_GetInt(benchmark::State& state) {
    hh::PrefsStore store;
    for (int i = 0; i < 100; ++i) store.SetInt("car" + std::to_string(i), i);
    const std::string key = "car42";
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_GetInt);

// One frame's commit with `range(0)` keys changed (a results screen writes about five).
void BM_FlushFrame(benchmark::State& state) {
    hh::Log::SetEcho(false);
    BenchDir dir;
    hh::PrefsStore store((dir.path / hh::PrefsStore::kFileName).string());
    std::vector<std::string> keys;
    for (int i = 0; i < state.range(0); ++i) keys.push_back("key" + std::to_string(i));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const auto& k : keys) store.SetInt(k, frame);
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_FlushFrame)->Arg(1)->Arg(5)->Arg(50);

}  // namespace
