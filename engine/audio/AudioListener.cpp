/*
 * Passes the static volume and pause calls on to the current runtime's audio service, looked up
 * afresh each time. Without a service the getters answer full volume and not paused, and the
 * setters do nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioService.h"
#include "engine/data/Describer.h"

namespace hh {

void AudioListener::describe(Describer<AudioListener>&) {}

float AudioListener::Volume() {
    const AudioService* s = AudioService::Current();
    return s ? s->masterVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    if (AudioService* s = AudioService::Current()) s->SetMasterVolume(volume);
}

bool AudioListener::Paused() {
    const AudioService* s = AudioService::Current();
    return s && s->paused();
}

void AudioListener::SetPaused(bool paused) {
    if (AudioService* s = AudioService::Current()) s->SetPausedAll(paused);
}

}  // namespace hh
