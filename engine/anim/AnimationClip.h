#pragma once
// Keyframed clips played by the Animator, written in scene files as
//
//   {"name": "Lift", "loop": false, "tracks": [
//       {"path": "Arm/Hook", "property": "localPosition.y",  "keys": [[0, 5], [2, 1.5], [4, 5]]},
//       {"path": "Arm",      "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [4, [0, 90, 0]]]},
//       {"path": "Fade",     "property": "Image.color",      "keys": [[0, "#00000000"], [1, "#000000"]]},
//       {"path": "Fade",     "property": "Image.color.a",    "keys": [[0, 0], [1, 1]]}]}
//
// A key is [seconds, value]; a value is a number, an array of up to 4 numbers, or a colour "#rrggbb[aa]"
// (read as [r, g, b, a]). Between keys values blend linearly, component by component (Euler angles too, so
// [0, 0, 0] to [0, 360, 0] is a whole turn); before the first key the first value holds, after the last the
// last. `path` names a child of the animator's object ("" for the object itself). `property` is one of
// localPosition, localEulerAngles, localScale, or "ComponentType.field" for a described float, Vec2, Vec3 or
// Color field of a component on that object (a dotted field path reaches into records); any of them may end
// in a channel (.x .y .z .w or .r .g .b .a) to animate one component of the value with one-number keys.
// A clip lasts `length` seconds, or up to its last key when length is 0; a looping clip starts over then,
// any other clip holds its last keys.
#include <array>
#include <string>
#include <vector>

#include "engine/data/FieldCodec.h"

namespace hh {

struct AnimationKey {
    float time = 0.0f;
    std::vector<float> value;  // 1 to 4 numbers
};

template <>
struct FieldCodec<AnimationKey> {
    static bool Read(const nlohmann::json& j, AnimationKey& out, LoadContext& ctx);
    static void Write(const AnimationKey& key, nlohmann::json& out);
    static constexpr const char* kName = "animation key";
};

// A sampled value: `count` numbers.
struct AnimationValue {
    std::array<float, 4> v{};
    size_t count = 0;
};

struct AnimationTrack {
    std::string path;
    std::string property;
    std::vector<AnimationKey> keys;

    static void describe(Describer<AnimationTrack>& d);

    // Keys in time order (equal times keep their written order); Sample expects it.
    void SortKeys();
    // The width every key shares, or 0 when the keys disagree (or there are none).
    size_t Width() const;
    AnimationValue Sample(float time) const;
    // The same, starting from the pair of keys the last call used (`hint`, kept by the caller between calls):
    // a clip playing on mostly stays between the same two keys from one frame to the next.
    AnimationValue Sample(float time, size_t& hint) const;
    float LastKeyTime() const;
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    float length = 0.0f;  // seconds; 0: up to the last key of any track
    std::vector<AnimationTrack> tracks;

    static void describe(Describer<AnimationClip>& d);

    // How long one run of the clip takes.
    float Duration() const;
};

}  // namespace hh
