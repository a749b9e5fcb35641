/*
 * Reads, writes and samples keyframe data. Keys come in from JSON through the codec, which accepts
 * a number, a short array or a colour and turns each into a plain list of floats. SortKeys has to
 * run before sampling, because Sample finds the pair of keys around a time by binary search and
 * blends between them. Duration and LastKeyTime work on keys in any order.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace hh {

namespace {
constexpr const char* kKeyExpected =
    "expected a key [seconds, value] with a number, an array of 1 to 4 numbers or a colour \"#rrggbb[aa]\"";
}

bool FieldCodec<AnimationKey>::Read(const nlohmann::json& j, AnimationKey& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number()) {
        ctx.Error(kKeyExpected);
        return false;
    }
    double t = j[0].get<double>();
    if (!std::isfinite(t) || t < 0.0 || t > 1e6) {
        ctx.Error("key time " + j[0].dump() + " is not a number of seconds from 0");
        return false;
    }
    const nlohmann::json& v = j[1];
    std::vector<float> value;
    if (v.is_number()) {
        value.push_back(static_cast<float>(v.get<double>()));
    } else if (v.is_string()) {
        Color c;
        if (!FieldCodec<Color>::Read(v, c, ctx)) return false;
        value = {c.r, c.g, c.b, c.a};
    } else if (v.is_array() && !v.empty() && v.size() <= 4) {
        for (const auto& n : v) {
            if (!n.is_number()) {
                ctx.Error(kKeyExpected);
                return false;
            }
            value.push_back(static_cast<float>(n.get<double>()));
        }
    } else {
        ctx.Error(kKeyExpected);
        return false;
    }
    // Checked after the narrowing to float, not before: 1e40 is a finite double but becomes
    // infinity as a float.
    for (float f : value) {
        if (!std::isfinite(f)) {
            ctx.Error("key value " + v.dump() + " is out of range");
            return false;
        }
    }
    // The key is filled in only once everything has passed, so a failed read leaves `out` as it
    // was.
    out.time = static_cast<float>(t);
    out.value = std::move(value);
    return true;
}

void FieldCodec<AnimationKey>::Write(const AnimationKey& key, nlohmann::json& out) {
    nlohmann::json value;
    // A single number goes out bare and anything else as an array, both of which Read takes back.
    // A key given as a colour string therefore comes out as an array of four numbers.
    if (key.value.size() == 1) {
        value = codec::ShortestDouble(key.value[0]);
    } else {
        value = nlohmann::json::array();
        for (float f : key.value) value.push_back(codec::ShortestDouble(f));
    }
    out = nlohmann::json::array({codec::ShortestDouble(key.time), value});
}

void AnimationTrack::describe(Describer<AnimationTrack>& d) {
    d.field("path", &AnimationTrack::path)
        .field("property", &AnimationTrack::property)
        .field("keys", &AnimationTrack::keys);
}

void AnimationTrack::SortKeys() {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
}

size_t AnimationTrack::Width() const {
    if (keys.empty()) return 0;
    size_t w = keys.front().value.size();
    for (const auto& k : keys)
        if (k.value.size() != w) return 0;
    return w;
}

float AnimationTrack::LastKeyTime() const {
    float end = 0.0f;
    for (const auto& k : keys) end = std::max(end, k.time);
    return end;
}

AnimationValue AnimationTrack::Sample(float time) const {
    size_t hint = keys.size();  // no pair: search
    return Sample(time, hint);
}

AnimationValue AnimationTrack::Sample(float time, size_t& hint) const {
    AnimationValue out;
    if (keys.empty()) return out;
    out.count = std::min<size_t>(keys.front().value.size(), 4);
    auto copy = [&](const AnimationKey& k) {
        for (size_t i = 0; i < out.count && i < k.value.size(); ++i) out.v[i] = k.value[i];
    };
    if (time <= keys.front().time) {
        copy(keys.front());
        return out;
    }
    // With both ends answered here, the time lies strictly inside the track, so the search below
    // finds neither the first key nor the end, and both hint and hint + 1 are valid indices.
    if (time >= keys.back().time) {
        copy(keys.back());
        return out;
    }
    // The last key at or before `time` and the first one after it: the hinted pair when it still holds,
    // otherwise found again (the same pair either way).
    if (!(hint + 1 < keys.size() && keys[hint].time <= time && time < keys[hint + 1].time)) {
        auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimationKey& k) { return t < k.time; });
        // With keys at 0, 2 and 4 and time 2, the first later key is index 2, so the pair is 1 and
        // 2.
        hint = static_cast<size_t>(next - keys.begin()) - 1;
    }
    const AnimationKey& a = keys[hint];
    const AnimationKey& b = keys[hint + 1];
    float span = b.time - a.time;
    // Keys [0, 5] and [2, 1.5] at time 0.5 give f = 0.25 and a value of 5 - 3.5 * 0.25 = 4.125.
    float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    for (size_t i = 0; i < out.count; ++i) {
        float va = i < a.value.size() ? a.value[i] : 0.0f;
        float vb = i < b.value.size() ? b.value[i] : va;
        out.v[i] = va + (vb - va) * f;
    }
    return out;
}

void AnimationClip::describe(Describer<AnimationClip>& d) {
    d.field("name", &AnimationClip::name)
        .field("loop", &AnimationClip::loop)
        .field("length", &AnimationClip::length)
        .field("tracks", &AnimationClip::tracks);
}

float AnimationClip::Duration() const {
    // A set length wins over the keys: with length 3 and a last key at 4, a run ends after 3
    // seconds.
    if (length > 0.0f) return length;
    float end = 0.0f;
    for (const auto& t : tracks) end = std::max(end, t.LastKeyTime());
    return end;
}

}  // namespace hh
