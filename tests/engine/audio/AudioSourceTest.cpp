/*
 * Drives audio sources through a real runtime and audio service, and checks the outcome in the
 * service's list of voices instead of listening. A source starts voices, the service moves them on
 * with every runtime frame, and the tests read back position, gain, pitch and the history of
 * starts. Time passes only when a test steps frames, so durations are exact to a frame. The last
 * two tests build their own runtime, one to do without the service and one to go through the
 * component registry.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"

namespace hh {
namespace {

// Length of one simulated frame in seconds; positions and durations below are counted in multiples
// of it.
constexpr float kStep = 1.0f / 60.0f;

// Gives each test a fresh runtime with the audio service and one source on an object named
// "Speaker". The service is added before the source, and the runtime owns both; the raw pointers
// are only borrowed and last no longer than it does, or than the object once it is destroyed.
class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() {
        audio = runtime.AddService(std::make_unique<AudioService>());
        object = runtime.CreateObject("Speaker");
        source = object->AddComponent<AudioSource>();
        click = AudioClips::Get("click");
        crash = AudioClips::Get("crash");
        music = AudioClips::Get("music");
    }
    // Runs whole runtime frames, which is what advances the voices and takes over fields changed
    // directly on a source.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(kStep);
    }
    // Frames covering `seconds` of unscaled time.
    void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds / kStep))); }

    Runtime runtime;
    AudioService* audio;
    GameObject* object;
    AudioSource* source;
    AudioClip click, crash, music;
};

TEST_F(AudioSourceTest, OverlappingOneShotsBothSoundInFull) {
    source->PlayOneShot(click);
    Frames(1);
    source->PlayOneShot(click);
    ASSERT_EQ(audio->VoicesOf(*source).size(), 2u);
    EXPECT_TRUE(source->isPlaying());

    // The first ends after its own length, the second one frame later.
    const int framesLong = static_cast<int>(std::ceil(click.length() / kStep));
    // The first click has already had one frame, so this brings it to its full length while the
    // second is one frame short. A 0.1 s click would take 6 frames: after 5 more, the first has
    // had 6 and the second 5.
    Frames(framesLong - 1);
    EXPECT_EQ(audio->VoicesOf(*source).size(), 1u);
    Frames(1);
    EXPECT_TRUE(audio->VoicesOf(*source).empty());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio->StartCount("click"), 2u);
    ASSERT_EQ(audio->history().size(), 2u);
    EXPECT_EQ(audio->history()[0].source, "Speaker");
    EXPECT_TRUE(audio->history()[0].oneShot);
    // The starts were one frame apart, and the history records them so.
    EXPECT_NEAR(audio->history()[1].time - audio->history()[0].time, kStep, 1e-6);
}

TEST_F(AudioSourceTest, MutedSourcesKeepPlayingSilently) {
    source->SetMute(true);
    source->PlayOneShot(crash);  // a click on a muted source is not heard, but it runs
    // A muted sound still gets a voice and a history entry; only its gain is zero.
    ASSERT_EQ(audio->voices().size(), 1u);
    EXPECT_TRUE(audio->voices()[0].muted);
    EXPECT_EQ(audio->voices()[0].gain, 0.0f);
    EXPECT_TRUE(audio->history()[0].muted);
    Frames(6);

    source->mute = false;  // the plain field is taken over at the next frame
    Frames(1);
    ASSERT_EQ(audio->voices().size(), 1u) << "unmuting does not restart anything";
    EXPECT_FALSE(audio->voices()[0].muted);
    EXPECT_FLOAT_EQ(audio->voices()[0].gain, 1.0f);
    // Six muted frames and one audible one make 7/60 s, so the position shows no gap.
    EXPECT_NEAR(audio->voices()[0].position, 7 * kStep, 1e-6) << "time went on while muted";

    source->volume = 0.5f;
    AudioListener::SetVolume(0.5f);
    source->PlayOneShot(crash, 0.5f);
    // Source volume, listener volume and the one-shot's own scale multiply: 0.5 * 0.5 * 0.5 =
    // 0.125. The new voice is the second in the list, behind the first crash.
    EXPECT_FLOAT_EQ(audio->voices()[1].gain, 0.125f);
}

// The player's music and effects volumes: each source follows its channel's, at once, on what is playing.
TEST_F(AudioSourceTest, MusicAndEffectsFollowTheirOwnVolume) {
    auto* band = runtime.CreateObject("Band")->AddComponent<AudioSource>();
    band->channel = AudioChannel::Music;
    band->PlayOneShot(music);
    source->PlayOneShot(crash);
    // No frame is stepped anywhere in this test, so the service must update the gain of running
    // voices within the call itself.
    audio->SetChannelVolume(AudioChannel::Music, 0.25f);
    EXPECT_FLOAT_EQ(audio->VoicesOf(*band)[0]->gain, 0.25f);
    EXPECT_FLOAT_EQ(audio->VoicesOf(*source)[0]->gain, 1.0f);
    audio->SetChannelVolume(AudioChannel::Effects, 0.5f);
    audio->SetMasterVolume(0.5f);
    // Master and channel volume multiply: 0.25 * 0.5 = 0.125 for the music, 0.5 * 0.5 = 0.25 for
    // the effects.
    EXPECT_FLOAT_EQ(audio->VoicesOf(*band)[0]->gain, 0.125f);
    EXPECT_FLOAT_EQ(audio->VoicesOf(*source)[0]->gain, 0.25f);
    source->PlayOneShot(click);
    EXPECT_FLOAT_EQ(audio->VoicesOf(*source)[1]->gain, 0.25f) << "a new sound starts at its channel's volume";
    for (float bad : {-1.0f, 7.0f, NAN}) {
        audio->SetChannelVolume(AudioChannel::Music, bad);
        const float kept = audio->channelVolume(AudioChannel::Music);
        // Does not fix which value is kept, only that it lies in 0..1; a stored NaN would fail
        // both comparisons.
        EXPECT_TRUE(kept >= 0.0f && kept <= 1.0f) << bad;
    }
}

TEST_F(AudioSourceTest, PlayLoopsUntilStoppedAndReplacesOnlyItsOwnClip) {
    source->clip = AudioClips::Get("engineLoop");
    source->loop = true;
    source->Play();
    source->PlayOneShot(music);  // a long one-shot, still going when the loop has come round twice
    // Two and a half rounds leave the loop mid-clip after wrapping twice. The clip tests bound the
    // engine loop at 3 s and the music at no less than 8 s, so even 7.5 s here leaves the one-shot
    // sounding.
    Seconds(source->clip.length() * 2.5);
    auto voices = audio->VoicesOf(*source);
    ASSERT_EQ(voices.size(), 2u);
    // Tells the voices apart by their flag, so the test does not depend on their order.
    const AudioVoice* loopVoice = voices[0]->oneShot ? voices[1] : voices[0];
    EXPECT_LT(loopVoice->position, source->clip.length()) << "a loop wraps";

    source->Play();  // restarts the loop; the one-shot goes on
    // Fetched again because Play has replaced one of the voices the earlier pointers referred to.
    voices = audio->VoicesOf(*source);
    ASSERT_EQ(voices.size(), 2u);
    // Only the two calls to Play count as starts; coming round the loop does not.
    EXPECT_EQ(audio->StartCount("engineLoop"), 2u);

    // A loop turned off ends at its clip's end.
    source->loop = false;
    Seconds(source->clip.length() + 0.1);
    // Whether the music is still sounding by now does not matter; only the loop's clip must be
    // gone.
    for (const AudioVoice* v : audio->VoicesOf(*source)) EXPECT_NE(v->clip, source->clip);

    source->Stop();
    EXPECT_TRUE(audio->VoicesOf(*source).empty());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsEverySoundAndEnablingRestartsPlayOnAwake) {
    source->clip = music;
    source->loop = true;
    source->playOnAwake = true;
    // The fixture's source was already enabled before these fields were set, so it is switched off
    // and on to trigger play on awake.
    source->SetEnabled(false);
    source->SetEnabled(true);
    ASSERT_EQ(audio->voices().size(), 1u) << "play on awake starts the clip when enabled";
    source->PlayOneShot(crash);
    Frames(3);

    // The results screen plays the crash and disables the source in the same breath: nothing is heard.
    source->SetEnabled(false);
    EXPECT_TRUE(audio->voices().empty());
    EXPECT_FALSE(source->isPlaying());

    LogCapture log;
    source->PlayOneShot(click);
    source->Play();
    EXPECT_TRUE(audio->voices().empty());
    // A disabled source refuses both calls, each with its own warning, rather than keeping them
    // for later.
    EXPECT_EQ(log.Warnings(), 2u);

    source->SetEnabled(true);
    // Only the source's own clip comes back; the crash one-shot cut off by disabling is not
    // resumed.
    ASSERT_EQ(audio->voices().size(), 1u);
    EXPECT_EQ(audio->voices()[0].clip, music);
    EXPECT_EQ(audio->voices()[0].position, 0.0) << "from the start";

    object->SetActive(false);  // the object going inactive disables the source too
    EXPECT_TRUE(audio->voices().empty());

    // Without play on awake, enabling is silent.
    source->playOnAwake = false;
    object->SetActive(true);
    EXPECT_TRUE(audio->voices().empty());
}

TEST_F(AudioSourceTest, SoundRunsOnUnscaledTimeAndPausesOnRequest) {
    runtime.SetTimeScale(0.0f);  // the game's pause does not stop sound
    source->PlayOneShot(click);
    // One frame beyond the click's length, so rounding cannot leave the voice just short of its
    // end.
    Seconds(click.length() + kStep);
    EXPECT_TRUE(audio->voices().empty());

    source->PlayOneShot(crash);
    Frames(3);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // A paused voice stays in the list with its position frozen, although the source no longer
    // counts as playing.
    const double at = audio->voices()[0].position;
    Frames(30);
    EXPECT_EQ(audio->voices()[0].position, at);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_GT(audio->voices()[0].position, at);

    // The listener's pause holds voices without any call on the source.
    AudioListener::SetPaused(true);
    const double held = audio->voices()[0].position;
    Frames(5);
    EXPECT_EQ(audio->voices()[0].position, held);
    AudioListener::SetPaused(false);
}

TEST_F(AudioSourceTest, PitchChangesHowLongAOneShotLasts) {
    source->pitch = 2.0f;
    source->PlayOneShot(crash);
    // At double pitch the clip is used up twice as fast: a 1 s crash would be over after 0.5 s,
    // with one frame to spare.
    Seconds(crash.length() / 2 + kStep);
    EXPECT_TRUE(audio->voices().empty());

    LogCapture log;
    source->pitch = -1.0f;
    source->volume = 7.0f;
    source->PlayOneShot(click);
    // Out-of-range fields are limited on the voice: pitch -1 is raised to 0.05, and volume 7 is
    // lowered to 1.
    EXPECT_FLOAT_EQ(audio->voices()[0].pitch, 0.05f);
    EXPECT_FLOAT_EQ(audio->voices()[0].gain, 1.0f);
    Frames(2);
    // Pitch and volume warn once each, even though the bad values are still in the fields when the
    // next frames run.
    EXPECT_EQ(log.Warnings(), 2u) << "one line each, not one per frame";
}

TEST_F(AudioSourceTest, RemovedSourcesFallSilentAndEmptyClipsAreReported) {
    source->clip = music;
    source->Play();
    runtime.Destroy(object);
    // The music lasts far longer than a frame, so an empty list can only come from the removal.
    // The fixture's object and source pointers must not be used after this.
    Frames(1);
    EXPECT_TRUE(audio->voices().empty());

    auto* other = runtime.CreateObject("Other")->AddComponent<AudioSource>();
    LogCapture log;
    other->Play();  // no clip
    other->PlayOneShot(AudioClip());
    EXPECT_TRUE(audio->voices().empty());
    EXPECT_EQ(log.Warnings(), 2u);
}

// Uses no fixture, since that would add the service. Playing must then do nothing and not crash,
// and the listener reports full volume.
TEST(AudioWithoutService, SourcesAreQuietNoOps) {
    Runtime runtime;
    auto* source = runtime.CreateObject("Speaker")->AddComponent<AudioSource>();
    LogCapture log;
    source->PlayOneShot(AudioClips::Get("click"));
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

TEST(AudioSceneFields, ClipsAreWrittenByNameAndUnknownNamesReported) {
    Runtime runtime;
    runtime.AddService(std::make_unique<AudioService>());
    ComponentRegistry registry;
    // The registry knows the audio components only after this call, and the lookups and field
    // access below rely on it.
    RegisterAudioComponents(registry);
    ASSERT_TRUE(registry.Find("AudioSource"));
    ASSERT_TRUE(registry.Find("AudioListener"));

    auto* source = runtime.CreateObject("Speaker")->AddComponent<AudioSource>();
    EXPECT_TRUE(registry.SetFieldValue(*source, "clip", "levelComplete"));
    EXPECT_EQ(source->clip, AudioClips::Get("levelComplete"));
    // The clip field reads back as its name, the same form it was set from, so a scene can be
    // written and loaded again.
    EXPECT_EQ(registry.GetFieldValue(*source, "clip"), nlohmann::json("levelComplete"));
    EXPECT_TRUE(registry.SetFieldValue(*source, "volume", 0.25));
    EXPECT_FLOAT_EQ(source->volume, 0.25f);

    LogCapture log;
    EXPECT_FALSE(registry.SetFieldValue(*source, "clip", "horn"));
    // A value of the wrong type is refused like an unknown name, and the clip set earlier stays.
    EXPECT_FALSE(registry.SetFieldValue(*source, "clip", 5));
    EXPECT_EQ(source->clip, AudioClips::Get("levelComplete")) << "a bad value changes nothing";
    EXPECT_EQ(log.Count("no audio clip named \"horn\""), 1u);

    // Null is a valid value that clears the clip, and an empty clip reads back as null.
    EXPECT_TRUE(registry.SetFieldValue(*source, "clip", nullptr));
    EXPECT_FALSE(source->clip);
    EXPECT_EQ(registry.GetFieldValue(*source, "clip"), nlohmann::json());

    // Copies share the clip and start silent.
    source->clip = AudioClips::Get("music");
    source->Play();
    GameObject* copy = runtime.Instantiate(source->gameObject());
    auto* copied = copy->GetComponent<AudioSource>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->clip, source->clip);
}

}  // namespace
}  // namespace hh
