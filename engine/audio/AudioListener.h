#pragma once
// The ears of the scene. Sound is not placed in space, so the listener's position does not matter; the
// static master volume and pause act on everything the current runtime's audio service plays.
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class AudioListener : public Component {
    HH_COMPONENT(AudioListener)
  public:
    static void describe(Describer<AudioListener>& d);

    // 0..1; 1 without an audio service.
    static float Volume();
    static void SetVolume(float volume);
    static bool Paused();
    static void SetPaused(bool paused);
};

}  // namespace hh
