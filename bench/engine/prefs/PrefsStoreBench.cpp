// What the preferences cost a frame: a typed read, the end-of-frame commit of N changed keys, and a frame's
// try while another program holds the store's write lock (it must not wait for it).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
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

// A frame's flush of five changed keys while a second connection holds BEGIN IMMEDIATE: it fails at once
// and keeps the changes (it once waited out a 2 s busy timeout on every frame).
void BM_FlushWhileLocked(benchmark::State& state) {
    hh::Log::SetEcho(false);
    BenchDir dir;
    const std::string file = (dir.path / hh::PrefsStore::kFileName).string();
    hh::PrefsStore store(file);
    store.SetInt("Level", 1);
    store.Flush();
    sqlite3* other = nullptr;
    sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int k = 0; k < 5; ++k) store.SetInt("key" + std::to_string(k), frame);
        if (store.Flush()) state.SkipWithError("the flush got through a held lock");
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_FlushWhileLocked)->Unit(benchmark::kMicrosecond);

}  // namespace
