/*
 * Plays a fixed set of clips as one-shots on the scene's shared audio player. Code without a
 * reference calls the static Click or SettingsClick, which find the player through instance; the
 * Play methods pick a clip and pass it to PlayOnce. PlayOnOwnSource is a separate route for
 * components that carry a source themselves, and PlayOnce falls back on it when the player has
 * none.
 */
#include "game/menus/AudioScript.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"

namespace hh {

// Empty until an Awake has run; if a second AudioScript wakes, it replaces the first.
Ref<AudioScript> AudioScript::instance;

void AudioScript::describe(Describer<AudioScript>& d) {
    d.field("levelCompleteClip", &AudioScript::levelCompleteClip)
        .field("levelFailedClip", &AudioScript::levelFailedClip)
        .field("clickClip", &AudioScript::clickClip)
        .field("settingsClickClip", &AudioScript::settingsClickClip)
        .field("checkPointClip", &AudioScript::checkPointClip)
        .field("breakableObjectsClip", &AudioScript::breakableObjectsClip);
    // Only the instance methods are offered by name; the static helpers are for calls from code.
    d.operation("PlayClickSound", &AudioScript::PlayClickSound)
        .operation("PlaySettingsClickSound", &AudioScript::PlaySettingsClickSound)
        .operation("PlayLevelCompleteSound", &AudioScript::PlayLevelCompleteSound)
        .operation("PlayLevelFailedSound", &AudioScript::PlayLevelFailedSound)
        .operation("PlayCheckPointSound", &AudioScript::PlayCheckPointSound)
        .operation("PlayBreakableObjectSound", &AudioScript::PlayBreakableObjectSound);
}

void AudioScript::Awake() { instance = this; }

// Cached so that later plays need no lookup.
void AudioScript::Start() { audioSource = GetComponent<AudioSource>(); }

void AudioScript::PlayOnce(const AudioClip& clip) {
    // A button pressed before the player's first frame still sounds.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    // The lookup above has failed too. Nothing is cached in that case, so the next call searches
    // again and a source added later is picked up.
    if (!audioSource) {
        PlayOnOwnSource(*this, clip);  // logs the missing source
        return;
    }
    audioSource->PlayOneShot(clip);
}

// The Play methods differ only in the clip, so the handling of a missing source stays in PlayOnce.
void AudioScript::PlayClickSound() { PlayOnce(clickClip); }
void AudioScript::PlaySettingsClickSound() { PlayOnce(settingsClickClip); }
void AudioScript::PlayLevelCompleteSound() { PlayOnce(levelCompleteClip); }
void AudioScript::PlayLevelFailedSound() { PlayOnce(levelFailedClip); }
void AudioScript::PlayCheckPointSound() { PlayOnce(checkPointClip); }
void AudioScript::PlayBreakableObjectSound() { PlayOnce(breakableObjectsClip); }

// Null when the scene has no player, so callers must check. The caller's name is part of the
// once-key: each distinct caller is logged once, not on every press.
AudioScript* AudioScript::Player(const char* caller) {
    if (AudioScript* p = instance.get()) return p;
    const std::string line = std::string(caller) + ": no AudioScript in this scene, the sound is skipped";
    Log::WarningOnce(line, line);
    return nullptr;
}

void AudioScript::Click(const char* caller) {
    if (AudioScript* p = Player(caller)) p->PlayClickSound();
}

void AudioScript::SettingsClick(const char* caller) {
    if (AudioScript* p = Player(caller)) p->PlaySettingsClickSound();
}

void AudioScript::PlayOnOwnSource(const Component& owner, const AudioClip& clip) {
    // Looks the source up on each call, since a static helper has no place to cache one per owner.
    AudioSource* source = owner.GetComponent<AudioSource>();
    if (!source) {
        // Type and path in the key keep the warnings of different objects apart.
        const std::string line = std::string(owner.TypeName()) + " on '" + owner.gameObject().Path() +
                                 "' has no AudioSource on its object; the sound is skipped";
        Log::WarningOnce(line, line);
        return;
    }
    source->PlayOneShot(clip);
}

}  // namespace hh
