#pragma once
// The clips the game can name. The built-in ones are synthesised, so the game needs no sound files: "click",
// "settingsClick", "crash", "impact", "ballHit", "levelComplete", "levelFailed", "checkpoint", "star", the
// seamless loops "engineLoop", "tyreSqueal" and "craneMotor", and "music" (a background loop). Their samples
// are made when something first sounds them; PrepareAll has a worker thread make them all ahead of that (a
// window run starts it at start-up, so that neither the start nor the first scene waits for the music).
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
    // Starts making every registered clip's samples on a worker thread (once); returns at once.
    static void PrepareAll();
    static std::vector<std::string> Names();
    // "click, crash, ..." for messages.
    static std::string NameList();
};

}  // namespace hh
