// Particle systems stepped headless: bursts and streams within their cap, particles flying, falling,
// fading and dying on time, frozen by the game's pause unless they keep unscaled time.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace hh {
namespace {

// With every spread and the drag at zero, all particles share one path, which the plain ballistic
// formula predicts.
TEST(ParticleSystem, BurstsFlyFallFadeAndDieWithinTheCap) {
    Runtime rt;
    GameObject* o = rt.CreateObject("Sparks");
    o->transform().SetLocalPosition({0, 2, 0});
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->maxParticles = 50;
    ps->lifetime = 1.0f;
    ps->lifetimeSpread = 0.0f;
    ps->speed = 5.0f;
    ps->speedSpread = 0.0f;
    ps->spreadAngle = 0.0f;  // straight up
    ps->drag = 0.0f;
    ps->startColor = Color(1, 0.5f, 0, 1);
    ps->endColor = Color(1, 0.5f, 0, 0);
    ps->palette = {Color(0.5f, 1, 1)};
    ps->Emit(80);
    ASSERT_EQ(ps->particles().size(), 50u) << "no more than the cap";
    // Taken again as q after stepping, since Step may erase or move elements and leave this
    // reference dangling.
    const ParticleSystem::Particle& p = ps->particles().front();
    EXPECT_FLOAT_EQ(p.position.y, 2.0f);
    EXPECT_FLOAT_EQ(ps->ColorOf(p).r, 0.5f) << "tinted by its palette colour";

    for (int i = 0; i < 25; ++i) ps->Step(0.02f);  // half a second: up, then slowing under gravity
    const ParticleSystem::Particle& q = ps->particles().front();
    // 2 + 2.5 - 1.23 = 3.27 m. The tolerance leaves room for stepwise integration, which at 0.02 s
    // can stray about 0.05 m from the formula.
    EXPECT_NEAR(q.position.y, 2.0f + 5.0f * 0.5f - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(ps->ColorOf(q).a, 0.5f, 0.03f) << "half faded at half its life";
    EXPECT_GT(ps->SizeOf(q), ps->startSize);
    // 51 steps make 1.02 s, one step past the lifetime, so rounding in the summed time does not
    // decide the result.
    for (int i = 0; i < 26; ++i) ps->Step(0.02f);
    EXPECT_TRUE(ps->particles().empty()) << "all gone after their lifetime";

    // A stream: ten a second.
    ps->emitting = true;
    // Half a second at this rate makes five, and none reaches its 1 s lifetime before the count.
    ps->emissionRate = 10.0f;
    for (int i = 0; i < 25; ++i) ps->Step(0.02f);
    EXPECT_NEAR(static_cast<double>(ps->particles().size()), 5.0, 1.0);
}

TEST(ParticleSystem, PausedGameFreezesItUnlessItKeepsUnscaledTime) {
    Runtime rt;
    auto* scaled = rt.CreateObject("Dust")->AddComponent<ParticleSystem>();
    auto* unscaled = rt.CreateObject("Confetti")->AddComponent<ParticleSystem>();
    unscaled->unscaledTime = true;
    for (ParticleSystem* ps : {scaled, unscaled}) {
        ps->lifetime = 0.5f;
        ps->lifetimeSpread = 0.0f;
        ps->Burst();
        ASSERT_EQ(ps->particles().size(), static_cast<size_t>(ps->burstCount));
    }
    rt.Frame(1.0f / 60.0f);
    // The scaled system is about 1/60 s old here. The 60 paused frames bring a full second of
    // unscaled time, twice the lifetime.
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60.0f);
    // Set through a static call, not on rt, so it is put back rather than left at zero for later
    // tests.
    Time::SetTimeScale(1.0f);
    EXPECT_FALSE(scaled->particles().empty()) << "frozen while paused";
    EXPECT_TRUE(unscaled->particles().empty()) << "lived out its half second";
}

}  // namespace
}  // namespace hh
