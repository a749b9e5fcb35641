// The harbour the level generator puts round the road, in every generated level: nothing solid of it stands
// on the road the autopilot drives, and containers stand on the ground or squarely on one another.
#include <cmath>
#include <map>
#include <tuple>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSettings.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {
namespace {

class LevelScenery : public LevelScene {
  protected:
    // Metres from `p` to the driving line (on the ground).
    static float ToLine(const std::vector<Vec3>& line, Vec3 p) {
        float best = 1e9f;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const Vec3 a{line[i].x, 0, line[i].z}, b{line[i + 1].x, 0, line[i + 1].z}, q{p.x, 0, p.z};
            const Vec3 ab = b - a;
            const float t = Mathf::Clamp01(Vec3::Dot(q - a, ab) / std::max(1e-6f, ab.SqrMagnitude()));
            best = std::min(best, (a + ab * t - q).Magnitude());
        }
        return best;
    }
};

TEST_F(LevelScenery, LeavesTheRoadClearAndStacksContainersSquarely) {
    for (int level = 1; level <= 15; ++level) {
        const std::string scene = "Level" + std::to_string(level);
        SCOPED_TRACE(scene);
        Load(scene);
        Autopilot* pilot = rt->FindObjectOfType<Autopilot>(true);
        GameObject* props = Find("Props");
        ASSERT_TRUE(pilot && props);
        const std::vector<Vec3>& line = pilot->route;

        // Every solid thing beside the road: its footprint, a point a metre, at least 5.5 m from the line
        // (the road is 10 m wide).
        int solid = 0;
        for (BoxCollider* box : props->GetComponentsInChildren<BoxCollider>()) {
            if (!box->enabled() || box->isTrigger) continue;
            ++solid;
            const Mat4 m = box->transform().localToWorldMatrix();
            const int nx = 1 + static_cast<int>(box->size.x), nz = 1 + static_cast<int>(box->size.z);
            float nearest = 1e9f;
            for (int i = 0; i <= nx; ++i)
                for (int j = 0; j <= nz; ++j) {
                    const Vec3 local = box->center + Vec3{box->size.x * (i / float(nx) - 0.5f), 0,
                                                          box->size.z * (j / float(nz) - 0.5f)};
                    nearest = std::min(nearest, ToLine(line, m.MultiplyPoint(local)));
                }
            EXPECT_GT(nearest, 5.5f) << box->gameObject().Path() << " stands on the road";
        }
        EXPECT_GT(solid, 0) << "the lamps at least are solid";

        // Containers: on the ground, or 2.6 m up on one just like it, turned the same way or round.
        std::map<std::tuple<long, long, long>, float> at;  // centimetres -> yaw
        std::vector<GameObject*> containers;
        for (Transform* t : props->transform().children())
            if (t->gameObject().name == "Container") containers.push_back(&t->gameObject());
        for (GameObject* c : containers) {
            const Vec3 p = c->transform().position();
            at[{std::lround(p.x * 100), std::lround(p.y * 100), std::lround(p.z * 100)}] =
                c->transform().eulerAngles().y;
        }
        for (GameObject* c : containers) {
            const Vec3 p = c->transform().position();
            const Vec3 e = c->transform().eulerAngles();
            for (float tilt : {e.x, e.z})
                EXPECT_NEAR(std::fmod(tilt + 180.0f, 360.0f), 180.0f, 1e-3f) << c->Path() << " is tilted";
            const float tiers = p.y / 2.6f;
            EXPECT_NEAR(tiers, std::round(tiers), 1e-3f) << c->Path() << " floats at " << p.y << " m";
            if (p.y < 1.0f) continue;
            auto below =
                at.find({std::lround(p.x * 100), std::lround((p.y - 2.6f) * 100), std::lround(p.z * 100)});
            ASSERT_NE(below, at.end()) << c->Path() << " has nothing under it";
            const float turn = std::fmod(std::fabs(below->second - e.y) + 1e-3f, 180.0f);
            EXPECT_LT(turn, 2e-3f) << c->Path() << " is turned across the one below";
        }
        EXPECT_GT(containers.size(), 20u);
    }
}

// The lamp posts light the road exactly in the levels where the sun is low, and such a level has lamps to
// light.
TEST_F(LevelScenery, LightsTheLampsWhenTheSunIsLow) {
    int dusk = 0;
    for (int level = 1; level <= 15; ++level) {
        const std::string scene = "Level" + std::to_string(level);
        SCOPED_TRACE(scene);
        Load(scene);
        RenderSettings* settings = rt->FindObjectOfType<RenderSettings>(true);
        Light* sun = rt->FindObjectOfType<Light>(true);
        ASSERT_TRUE(settings && sun);
        const float pitch = sun->transform().eulerAngles().x;
        const bool low = pitch > 0.0f && pitch < 20.0f;
        EXPECT_EQ(settings->lampsOn, low) << "sun " << pitch << " degrees up";
        if (!low) continue;
        ++dusk;
        EXPECT_FALSE(rt->FindObjectsOfType<PointLight>().empty()) << "a dusk level without a lamp";
    }
    EXPECT_GT(dusk, 0);
}

}  // namespace
}  // namespace hh::test
