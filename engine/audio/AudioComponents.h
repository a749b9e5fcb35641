#pragma once
// Registers the audio components for scene files: AudioSource, AudioListener.
namespace hh {

class ComponentRegistry;

void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace hh
