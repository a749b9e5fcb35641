/*
 * Checks the built-in clips and the clip type they are made of. Samples are turned back into
 * floats and measured for peak and RMS, so the tests judge loudness, silent ends and loop joints
 * without reference recordings. The rest build clips by hand, from given samples or from a
 * deferred maker, and read the captured log to see that bad input is reported. Most expectations
 * hold for ranges, so a sound can be retuned without touching them.
 */
#include "engine/audio/AudioClips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"

namespace hh {
namespace {

// Both start at zero, which is also the result for an empty range.
struct Level {
    float peak = 0.0f;
    double rms = 0.0;
};

// A clip's samples as what they stand for, -1..1.
std::vector<float> AsFloats(const AudioClip& clip) {
    // Samples stay interleaved, so in a stereo clip entries 0 and 1 are the first frame's two
    // channels.
    std::vector<float> out;
    for (int16_t v : clip.samples()) out.push_back(static_cast<float>(v) * AudioClip::kSampleScale);
    return out;
}

// The range is half open and counted in samples, not frames, so callers multiply frame counts by
// the channel count. For 0.5, -0.5 both peak and RMS come to 0.5.
Level Measure(const std::vector<float>& s, size_t from, size_t to) {
    Level l;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        l.peak = std::max(l.peak, std::fabs(s[i]));
        sum += static_cast<double>(s[i]) * s[i];
    }
    // Without the guard an empty range would divide zero by zero and give NaN.
    l.rms = to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
    return l;
}

TEST(AudioClips, BuiltInClipsAreAudibleAndOfSensibleLength) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"click", 0.02, 0.2},      {"settingsClick", 0.02, 0.2}, {"checkpoint", 0.2, 1.5},
        {"star", 0.2, 1.5},        {"ballHit", 0.1, 0.6},        {"levelComplete", 0.8, 3.0},
        {"levelFailed", 0.8, 3.0}, {"crash", 0.5, 3.0},          {"engineLoop", 0.5, 3.0},
        {"music", 8.0, 40.0},      {"impact", 0.2, 1.0},         {"tyreSqueal", 0.5, 3.0},
        {"craneMotor", 0.5, 3.0},
    };
    for (const auto& c : cases) {
        const AudioClip clip = AudioClips::Find(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip.name(), c.name);
        EXPECT_EQ(clip.frequency(), 44100) << c.name;
        EXPECT_TRUE(clip.channels() == 1 || clip.channels() == 2) << c.name;
        EXPECT_GE(clip.length(), c.minSeconds) << c.name;
        EXPECT_LE(clip.length(), c.maxSeconds) << c.name;
        const std::vector<float> s = AsFloats(clip);
        const Level whole = Measure(s, 0, s.size());
        EXPECT_GT(whole.peak, 0.3f) << c.name;
        EXPECT_LE(whole.peak, 1.0f) << c.name;
        EXPECT_GT(whole.rms, 0.01) << c.name << " is nearly silent";
    }
    // Ties the table to the registered names: a built-in clip added without a row here fails the
    // test.
    EXPECT_EQ(AudioClips::Names().size(), std::size(cases));
}

// A one-shot starts and ends at rest (no click at either end); a loop's last sample leads smoothly into its
// first, no further apart than neighbouring samples inside the clip.
TEST(AudioClips, OneShotsStartAndEndAtRestAndLoopsJoinWithoutASeam) {
    for (const char* name : {"click", "settingsClick", "checkpoint", "star", "ballHit", "levelComplete",
                             "levelFailed", "crash", "impact"}) {
        const AudioClip clip = AudioClips::Find(name);
        const std::vector<float> s = AsFloats(clip);
        const size_t ch = static_cast<size_t>(clip.channels());
        EXPECT_LT(std::fabs(s.front()), 0.01f) << name;
        // The last 20 frames, about 0.45 ms at 44100 Hz; for a stereo clip that is 40 samples.
        EXPECT_LT(Measure(s, s.size() - 20 * ch, s.size()).peak, 0.02f) << name;
    }
    for (const char* name : {"engineLoop", "tyreSqueal", "craneMotor", "music"}) {
        const AudioClip clip = AudioClips::Find(name);
        const std::vector<float> s = AsFloats(clip);
        const size_t ch = static_cast<size_t>(clip.channels());
        float largestStep = 0.0f;
        // Starting at the second frame and stepping back by the channel count compares each sample
        // with the one before it in the same channel.
        for (size_t i = ch; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(s[i] - s[i - ch]));
        // Sets each channel's first sample against its last, the step heard when the loop comes
        // round.
        for (size_t c = 0; c < ch; ++c)
            EXPECT_LE(std::fabs(s[c] - s[s.size() - ch + c]), largestStep) << name << " channel " << c;
        // And the joint is not quiet either: the loop does not fade out and in.
        EXPECT_GT(Measure(s, s.size() - 2205 * ch, s.size()).rms, 0.02) << name;
    }
}

TEST(AudioClips, SynthesisIsDeterministic) {
    // Synthesizes each clip afresh and compares it sample for sample with the registered one, so
    // any unseeded randomness would show.
    for (const auto& name : BuiltInClipNames())
        EXPECT_EQ(SynthesizeBuiltInClip(name).samples(), AudioClips::Find(name).samples()) << name;
}

// A deferred clip knows its length at once and makes its samples once, when first needed, whichever thread
// asks first; a maker that gives the wrong count is reported and the clip keeps its length.
TEST(AudioClips, DeferredSamplesAreMadeOnceWhenFirstNeeded) {
    std::atomic<int> made{0};
    // 4000 frames of 2 channels need 8000 samples, and 4000 / 8000 Hz gives the 0.5 s expected
    // before any are made.
    const AudioClip tone = AudioClip::Deferred("tone", 2, 8000, 4000, [&] {
        ++made;
        return std::vector<float>(8000, 2.0f);
    });
    ASSERT_TRUE(tone);
    EXPECT_DOUBLE_EQ(tone.length(), 0.5);
    EXPECT_EQ(tone.frames(), 4000u);
    EXPECT_FALSE(tone.realised());
    EXPECT_EQ(made, 0);
    std::vector<std::thread> askers;
    // Each thread holds its own copy while the main thread asks too; one call of the maker for all
    // five means copies share the samples.
    for (int i = 0; i < 4; ++i) askers.emplace_back([copy = tone] { copy.Realise(); });
    EXPECT_EQ(tone.samples().size(), 8000u);
    for (auto& t : askers) t.join();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(tone.realised());
    EXPECT_EQ(tone.samples()[0], 32767) << "clamped as any clip";

    LogCapture log;
    const AudioClip shortMade =
        AudioClip::Deferred("short", 1, 8000, 10, [] { return std::vector<float>(4, 0.5f); });
    // 0.5 * 32767 is 16383.5, rounded to 16384; the six samples not delivered are filled with
    // silence.
    EXPECT_EQ(shortMade.samples(), (std::vector<int16_t>{16384, 16384, 16384, 16384, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(log.Count("Audio clip 'short' was made with 4 samples, not 10"), 1u);
    EXPECT_FALSE(AudioClip::Deferred("x", 3, 8000, 1, [] { return std::vector<float>(3, 0.0f); }));
}

TEST(AudioClips, UnknownNamesAndBadClipsAreReported) {
    LogCapture log;
    EXPECT_FALSE(AudioClips::Get("horn"));
    // The second request for the same unknown name adds no further line.
    EXPECT_FALSE(AudioClips::Get("horn"));
    EXPECT_EQ(log.Count("No audio clip named 'horn'"), 1u);

    // Three refusals: an unsupported channel count, 3 samples that do not divide into stereo
    // frames, and a zero frequency.
    EXPECT_FALSE(AudioClip::FromSamples("x", 3, 44100, std::vector<float>(9, 0.0f)));
    EXPECT_FALSE(AudioClip::FromSamples("x", 2, 44100, std::vector<float>(3, 0.0f)));
    EXPECT_FALSE(AudioClip::FromSamples("x", 1, 0, std::vector<float>(3, 0.0f)));
    EXPECT_EQ(log.Count("Audio clip 'x'"), 3u);

    const AudioClip wild = AudioClip::FromSamples("wild", 1, 22050, {2.0f, -3.0f, NAN, 0.5f});
    ASSERT_TRUE(wild);
    // Out-of-range values clamp symmetrically, so -3 becomes -32767 and not -32768; NaN becomes
    // silence.
    EXPECT_EQ(wild.samples(), (std::vector<int16_t>{32767, -32767, 0, 16384}));
    EXPECT_DOUBLE_EQ(wild.length(), 4.0 / 22050.0);
}

}  // namespace
}  // namespace hh
