// The game's vector and rotation conventions, as tables of cases.
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hh {
namespace {

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    // Compares the length of the difference, so the tolerance covers the three components
    // together, not each one.
    if (Vec3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not " << b;
}

::testing::AssertionResult SameRotation(Quat a, Quat b, float tolDegrees = 0.01f) {
    // Compares the turn between the two and not their components, because q and -q are the same
    // rotation. Yaw -350 and yaw 10, for example, have half angles of -175 and 5 degrees, whose
    // sines and cosines are opposite in sign.
    float angle = Quat::Angle(a, b);
    if (angle <= tolDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << angle << " degrees";
}

// Angles read back: each in [0, 360) and within a hair of the expected angle.
::testing::AssertionResult SameAngles(Vec3 got, Vec3 want) {
    for (int i = 0; i < 3; ++i) {
        // Written as a negated range test so that NaN fails too, since every comparison with NaN
        // is false.
        if (!(got[i] >= 0.0f && got[i] < 360.0f))
            return ::testing::AssertionFailure() << got << " has a component outside [0, 360)";
        // The difference is taken around the circle, so 359.995 still matches an expected 0.
        if (std::fabs(Mathf::DeltaAngle(got[i], want[i])) > 0.01f)
            return ::testing::AssertionFailure() << got << " is not " << want;
    }
    return ::testing::AssertionSuccess();
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    // Past the top, pitch 100 reads back as 180 - 100 = 80 with yaw and roll both turned by 180.
    // Straight down (pitch 90), yaw and roll turn about the same axis, so only their difference is
    // left: 30 - 20 = 10. Straight up it is their sum, 30 + 20 = 50. Roll then reads 0.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{370, 400, -360}, {10, 40, 0}},
        {{0, 720, 0}, {0, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{89, 45, 10}, {89, 45, 10}},
        {{89.9f, 45, 10}, {89.9f, 45, 10}},  // near the top, yet yaw and roll still apart
        {{-89.9f, 45, 10}, {270.1f, 45, 10}},
        {{100, 0, 0}, {80, 180, 180}},  // past the top: the same rotation with pitch in range
        {{0, 180, 180}, {0, 180, 180}},
        // Straight up or down: roll folds into yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 0, 0}, {270, 0, 0}},
    };
    for (const Case& c : cases) {
        Quat q = Quat::Euler(c.in);
        Vec3 got = q.EulerAngles();
        EXPECT_TRUE(SameAngles(got, c.out)) << "Euler" << c.in;
        // Also rebuilds the rotation from the angles, which ties the expected table to the same
        // rotation and not just to plausible numbers.
        EXPECT_TRUE(SameRotation(Quat::Euler(got), q)) << "Euler" << c.in << " read back as " << got;
    }
    // Every rotation survives the trip through its angles, near the poles too.
    for (float pitch :
         {-180.0f, -135.0f, -90.0f, -89.99f, -45.0f, 0.0f, 30.0f, 89.99f, 90.0f, 90.01f, 160.0f})
        for (float yaw = -350.0f; yaw < 360.0f; yaw += 55.0f)
            for (float roll = -170.0f; roll < 360.0f; roll += 65.0f) {
                // Covers 11 pitches x 13 yaws x 9 rolls. The pitches within 0.01 of 90 on either
                // side test the switch to the pole handling, with twice the usual tolerance.
                Quat q = Quat::Euler(pitch, yaw, roll);
                EXPECT_TRUE(SameRotation(Quat::Euler(q.EulerAngles()), q, 0.02f))
                    << pitch << " " << yaw << " " << roll;
            }
}

TEST(Math, RotatingVectors) {
    struct Case {
        Quat q;
        Vec3 v, out;
        const char* what;
    };
    // The combined cases are picked so that the order shows. For Euler(0, 90, 90) on up, roll
    // turns up to the left and yaw turns left to forward; yaw first would leave up alone and end
    // at left. Likewise the product pitches forward to down, which yaw then keeps, where the
    // reverse order would give right.
    const Case cases[] = {
        {Quat::Euler(0, 90, 0), Vec3::Forward(), Vec3::Right(), "yaw 90 turns forward to the right"},
        {Quat::Euler(90, 0, 0), Vec3::Forward(), Vec3::Down(), "pitch 90 turns forward down"},
        {Quat::Euler(0, 0, 90), Vec3::Right(), Vec3::Up(), "roll 90 turns right up"},
        // Roll first, then pitch, then yaw.
        {Quat::Euler(0, 90, 90), Vec3::Up(), Vec3::Forward(), "roll then yaw"},
        {Quat::Euler(90, 0, 90), Vec3::Right(), Vec3::Forward(), "roll then pitch"},
        {Quat::Euler(90, 90, 0), Vec3::Right(), Vec3::Back(), "pitch then yaw"},
        {Quat::AngleAxis(90, Vec3::Up()), Vec3::Forward(), Vec3::Right(), "angle-axis agrees with yaw"},
        {Quat::AngleAxis(30, Vec3::Zero()), Vec3::Forward(), Vec3::Forward(), "no axis, no turn"},
        {Quat::Euler(0, 90, 0) * Quat::Euler(90, 0, 0), Vec3::Forward(), Vec3::Down(),
         "product applies right first"},
        // Into local axes: the inverse rotation.
        {Quat::Inverse(Quat::Euler(0, 90, 0)), Vec3::Right(), Vec3::Forward(), "world right in local axes"},
        {Quat::Inverse(Quat::Euler(0, 90, 0)), Vec3::Forward(), Vec3::Left(), "world forward in local axes"},
        {Quat::FromToRotation(Vec3::Forward(), Vec3::Up()), Vec3::Forward(), Vec3::Up(), "from-to"},
        {Quat::FromToRotation(Vec3::Forward(), Vec3::Back()), Vec3::Forward(), Vec3::Back(),
         "from-to opposite"},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(c.q * c.v, c.out)) << c.what;
    // Scale, then rotate, then move: (0, 0, 1) becomes (0, 0, 2), yaw 90 makes it (2, 0, 0), and
    // adding (1, 2, 3) gives (3, 2, 3).
    EXPECT_TRUE(Near(Mat4::TRS({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2}).MultiplyPoint(Vec3::Forward()),
                     {3, 2, 3}));
}

TEST(Math, LookRotationPointsForwardWithWorldUp) {
    // Mixes axis directions with ones that are not unit length, which LookRotation must normalise,
    // and the two vertical ones, where world up gives no sideways direction.
    const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0},   {-1, 0, 0}, {0, 0, -1},
                         {3, 4, 5}, {-2, -7, 1}, {0, 1, 0},  {0, -1, 0}};
    for (Vec3 d : dirs) {
        Quat q = Quat::LookRotation(d);
        EXPECT_TRUE(Near(q * Vec3::Forward(), d.Normalized())) << d;
        EXPECT_NEAR((q * Vec3::Right()).y, 0.0f, 1e-4f) << d << ": the right axis stays level";
        // Looking straight up or down leaves the up axis level, with y near 0, so its sign is only
        // checked for other directions.
        if (std::fabs(d.Normalized().y) < 0.999f) {
            EXPECT_GT((q * Vec3::Up()).y, 0.0f) << d;
        }
    }
    // Straight up or down keeps the right axis pointing right, like pitching the head.
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Up()), Quat::Euler(-90, 0, 0)));
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Down()), Quat::Euler(90, 0, 0)));
    // A zero vector has no direction to look along and gives no turn.
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Zero()), Quat::Identity()));
    // With right given as up, the head tips over to the right, which is a roll of -90.
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Forward(), Vec3::Right()), Quat::Euler(0, 0, -90)));
}

TEST(Math, ScalarAndVectorBlendsClampTheirFraction) {
    struct Case {
        float a, b, t, lerp, lerpAngle;
    };
    // LerpAngle adds a part of the shortest turn to a and does not wrap the result: 350 to 10 is
    // +20, so halfway is 360, and -170 to 170 is -20, so halfway is -180. From 720 to 0 the turn
    // is 0 and the result stays 720. An exact half turn counts as +180, so 180 to 0 passes through
    // 270.
    const Case cases[] = {
        {0, 10, 0.25f, 2.5f, 2.5f}, {0, 10, -0.5f, 0, 0},     {0, 10, 1.5f, 10, 10},
        {350, 10, 0.5f, 180, 360},  {10, 350, 0.5f, 180, 0},  {0, 180, 0.5f, 90, 90},
        {180, 0, 0.5f, 90, 270},    {0, -180, 0.5f, -90, 90}, {0, 190, 0.5f, 95, -85},
        {0, 181, 1.0f, 181, -179},  {720, 0, 0.5f, 360, 720}, {-170, 170, 0.5f, 0, -180},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::Lerp(c.a, c.b, c.t), c.lerp, 1e-4f) << c.a << " " << c.b << " " << c.t;
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.lerpAngle, 1e-3f) << c.a << " " << c.b << " " << c.t;
        // Mirrors the scalar case in y and holds z still, so a mix-up between components would
        // show.
        Vec3 va{c.a, -c.a, 1}, vb{c.b, -c.b, 1};
        EXPECT_TRUE(Near(Vec3::Lerp(va, vb, c.t), {c.lerp, -c.lerp, 1}, 1e-3f)) << c.t;
    }
    struct Delta {
        float a, b, d;
    };
    for (Delta c : {Delta{0, 180, 180}, Delta{180, 0, 180}, Delta{0, -180, 180}, Delta{0, 181, -179},
                    Delta{10, 370, 0}, Delta{359, 1, 2}, Delta{1, 359, -2}}) {
        float d = Mathf::DeltaAngle(c.a, c.b);
        EXPECT_NEAR(d, c.d, 1e-3f) << c.a << " to " << c.b;
        // The range is open at -180 and closed at 180, so opposite angles give +180 in either
        // direction. This check has no tolerance, unlike the one above.
        EXPECT_TRUE(d > -180.0f && d <= 180.0f);
    }
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
    EXPECT_EQ(Color::Lerp(Color::Clear(), Color::White(), -1.0f), Color::Clear());
    EXPECT_FLOAT_EQ(Color::Lerp(Color::Clear(), Color::White(), 0.5f).a, 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // An empty range gives 0 where the plain formula would divide 1 by 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-30, 360), 330);
    EXPECT_FLOAT_EQ(Mathf::Repeat(5, 0), 0) << "a zero length gives zero, not NaN";
}

TEST(Math, RotationBlends) {
    const Quat a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
    struct Case {
        Quat from, to;
        float t;
        float slerpYaw, lerpYaw;  // the blended rotation's yaw, for rotations about up
    };
    // At 0.25 the linear blend has y = 0.25 x 0.7071 = 0.1768 and w = 0.75 + 0.1768 = 0.9268, so
    // its yaw is 2 atan(0.1768 / 0.9268) = 21.598, while the spherical one gives 22.5. The
    // quaternion written out has a negative dot product with yaw 10, so a blend that did not flip
    // a sign would go the long way round. In the nearly equal pair the sine of the angle is close
    // to 0, which a spherical blend must not divide by carelessly.
    const Case cases[] = {
        {a, b, 0.5f, 45, 45},
        {a, b, 0.25f, 22.5f, 21.5982f},  // normalised linear runs behind spherical early on
        {a, b, 0.0f, 0, 0},
        {a, b, 1.0f, 90, 90},
        {a, b, -1.0f, 0, 0},  // clamped
        {a, b, 3.0f, 90, 90},
        {Quat::Euler(0, 10, 0), Quat::Euler(0, 350, 0), 0.5f, 0, 0},                     // the shorter way
        {Quat::Euler(0, 10, 0), Quat{-0.f, 0.0871557f, -0.f, -0.9961947f}, 0.5f, 0, 0},  // = yaw 350, negated
        {Quat::Euler(0, 0, 0), Quat::Euler(0, 179, 0), 0.5f, 89.5f, 89.5f},
        {Quat::Euler(0, 30, 0), Quat::Euler(0, 30.01f, 0), 0.5f, 30.005f, 30.005f},  // nearly equal
    };
    for (const Case& c : cases) {
        Quat s = Quat::Slerp(c.from, c.to, c.t), l = Quat::Lerp(c.from, c.to, c.t);
        EXPECT_TRUE(SameRotation(s, Quat::Euler(0, c.slerpYaw, 0)))
            << "slerp t=" << c.t << " got " << s.EulerAngles();
        EXPECT_TRUE(SameRotation(l, Quat::Euler(0, c.lerpYaw, 0)))
            << "lerp t=" << c.t << " got " << l.EulerAngles();
        // The squared length must stay 1, or repeated blending would drift away from a pure
        // rotation.
        EXPECT_NEAR(Quat::Dot(s, s), 1.0f, 1e-5f);
        EXPECT_NEAR(Quat::Dot(l, l), 1.0f, 1e-5f);
    }
    // Spherical blends turn at an even rate about any axis.
    Quat from = Quat::Euler(10, 20, 30), to = Quat::Euler(-40, 100, 5);
    // After a fraction t the turn made so far must be t times this angle, with an axis that is not
    // one of the main ones.
    float total = Quat::Angle(from, to);
    for (float t : {0.1f, 0.3f, 0.7f})
        EXPECT_NEAR(Quat::Angle(from, Quat::Slerp(from, to, t)), total * t, 0.02f) << t;
    // The third argument is a limit in degrees: 30 of the 90 are turned here, while 300 is more
    // than is left and stops at b without overshooting.
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(a, b, 30), Quat::Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(a, b, 300), b));
}

}  // namespace
}  // namespace hh
