/*
 * Adds AudioSource and then AudioListener to the given registry, in one chained call.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"

namespace hh {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Add<AudioSource>().Add<AudioListener>();
}

}  // namespace hh
