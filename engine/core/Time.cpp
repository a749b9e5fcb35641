/*
 * Forwards static clock calls to the current runtime's TimeState, looking the runtime up on each
 * call. Without a runtime, reads give the defaults (time scale 1, fixed step 0.02, the rest 0) and
 * SetTimeScale does nothing.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace hh {

namespace {
const TimeState kNoClock{};
const TimeState& Clock() {
    return Runtime::Current() ? Runtime::Current()->time() : kNoClock;
}
}  // namespace

float Time::DeltaTime() {
    return Clock().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Clock().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return Clock().fixedDeltaTime;
}
float Time::TimeScale() {
    return Clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    if (Runtime::Current()) Runtime::Current()->SetTimeScale(scale);
}
double Time::SinceStart() {
    return Clock().time;
}
double Time::UnscaledSinceStart() {
    return Clock().unscaledTime;
}
int64_t Time::FrameCount() {
    return Clock().frameCount;
}

}  // namespace hh
