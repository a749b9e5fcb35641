#pragma once
// Frame timing. Time scale 0 stops physics steps, scaled waits and tweens; the frame loop goes on.
#include <cstdint>

namespace hh {

struct TimeState {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;          // scaled step of this frame (the fixed step inside physics steps)
    float unscaledDeltaTime = 0.0f;  // real step of this frame
    double time = 0.0;               // scaled seconds since start
    double unscaledTime = 0.0;
    double fixedTime = 0.0;  // scaled seconds simulated by physics steps
    float fixedDeltaTime = 0.02f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

// Static access to the current runtime's clock, for components.
class Time {
  public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double SinceStart();
    static double UnscaledSinceStart();
    static int64_t FrameCount();
};

}  // namespace hh
