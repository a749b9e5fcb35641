#include "engine/audio/AudioClips.h"

#include <map>
#include <mutex>

#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"

namespace hh {

namespace {

// A built-in clip is made the first time it is asked for (the music takes a moment; most test programs never
// need it); PrepareAll makes them all up front. The lock keeps a stray call from another thread safe.
struct Registry {
    std::mutex mutex;
    std::map<std::string, AudioClip, std::less<>> clips;  // an empty clip: built-in, not made yet

    Registry() {
        for (const auto& name : BuiltInClipNames()) clips[name] = AudioClip();
    }
    AudioClip Lookup(std::string_view name) {
        auto it = clips.find(name);
        if (it == clips.end()) return {};
        if (!it->second) it->second = SynthesizeBuiltInClip(it->first);
        return it->second;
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
    for (auto& [name, clip] : r.clips) r.Lookup(name);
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
