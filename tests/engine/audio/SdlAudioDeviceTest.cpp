#include "engine/audio/SdlAudioDevice.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"

namespace hh {
namespace {

// SDL's "disk" driver writes the mixed output to a file instead of a sound card, a little faster than real
// time, so the real renderer can be checked sample by sample.
class DiskAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/hh-audio-XXXXXX";
        const int fd = mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = tmpl;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);
        auto device = SdlAudioDevice::Open();
        if (!device) GTEST_SKIP() << "SDL's disk audio driver is not available";
        device_ = device.get();
        audio_ = runtime_.AddService(std::make_unique<AudioService>(std::move(device)));
        source_ = runtime_.CreateObject("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        std::remove(path_.c_str());
    }

    // The output so far, as interleaved stereo samples. The driver writes faster than real time, so only
    // what was added since the last look is read: rereading the whole file each frame turns a slow, loaded
    // machine's run quadratic.
    const std::vector<int16_t>& Output() {
        std::ifstream in(path_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(output_.size() * 2));
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t whole = bytes.size() / 2;  // a sample half written is read next time
        const size_t had = output_.size();
        output_.resize(had + whole);
        if (whole) std::memcpy(output_.data() + had, bytes.data(), whole * 2);
        return output_;
    }
    // Waits (running frames) until `done` holds; false after a generous deadline.
    bool WaitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            runtime_.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static size_t FirstLoud(const std::vector<int16_t>& s, size_t from) {
        for (size_t i = from; i < s.size(); ++i)
            if (std::abs(s[i]) > 0) return i;
        return s.size();
    }

    std::string path_;
    std::vector<int16_t> output_;
    Runtime runtime_;
    SdlAudioDevice* device_ = nullptr;
    AudioService* audio_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(DiskAudioTest, AVoiceIsRenderedSampleForSample) {
    const AudioClip clip =
        AudioClips::Get("star");  // stereo with the strokes panned apart, at the output rate
    source_->PlayOneShot(clip);
    const size_t want = 4000;
    size_t start = 0;
    ASSERT_TRUE(WaitFor([&] {
        const auto& s = Output();
        start = FirstLoud(s, 0);
        return start & 1 ? start + 1 + 2 * want <= s.size() : start + 2 * want <= s.size();
    }));
    const auto& out = Output();
    start &= ~size_t(1);  // frame aligned
    const auto& in = clip.samples();
    // The clip's first non-zero sample lines up with the output's.
    size_t clipStart = 0;
    while (in[clipStart] == 0) ++clipStart;
    clipStart &= ~size_t(1);
    int worst = 0;
    for (size_t i = 0; i < 2 * want; ++i)
        worst = std::max(worst, std::abs(out[start + i] - in[clipStart + i]));
    EXPECT_LE(worst, 2);
}

TEST_F(DiskAudioTest, AMutedVoiceIsSilentUntilUnmuted) {
    source_->mute = true;
    source_->clip = AudioClips::Get("music");
    source_->loop = true;
    source_->Play();
    const size_t begin = Output().size();
    ASSERT_TRUE(WaitFor([&] { return Output().size() > begin + 2 * 44100; }));  // a second of output
    const auto muted = Output();                                                // a copy: Output() grows
    EXPECT_EQ(FirstLoud(muted, 0), muted.size()) << "nothing heard while muted";
    EXPECT_TRUE(source_->isPlaying());

    source_->SetMute(false);
    ASSERT_TRUE(WaitFor([&] {
        const auto& s = Output();
        return FirstLoud(s, muted.size()) < s.size();
    }));
}

TEST_F(DiskAudioTest, ChannelsGrowWithVoicesAndAreFreedWhenTheyEnd) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        auto* s = runtime_.CreateObject("S" + std::to_string(i))->AddComponent<AudioSource>();
        s->clip = AudioClips::Get("engineLoop");
        s->loop = true;
        s->volume = 0.02f;
        s->Play();
        sources.push_back(s);
    }
    EXPECT_EQ(device_->busyChannels(), 40);
    EXPECT_GE(device_->channelCount(), 40);
    for (auto* s : sources) s->Stop();
    EXPECT_EQ(device_->busyChannels(), 0);

    // A one-shot that runs out frees its channel once its tail has played.
    source_->PlayOneShot(AudioClips::Get("click"));
    EXPECT_EQ(device_->busyChannels(), 1);
    ASSERT_TRUE(WaitFor([&] { return audio_->voices().empty() && device_->busyChannels() == 0; }));
}

}  // namespace
}  // namespace hh
