#pragma once
// Plays a level scene the way a player would, for tests, demos and the --autopilot flag: it presses the
// objective dialog's button, then steers, throttles and brakes the truck along the level's driving line
// through the checkpoints, slows into the crane yard, waits out the loading, drives on to the parking bay,
// stops inside it and waits for the gauge. Everything it does goes through the player's own inputs: button
// clicks through the UI and the gamepad's stick and triggers through the input service. It reads what a
// player sees (where the truck is, how fast it goes, which dialog is up) and nothing else changes.
//
// Where the line crosses a traffic road it gives way as a careful driver would: it watches the traffic cars
// (where they are, how fast they move) and slows or stops when the truck would reach a car's path together
// with the car.
//
// The balls, stars and parcels of a level lie on its driving line, so following the line collects them. The
// bay takes a truck only with the level's points: short of them the autopilot stops before the bay and waits
// (the clock then runs out) rather than drive in and fail. Crash zones ("GameOver") stay clear of the line;
// one that comes within reach of it is reported when the autopilot plans its drive.
//
// The level generator places one on every level with the driving line; it idles until engaged, by the
// --autopilot flag (LaunchOptions::autopilot) or by Engage(true), and stays engaged through scene loads.
//
// In the career scene ("Game Play") each level's group carries its own driving line, from the level's spawn
// point to its delivery bay; only the running level's group is active, so only its autopilot drives.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;
class CareerLevelManager;
class VehicleController;

class Autopilot : public Component {
    HH_COMPONENT(Autopilot)
  public:
    // The driving line from the start to the middle of the parking bay, a point every few metres.
    std::vector<Vec3> route;
    // Metres along the line of the crane yard's trigger (negative: none); the truck arrives there slowly.
    float midpointDistance = -1.0f;
    float cruiseSpeed = 16.0f;      // m/s on the straight
    float lateralAccel = 2.6f;      // m/s^2 allowed in bends
    float brakeDecel = 3.0f;        // m/s^2 planned when slowing for a bend, the crane or the bay
    float approachSpeed = 3.0f;     // m/s into the crane yard
    float approachLength = 25.0f;   // metres before the crane trigger already at approachSpeed
    float trafficClearance = 7.5f;  // metres kept between the truck's middle and a traffic car's
    float trafficLookAhead = 4.0f;  // seconds ahead the truck and the traffic are foreseen
    float bayHoldBack = 12.0f;      // metres before the bay's middle where a truck short of points waits
    float zoneClearance = 4.0f;     // metres the line keeps from a crash zone's edge

    static void describe(Describer<Autopilot>& d);

    // Turns the autopilot on or off for this run. On: the running level must have a driving line; the reason
    // it cannot drive is returned ("" when it can). Off always succeeds and lets go of the controls.
    static std::string Engage(bool on);
    static bool Engaged();
    // Forgets any Engage, so the command line's --autopilot decides again (a fresh game in the same process).
    static void LeaveToCommandLine() { engaged_.reset(); }

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // ---- what it is doing, for tests and the log
    // Waiting: the controls are away (the crane is loading, or the game is paused). ShortOfPoints: held
    // before the bay for want of points.
    enum class Phase { Idle, Objective, Driving, GivingWay, Waiting, Parking, ShortOfPoints, Done };
    Phase phase() const { return phase_; }
    // Metres along the driving line the truck has come.
    float progress() const { return progress_; }
    // Planned speed (m/s) at a distance along the line.
    float PlannedSpeed(float distance) const;
    float length() const { return distances_.empty() ? 0.0f : distances_.back(); }
    // The nearest the driving line comes to a crash zone ("GameOver" trigger), in metres (infinity without
    // one).
    float CrashZoneClearance() const;

  private:
    struct Controls {
        float steer = 0.0f;
        float throttle = 0.0f;
        float brake = 0.0f;
        bool operator==(const Controls&) const = default;
    };

    void Plan();
    void DriveCareer(CareerLevelManager& career);
    bool PressDialogs();
    void Drive(GameObject& truck, VehicleController& controller);
    void TrackProgress(Vec3 position);
    void WatchTraffic();
    bool HoldingForPoints(float& wanted);
    bool MustGiveWay(float speed, float wanted) const;
    Vec3 PointAt(float distance) const;
    void Send(const Controls& c);
    void LetGo();

    static inline std::optional<bool> engaged_;  // set by Engage; else the command line decides

    std::vector<float> distances_;  // along the line, per route point
    std::vector<float> planned_;    // speed per route point
    size_t segment_ = 0;            // route segment the truck was last found on
    bool lost_ = true;              // not driving since then: look for the truck along the whole line
    float progress_ = 0.0f;
    Phase phase_ = Phase::Idle;
    struct Car {
        Ref<GameObject> object;
        Vec3 position;
        Vec3 velocity;
        // There and active when last watched, earlier in this frame's update: the cars are looked up once a
        // frame, not again for every question about them.
        bool watched = false;
    };
    std::vector<Car> traffic_;
    mutable std::vector<Vec3> truckSlices_;  // MustGiveWay's scratch: the truck's place at each slice ahead
    bool trafficFound_ = false;
    Controls sent_;
    bool holding_ = false;  // inputs are held through the input service
    bool saidShort_ = false;
};

}  // namespace hh
