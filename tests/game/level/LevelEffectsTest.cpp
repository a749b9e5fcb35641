// The effects of a run in a generated level, headless: the autopilot's drive throws up tyre dust, each gate
// flares as it is passed, confetti bursts when the level is done (and keeps flying while the game stands
// still); a truck driven into a barrier throws sparks, one dropped into the sea a splash.
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {
namespace {

class LevelEffects : public LevelScene {
  protected:
    // The effect objects by name; `owner` picks one riding on that object (a truck's own dust).
    std::vector<ParticleSystem*> Particles(const std::string& name, GameObject* owner = nullptr) {
        std::vector<ParticleSystem*> found;
        for (ParticleSystem* ps : rt->FindObjectsOfType<ParticleSystem>(true)) {
            if (ps->gameObject().name != name) continue;
            Transform* parent = ps->transform().parent();
            if (owner && (!parent || &parent->gameObject() != owner)) continue;
            found.push_back(ps);
        }
        return found;
    }
    GameObject* Truck() { return Manager().Loader.get(); }
};

TEST_F(LevelEffects, DustGatePulsesAndConfettiOnTheAutopilotsRun) {
    Load("Level1");
    ASSERT_EQ(Autopilot::Engage(true), "");
    ASSERT_EQ(Particles("WheelDust", Truck()).size(), 1u);
    ParticleSystem* dust = Particles("WheelDust", Truck())[0];
    std::vector<ParticleSystem*> pulses = Particles("GatePulse");
    ASSERT_EQ(pulses.size(), Manager().checkpoints.size());
    ASSERT_EQ(Particles("CompletionBurst").size(), 1u);
    ParticleSystem* confetti = Particles("CompletionBurst")[0];
    size_t mostDust = 0, mostPulse = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            mostDust = std::max(mostDust, dust->particles().size());
            for (ParticleSystem* p : pulses) mostPulse = std::max(mostPulse, p->particles().size());
            return Manager().outcomeDecided();
        },
        300));
    ASSERT_EQ(Manager().outcome(), "LevelComplete");
    EXPECT_GT(mostDust, 5u) << "pulling away and braking into the yard raise dust";
    EXPECT_GT(mostPulse, 20u) << "the gates flared as the truck went through";
    Frame();
    ASSERT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_GT(confetti->particles().size(), 100u);
    const Vec3 high = confetti->particles().front().position;
    EXPECT_GT(high.y, Truck()->transform().position().y + 2.0f) << "over the truck";
    Seconds(5.0);
    EXPECT_TRUE(confetti->particles().empty()) << "flew and fell while the game stood still";
}

TEST_F(LevelEffects, SparksOnAHardHitAndASplashInTheSea) {
    // The autopilot only takes the objective dialog away, then lets go.
    Load("Level1");
    ASSERT_EQ(Autopilot::Engage(true), "");
    Autopilot* pilot = rt->FindObjectOfType<Autopilot>(true);
    ASSERT_NE(pilot, nullptr);
    ASSERT_TRUE(RunUntil([&] { return pilot->phase() == Autopilot::Phase::Driving; }, 20));
    Autopilot::Engage(false);
    GameObject* truck = Truck();
    ASSERT_NE(truck, nullptr);
    auto* body = truck->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(Particles("ImpactSparks", truck).size(), 1u);
    ASSERT_EQ(Particles("SeaSplash").size(), 1u);
    ParticleSystem* sparks = Particles("ImpactSparks", truck)[0];
    ParticleSystem* splash = Particles("SeaSplash")[0];

    // Into a concrete barrier at 12 m/s.
    GameObject* barrier = rt->Find("Barrier");
    ASSERT_NE(barrier, nullptr);
    Vec3 at = barrier->transform().position();
    Vec3 away = (truck->transform().position() - at);
    away.y = 0;
    away = away.Normalized();
    truck->transform().SetPosition(at + away * 7.0f + Vec3(0, 0.3f, 0));
    body->SetVelocity(-away * 12.0f);
    size_t mostSparks = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        mostSparks = std::max(mostSparks, sparks->particles().size());
    }
    EXPECT_GT(mostSparks, 10u);

    // Dropped over the water, off the quay.
    GameObject* sea = rt->FindWithTag("Sea");
    ASSERT_NE(sea, nullptr);
    const Vec3 water = sea->transform().position();
    truck->transform().SetPosition({water.x - 380.0f, water.y + 3.0f, truck->transform().position().z});
    body->SetVelocity({0, -2, 0});
    size_t mostSpray = 0;
    float sprayHeight = 0;
    for (int i = 0; i < 90; ++i) {
        Frame();
        if (splash->particles().size() > mostSpray) {
            mostSpray = splash->particles().size();
            sprayHeight = splash->particles().front().position.y;
        }
    }
    EXPECT_GT(mostSpray, 100u);
    EXPECT_NEAR(sprayHeight, water.y - 1.2f, 1.5f) << "at the water line";
}

}  // namespace
}  // namespace hh::test
