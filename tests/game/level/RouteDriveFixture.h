#pragma once
// A real level with its truck carried along the driving line by hand: placed a little further each frame and
// halted there, so every contact along the way comes from the physics as in play, from all of the truck's
// colliders. For the route-event and level-goal tests.
#include <cmath>
#include <utility>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/vehicle/TruckRouteEvents.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {

class RouteDrive : public LevelScene {
  protected:
    // Loads the level past its objective dialog, with the chosen truck in hand.
    void Start(const std::string& scene = "Level1") {
        Load(scene);
        Manager().objectiveok();
        Frame();
        truck = Manager().Loader.get();
        ASSERT_NE(truck, nullptr);
        body = truck->GetComponent<Rigidbody>();
        events = truck->GetComponent<TruckRouteEvents>();
        pilot = rt->FindObjectOfType<Autopilot>(true);
        ASSERT_TRUE(body && events && pilot);
        distances.clear();
        Vec3 last = pilot->route.front();
        float s = 0;
        for (Vec3 p : pilot->route) {
            s += Vec3::Distance(last, p);
            distances.push_back(s);
            last = p;
        }
    }

    // A point of the driving line and the heading there.
    std::pair<Vec3, float> Line(float s) const {
        const auto& r = pilot->route;
        size_t i = 1;
        while (i + 1 < r.size() && distances[i] < s) ++i;
        const float t =
            Mathf::Clamp01((s - distances[i - 1]) / std::max(1e-3f, distances[i] - distances[i - 1]));
        Vec3 d = r[i] - r[i - 1];
        return {Vec3::Lerp(r[i - 1], r[i], t), std::atan2(d.x, d.z) * Mathf::kRad2Deg};
    }
    // Puts the truck at rest `s` metres along the line, `lateral` metres to its right.
    void Put(float s, float lateral = 0.0f) {
        auto [p, yaw] = Line(s);
        const Quat heading = Quat::Euler(0, yaw, 0);
        p = p + heading * Vec3::Right() * lateral;
        p.y = truck->transform().position().y;
        truck->transform().SetPositionAndRotation(p, heading);
        body->Halt();
    }
    // Carries the truck from `from` to `to` metres at `speed` m/s of scaled time.
    void Carry(float from, float to, float speed = 8.0f, float lateral = 0.0f) {
        float s = from;
        const float step = speed * kStep * (to >= from ? 1.0f : -1.0f);
        while ((step > 0 && s < to) || (step < 0 && s > to)) {
            Put(s, lateral);
            Frame();
            s += step;
        }
        Put(to, lateral);
        Frame();
    }
    // Metres along the line of the point nearest to an object.
    float DistanceOf(const GameObject& o) const {
        const Vec3 g = o.transform().position();
        float best = 1e9f, at = 0;
        for (float s = 0; s < pilot->length(); s += 0.25f) {
            const float d = Vec3::Distance(Line(s).first, Vec3{g.x, 0, g.z});
            if (d < best) {
                best = d;
                at = s;
            }
        }
        return at;
    }
    float DistanceOf(const std::string& path) { return DistanceOf(*Find(path)); }

    GameObject* truck = nullptr;
    Rigidbody* body = nullptr;
    TruckRouteEvents* events = nullptr;
    Autopilot* pilot = nullptr;
    std::vector<float> distances;
};

}  // namespace hh::test
