#pragma once
// The game's built-in sounds, made from oscillators, noise and envelopes (deterministic: the same samples
// on every run).
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace hh {

const std::vector<std::string>& BuiltInClipNames();
// The named built-in clip, its samples made when first needed; an empty clip for other names.
AudioClip BuiltInClip(std::string_view name);
// The named built-in clip, made afresh now; an empty clip for other names.
AudioClip SynthesizeBuiltInClip(std::string_view name);

}  // namespace hh
