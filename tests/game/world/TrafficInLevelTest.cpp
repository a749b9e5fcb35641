// The traffic as a level scene builds it from the car template: every car's wheels turn 10 degrees a frame
// about their own hubs (they ride in pairs, one object an axle), even while the level waits behind its
// objective dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/MeshFilter.h"
#include "game/world/TrafficTyreRotate.h"
#include "game/world/TrafficWaypointDriver.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {
namespace {

using TrafficInLevel = LevelScene;

TEST_F(TrafficInLevel, EveryCarTurnsEachWheelAboutItsHub) {
    Load("Level1");
    const auto cars = rt->FindObjectsOfType<TrafficWaypointDriver>();
    ASSERT_FALSE(cars.empty());
    for (TrafficWaypointDriver* car : cars) {
        SCOPED_TRACE(car->gameObject().Path());
        // Each hub is the middle of a wheel's tyre (the widest cylinder), in the car's axes.
        struct Hub {
            Transform* axle;
            Vec3 local;  // in the axle's axes
            Vec3 before;
        };
        std::vector<Hub> hubs;
        for (TrafficTyreRotate* spin : car->gameObject().GetComponentsInChildren<TrafficTyreRotate>()) {
            Transform& axle = spin->transform();
            auto* mesh = spin->GetComponent<MeshFilter>();
            ASSERT_NE(mesh, nullptr);
            for (const auto& part : mesh->shape)
                if (part.primitive == PrimitiveType::Cylinder && part.size.x > 0.6f)
                    hubs.push_back(
                        {&axle, part.position,
                         car->transform().InverseTransformPoint(axle.TransformPoint(part.position))});
        }
        EXPECT_EQ(hubs.size(), 4u);
        const Quat before = hubs.empty() ? Quat{} : hubs.front().axle->localRotation();
        Frames(3);
        for (const Hub& h : hubs) {
            // The hub stays where it was on the car while its axle turned 30 degrees about x.
            const Vec3 now = car->transform().InverseTransformPoint(h.axle->TransformPoint(h.local));
            EXPECT_LT((now - h.before).Magnitude(), 1e-4f);
            EXPECT_NEAR(std::fabs(Quat::Dot(h.axle->localRotation(), before * Quat::Euler(30, 0, 0))), 1.0f,
                        1e-5f);
        }
    }
}

}  // namespace
}  // namespace hh::test
