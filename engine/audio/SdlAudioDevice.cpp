#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"

namespace hh {

namespace {
// A released voice frees its channel once the renderer has played its last sample, or after this many
// frames whatever happens (a stalled device must not pin channels).
constexpr int kReleaseGraceFrames = 30;
// Gain changes are spread over this many output frames (about 5 ms) so muting never clicks.
constexpr float kGainSlewPerFrame = 1.0f / 220.0f;
}  // namespace

// Here rather than beside the service, so a program that never opens a device (the tests, the tools) links
// none of SDL's mixer and loads none of its codec libraries at start.
std::unique_ptr<AudioService> AudioService::CreateWithDevice() {
    AudioClips::PrepareAll();  // on a worker, while the splash shows, rather than when the music first plays
    return std::make_unique<AudioService>(SdlAudioDevice::Open());
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    if (!device->Init()) return nullptr;
    return device;
}

bool SdlAudioDevice::Init() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio device (") + SDL_GetError() + "); sounds play silently");
        return false;
    }
    // No allowed changes: SDL converts to whatever the hardware wants, so we always render s16 stereo.
    if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Log::Warning(std::string("No audio device (") + Mix_GetError() + "); sounds play silently");
        // SDL's audio stays up: quitting it here waits for its device-watching thread to finish a scan
        // (0.1-0.2 s with ALSA and no sound card), in the middle of the start.
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (format != AUDIO_S16SYS || channels != 2 || frequency <= 0) {
        Log::Warning("Audio device opened in an unexpected format; sounds play silently");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    outputFrequency_ = frequency;
    open_ = true;
    carrierBytes_.assign(4096, 0);
    carrier_ = Mix_QuickLoad_RAW(carrierBytes_.data(), static_cast<Uint32>(carrierBytes_.size()));
    Mix_AllocateChannels(kInitialChannels);
    slots_.resize(kInitialChannels);
    Log::Info("Audio device open: " + std::to_string(frequency) + " Hz stereo");
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    if (carrier_) Mix_FreeChunk(carrier_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioDevice::busyChannels() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.busy; }));
}

int SdlAudioDevice::FreeChannel() {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].busy) return static_cast<int>(i);
    if (static_cast<int>(slots_.size()) >= kMaxChannels) return -1;
    const int grown = std::min(kMaxChannels, static_cast<int>(slots_.size()) * 2);
    const int first = static_cast<int>(slots_.size());
    Mix_AllocateChannels(grown);
    slots_.resize(static_cast<size_t>(grown));
    return first;
}

int SdlAudioDevice::Start(const AudioClip& clip, const VoiceParams& params) {
    if (!clip) return -1;
    const int ch = FreeChannel();
    if (ch < 0) {
        if (!warnedFull_) Log::Warning("More than 256 sounds at once; the newest play silently");
        warnedFull_ = true;
        return -1;
    }
    Slot& s = slots_[static_cast<size_t>(ch)];
    s.clip = clip;
    s.samples = clip.samples().data();
    s.frames = clip.frames();
    s.channels = clip.channels();
    s.step = static_cast<double>(clip.frequency()) / outputFrequency_;
    s.gain.store(params.gain);
    s.pitch.store(params.pitch);
    s.loop.store(params.loop);
    s.finished.store(false);
    s.phase = 0.0;
    s.currentGain = params.gain;
    s.busy = true;
    s.releasing = false;
    s.releaseFrames = 0;
    s.paused = false;
    // The renderer goes on before the channel starts, so the first block already carries the clip. Mixing
    // takes the audio lock, which publishes the plain fields above to the audio thread.
    Mix_RegisterEffect(ch, &SdlAudioDevice::Render, nullptr, &s);
    if (Mix_PlayChannel(ch, carrier_, -1) < 0) {
        Log::Warning(std::string("A sound could not start: ") + Mix_GetError());
        Mix_UnregisterAllEffects(ch);
        s.busy = false;
        s.clip = AudioClip();
        return -1;
    }
    if (params.paused) Update(ch, params);
    return ch;
}

void SdlAudioDevice::Update(int handle, const VoiceParams& params) {
    if (handle < 0 || handle >= static_cast<int>(slots_.size()) || !slots_[static_cast<size_t>(handle)].busy)
        return;
    Slot& s = slots_[static_cast<size_t>(handle)];
    s.gain.store(params.gain, std::memory_order_relaxed);
    s.pitch.store(params.pitch, std::memory_order_relaxed);
    s.loop.store(params.loop, std::memory_order_relaxed);
    if (params.paused != s.paused) {
        if (params.paused)
            Mix_Pause(handle);
        else
            Mix_Resume(handle);
        s.paused = params.paused;
    }
}

void SdlAudioDevice::Halt(int channel) {
    Slot& s = slots_[static_cast<size_t>(channel)];
    // Halting takes the audio lock and unregisters the renderer: afterwards the audio thread no longer reads
    // the slot, so its clip can go.
    Mix_HaltChannel(channel);
    s.busy = false;
    s.releasing = false;
    s.clip = AudioClip();
    s.samples = nullptr;
}

void SdlAudioDevice::Stop(int handle) {
    if (handle < 0 || handle >= static_cast<int>(slots_.size()) || !slots_[static_cast<size_t>(handle)].busy)
        return;
    Halt(handle);
}

void SdlAudioDevice::Release(int handle) {
    if (handle < 0 || handle >= static_cast<int>(slots_.size()) || !slots_[static_cast<size_t>(handle)].busy)
        return;
    Slot& s = slots_[static_cast<size_t>(handle)];
    s.loop.store(false);
    s.releasing = true;
    s.releaseFrames = 0;
    if (s.paused) Halt(handle);
}

void SdlAudioDevice::Tick() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.busy || !s.releasing) continue;
        if (s.finished.load() || ++s.releaseFrames > kReleaseGraceFrames) Halt(static_cast<int>(i));
    }
}

// Audio thread. Fills the channel's block with the clip, read at phase += step x pitch with linear
// interpolation; past the end of a one-shot it writes silence and marks the slot finished.
void SdlAudioDevice::Render(int, void* stream, int length, void* udata) {
    Slot& s = *static_cast<Slot*>(udata);
    auto* out = static_cast<Sint16*>(stream);
    const int frames = length / 4;
    const float target = s.gain.load(std::memory_order_relaxed);
    const double advance = s.step * static_cast<double>(s.pitch.load(std::memory_order_relaxed));
    const bool loop = s.loop.load(std::memory_order_relaxed);
    bool finished = s.finished.load(std::memory_order_relaxed);
    const auto n = static_cast<double>(s.frames);
    auto sample = [&](size_t frame, int channel) -> float {
        if (frame >= s.frames) {
            if (!loop) return 0.0f;
            frame %= s.frames;
        }
        return static_cast<float>(s.samples[frame * static_cast<size_t>(s.channels) +
                                            static_cast<size_t>(std::min(channel, s.channels - 1))]) *
               AudioClip::kSampleScale;
    };
    for (int i = 0; i < frames; ++i) {
        float left = 0.0f, right = 0.0f;
        if (!finished && s.frames > 0) {
            if (s.phase >= n) {
                if (loop)
                    s.phase = std::fmod(s.phase, n);
                else
                    finished = true;
            }
            if (!finished) {
                const auto i0 = static_cast<size_t>(s.phase);
                const auto frac = static_cast<float>(s.phase - static_cast<double>(i0));
                left = sample(i0, 0) + (sample(i0 + 1, 0) - sample(i0, 0)) * frac;
                right = sample(i0, 1) + (sample(i0 + 1, 1) - sample(i0, 1)) * frac;
                s.phase += advance;
            }
        }
        if (s.currentGain < target)
            s.currentGain = std::min(target, s.currentGain + kGainSlewPerFrame);
        else if (s.currentGain > target)
            s.currentGain = std::max(target, s.currentGain - kGainSlewPerFrame);
        const float g = s.currentGain * 32767.0f;
        out[2 * i] = static_cast<Sint16>(std::lrintf(std::clamp(left * g, -32768.0f, 32767.0f)));
        out[2 * i + 1] = static_cast<Sint16>(std::lrintf(std::clamp(right * g, -32768.0f, 32767.0f)));
    }
    if (finished) s.finished.store(true, std::memory_order_relaxed);
}

}  // namespace hh
