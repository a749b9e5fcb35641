#pragma once
// Plane geometry on the ground (x east, z north), the generator's fixed measures, and the scenery dice.
#include <cmath>
#include <cstdint>

namespace levelgen {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPieceLength = 40.0;       // road_straight's length
constexpr double kSampleStep = 1.0;         // metres between centreline samples
constexpr double kAutopilotStep = 4.0;      // metres between points of the autopilot's driving line
constexpr double kCraneStopBeforeEnd = 20;  // the crane stop, metres before the end of the yard leg
constexpr double kTruckFront = 3.4;         // the truck's front bumper ahead of its origin
// Surfaces above the land, never two in one plane: paving 1 cm up, the road's top 2 cm up.
constexpr double kPaveY = 0.01;
constexpr double kRoadY = 0.02;
constexpr double kApronWidth = 30;  // the paved quay along the water
constexpr double kTruckY = 0.6;

inline double Rad(double d) {
    return d * kPi / 180.0;
}

struct P {
    double x = 0, z = 0;
};
inline P operator+(P a, P b) {
    return {a.x + b.x, a.z + b.z};
}
inline P operator-(P a, P b) {
    return {a.x - b.x, a.z - b.z};
}
inline P operator*(P a, double s) {
    return {a.x * s, a.z * s};
}
inline double Length(P a) {
    return std::sqrt(a.x * a.x + a.z * a.z);
}
inline double Dist(P a, P b) {
    return Length(a - b);
}
// Yaw 0 looks along +z, 90 along +x (the world is left-handed, y up).
inline P Forward(double heading) {
    return {std::sin(Rad(heading)), std::cos(Rad(heading))};
}
inline P Right(double heading) {
    return {std::cos(Rad(heading)), -std::sin(Rad(heading))};
}
inline double WrapHeading(double h) {
    h = std::fmod(h, 360.0);
    return h < 0 ? h + 360.0 : h;
}

// Scenery dice: the same seed gives the same level on every machine.
class Dice {
  public:
    explicit Dice(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double Unit() { return (Next() & 0xffffff) / double(0x1000000); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    int Pick(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

  private:
    uint32_t state_;
};

}  // namespace levelgen
