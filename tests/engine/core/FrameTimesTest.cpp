// Frame-time figures: percentiles of known spreads within the histogram's half a percent, the worst frame
// exact, and the runtime's log lines for a scene's first frame, its end and the whole run.
#include "engine/core/FrameTimes.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

TEST(FrameTimes, PercentilesOfKnownSpreadsAndTheWorstFrame) {
    FrameTimes t;
    EXPECT_EQ(t.Percentile(0.5), 0.0);
    EXPECT_EQ(t.Summary(), "0 frames, p50 0.000 ms, p99 0.000 ms, worst 0.000 ms");
    // 1..1000 microseconds, one frame each, shuffled by a stride.
    for (int i = 0; i < 1000; ++i) t.Add(((i * 379) % 1000 + 1) * 1e-6);
    EXPECT_EQ(t.count(), 1000);
    EXPECT_DOUBLE_EQ(t.worst(), 1000e-6);
    EXPECT_NEAR(t.mean(), 500.5e-6, 1e-9);
    for (double p : {0.1, 0.5, 0.9, 0.99}) EXPECT_NEAR(t.Percentile(p), p * 1000e-6, p * 1000e-6 * 0.01) << p;
    // A single long frame moves the worst and not the middle.
    t.Add(0.25);
    EXPECT_DOUBLE_EQ(t.worst(), 0.25);
    EXPECT_NEAR(t.Percentile(0.5), 500e-6, 5e-6);
    EXPECT_EQ(t.Percentile(1.0), 0.25) << "never beyond the worst";
    // Nonsense durations count as instant frames rather than spoiling the figures.
    t.Add(-1.0);
    t.Add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(t.count(), 1003);
    EXPECT_DOUBLE_EQ(t.worst(), 0.25);
    t.Clear();
    EXPECT_EQ(t.count(), 0);
}

TEST(FrameTimes, TheRuntimeLogsEachScenesFiguresWhenItEndsAndTheRunsAtTheEnd) {
    LogCapture log;
    test::HeadlessRuntime h;
    h.AddScene("Yard", [](Runtime&, Scene&) {});
    h.AddScene(
        "Quay", [](Runtime&, Scene&) {}, 3);
    h.rt().SetLogFrameTimes(true);
    h.Load("Yard");
    h.Frames(5);
    EXPECT_EQ(log.Count("Scene 'Yard' is up: its first frame was done "), 1u);
    auto load = h.rt().LoadSceneAsync("Quay");
    while (!load->isDone()) h.Frame();
    h.Frames(2);
    EXPECT_EQ(log.Count("Frame times in 'Yard': "), 1u);
    EXPECT_EQ(log.Count("Scene 'Quay' is up"), 1u);
    const int64_t quayFrames = h.rt().sceneFrameTimes().count();
    EXPECT_EQ(quayFrames, 3) << "the frame that showed it first, and two more";
    h.rt().ReportFrameTimes();
    EXPECT_EQ(log.Count("Frame times in 'Quay': 3 frames, p50 "), 1u);
    EXPECT_EQ(log.Count("Frame times over the whole run: " + std::to_string(h.rt().runFrameTimes().count()) +
                        " frames"),
              1u);
    EXPECT_GE(h.rt().lastFrameCost().frame, h.rt().lastFrameCost().physics);
}

TEST(FrameTimes, RuntimesKeepQuietUnlessAsked) {
    LogCapture log;
    test::HeadlessRuntime h;
    h.AddScene("Yard", [](Runtime&, Scene&) {});
    h.Load("Yard");
    h.Frames(3);
    h.rt().ReportFrameTimes();
    EXPECT_EQ(log.Count("Frame times"), 0u);
    EXPECT_EQ(log.Count("is up"), 0u);
    EXPECT_EQ(h.rt().sceneFrameTimes().count(), 3) << "still gathered, for the stats overlay";
}

}  // namespace
}  // namespace hh
