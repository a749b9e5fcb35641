#include "engine/audio/AudioClips.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"

namespace hh {

namespace {

// The built-in clips are registered from the start with their samples still to make: most runs never sound
// them (headless ones, test programs), and a window run has a worker make them while the splash shows.
// The lock keeps a stray call from another thread safe.
struct Registry {
    std::mutex mutex;
    std::map<std::string, AudioClip, std::less<>> clips;
    std::thread maker;  // PrepareAll's worker

    Registry() {
        Log::LineCount();  // built first, so the log outlives the worker joined below
        for (const auto& name : BuiltInClipNames()) clips[name] = BuiltInClip(name);
    }
    ~Registry() {
        if (maker.joinable()) maker.join();
    }
    AudioClip Lookup(std::string_view name) {
        auto it = clips.find(name);
        return it == clips.end() ? AudioClip() : it->second;
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

AudioClip AudioClips::Find(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.Lookup(name);
}

AudioClip AudioClips::Get(std::string_view name) {
    AudioClip clip = Find(name);
    if (!clip) {
        const std::string line =
            "No audio clip named '" + std::string(name) + "' (known: " + NameList() + ")";
        Log::WarningOnce(line, line);
    }
    return clip;
}

void AudioClips::Register(const AudioClip& clip) {
    if (!clip || clip.name().empty()) {
        Log::Warning("An empty or unnamed audio clip cannot be registered");
        return;
    }
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.clips[clip.name()] = clip;
}

void AudioClips::PrepareAll() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.maker.joinable()) return;
    // The music first: the main menu plays it as soon as it opens.
    std::vector<AudioClip> pending;
    if (auto it = r.clips.find("music"); it != r.clips.end()) pending.push_back(it->second);
    for (const auto& [name, clip] : r.clips)
        if (name != "music") pending.push_back(clip);
    r.maker = std::thread([pending = std::move(pending)] {
        // Behind the start's own work: on a machine with few cores the first frames come first, and the
        // clips are still made seconds before the menu sounds them.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        for (const AudioClip& clip : pending) clip.Realise();
    });
}

std::vector<std::string> AudioClips::Names() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& [name, clip] : r.clips) names.push_back(name);
    return names;
}

std::string AudioClips::NameList() {
    std::string out;
    for (const auto& n : Names()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace hh
