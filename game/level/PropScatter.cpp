/*
 * Start seeds the dice and places the first prop itself; the Scatter routine places the rest, one
 * per wait. Both go through SpawnStep, whose result says whether another step is due.
 */
#include "game/level/PropScatter.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/math/Quat.h"
#include "game/level/TemplateCopies.h"

namespace hh {

namespace {

// Shortest form that reads back the same: 10 -> "10", 2.5 -> "2.5".
std::string Shortest(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

}  // namespace

void PropScatter::describe(Describer<PropScatter>& d) {
    d.field("obj", &PropScatter::obj)
        .field("objectsize", &PropScatter::objectsize)
        .field("count", &PropScatter::count)
        .field("maxprefab", &PropScatter::maxprefab)
        .field("size", &PropScatter::size)
        .field("seed", &PropScatter::seed);
}

void PropScatter::Awake() {
    instance = this;
}

void PropScatter::Start() {
    // A negative seed wraps to a large unsigned one and is as repeatable as any other.
    dice_.seed(static_cast<uint32_t>(seed));
    Log::Info("size of planer" + Shortest(size));
    if (SpawnStep()) StartRoutine(Scatter());
}

Routine PropScatter::Scatter() {
    // Waits before it spawns, because Start has already taken a step.
    do {
        co_await wait(kStepWait);
    } while (SpawnStep());
}

bool PropScatter::SpawnStep() {
    if (obj.empty()) {
        if (!warned_)
            Log::Warning(std::string(kTypeName) + " on '" + gameObject().Path() +
                         "': no templates in obj; nothing to scatter");
        warned_ = true;
        return false;
    }
    std::uniform_int_distribution<size_t> pick(0, obj.size() - 1);
    const size_t which = pick(dice_);
    auto offset = [&](float edge) {
        // Half an edge to either side of the centre: an edge of 10 gives offsets from -5 to 5.
        return std::uniform_real_distribution<float>(-0.5f, 0.5f)(dice_) * edge;
    };
    // The braces make the x, y and z draws run in that order; the same seed needs this to give the
    // same layout.
    const Vec3 at =
        transform().position() + Vec3{offset(objectsize.x), offset(objectsize.y), offset(objectsize.z)};
    if (GameObject* original = obj[which].get()) {
        TemplateCopies::Spawn(runtime(), *original, at, Quat::Identity());
    } else if (!warned_) {
        Log::Warning(std::string(kTypeName) + " on '" + gameObject().Path() + "': template " +
                     std::to_string(which) + " of obj is not set; skipped");
        warned_ = true;
    }
    // An unset template counts too, so a list of unset ones still comes to an end. With maxprefab
    // 2 and count from 0, the third step makes count 3 and stops.
    ++count;
    if (count > maxprefab) {
        Log::Info("its ok");
        return false;
    }
    return true;
}

}  // namespace hh
