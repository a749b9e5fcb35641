/*
 * Plays interface sounds through the audio source on the player's own object. The static helpers
 * find the player through `instance`, which Awake sets, and each named Play method passes its clip
 * to PlayOnce, which makes sure of the source first. Screens with their own source bypass the
 * shared player and use PlayOnOwnSource.
 */
#include "game/menus/UiSoundPlayer.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"

namespace hh {

Ref<UiSoundPlayer> UiSoundPlayer::instance;

void UiSoundPlayer::describe(Describer<UiSoundPlayer>& d) {
    d.field("levelCompleteClip", &UiSoundPlayer::levelCompleteClip)
        .field("levelFailedClip", &UiSoundPlayer::levelFailedClip)
        .field("clickClip", &UiSoundPlayer::clickClip)
        .field("settingsClickClip", &UiSoundPlayer::settingsClickClip)
        .field("checkPointClip", &UiSoundPlayer::checkPointClip)
        .field("breakableObjectsClip", &UiSoundPlayer::breakableObjectsClip);
    d.operation("PlayClickSound", &UiSoundPlayer::PlayClickSound)
        .operation("PlaySettingsClickSound", &UiSoundPlayer::PlaySettingsClickSound)
        .operation("PlayLevelCompleteSound", &UiSoundPlayer::PlayLevelCompleteSound)
        .operation("PlayLevelFailedSound", &UiSoundPlayer::PlayLevelFailedSound)
        .operation("PlayCheckPointSound", &UiSoundPlayer::PlayCheckPointSound)
        .operation("PlayBreakableObjectSound", &UiSoundPlayer::PlayBreakableObjectSound);
}

void UiSoundPlayer::Awake() {
    instance = this;
}

void UiSoundPlayer::Start() {
    audioSource = GetComponent<AudioSource>();
}

void UiSoundPlayer::PlayOnce(const AudioClip& clip) {
    // A button pressed before the player's first frame still sounds.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    // Still empty after the second look-up, so the object has no source; PlayOnOwnSource looks
    // once more and gives up with its warning.
    if (!audioSource) {
        PlayOnOwnSource(*this, clip);  // logs the missing source
        return;
    }
    audioSource->PlayOneShot(clip);
}

void UiSoundPlayer::PlayClickSound() {
    PlayOnce(clickClip);
}
void UiSoundPlayer::PlaySettingsClickSound() {
    PlayOnce(settingsClickClip);
}
void UiSoundPlayer::PlayLevelCompleteSound() {
    PlayOnce(levelCompleteClip);
}
void UiSoundPlayer::PlayLevelFailedSound() {
    PlayOnce(levelFailedClip);
}
void UiSoundPlayer::PlayCheckPointSound() {
    PlayOnce(checkPointClip);
}
void UiSoundPlayer::PlayBreakableObjectSound() {
    PlayOnce(breakableObjectsClip);
}

// Callers must test the result, as the Click helpers do, since a scene may have no player.
UiSoundPlayer* UiSoundPlayer::Player(const char* caller) {
    if (UiSoundPlayer* p = instance.get()) return p;
    const std::string line =
        std::string(caller) + ": no " + kTypeName + " in this scene, the sound is skipped";
    // The line is its own key, so each caller name gets its own warning and repeated presses do
    // not fill the log.
    Log::WarningOnce(line, line);
    return nullptr;
}

void UiSoundPlayer::Click(const char* caller) {
    if (UiSoundPlayer* p = Player(caller)) p->PlayClickSound();
}

void UiSoundPlayer::SettingsClick(const char* caller) {
    if (UiSoundPlayer* p = Player(caller)) p->PlaySettingsClickSound();
}

void UiSoundPlayer::Click(const Component& screen, const char* operation) {
    // The joined string is a temporary that lives until the end of this full expression, so the
    // pointer from c_str() is valid during the call but must not be kept beyond it. A screen type
    // Shop with operation Open gives "Shop.Open".
    Click((std::string(screen.TypeName()) + "." + operation).c_str());
}

void UiSoundPlayer::SettingsClick(const Component& screen, const char* operation) {
    SettingsClick((std::string(screen.TypeName()) + "." + operation).c_str());
}

void UiSoundPlayer::PlayOnOwnSource(const Component& owner, const AudioClip& clip) {
    AudioSource* source = owner.GetComponent<AudioSource>();
    if (!source) {
        // The object's path is part of the line, so two objects of the same type are reported
        // apart.
        const std::string line = std::string(owner.TypeName()) + " on '" + owner.gameObject().Path() +
                                 "' has no AudioSource on its object; the sound is skipped";
        Log::WarningOnce(line, line);
        return;
    }
    source->PlayOneShot(clip);
}

}  // namespace hh
