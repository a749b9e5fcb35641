#pragma once
// The clips the game can name. The built-in ones are synthesised, so the game needs no sound files: "click",
// "settingsClick", "crash", "impact", "levelComplete", "levelFailed", "checkpoint", "star", the seamless
// loops "engineLoop", "tyreSqueal" and "craneMotor", and "music" (a background loop). Each is made the first
// time it is asked for; PrepareAll makes them all at once (a window run does it at start-up so that no scene
// load waits for the music).
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace hh {

class AudioClips {
  public:
    // The clip of that name; an empty clip, with one warning per name, when there is none.
    static AudioClip Get(std::string_view name);
    // Like Get, without the warning.
    static AudioClip Find(std::string_view name);
    // Adds or replaces a clip under its own name; empty clips are refused.
    static void Register(const AudioClip& clip);
    static void PrepareAll();
    static std::vector<std::string> Names();
    // "click, crash, ..." for messages.
    static std::string NameList();
};

}  // namespace hh
