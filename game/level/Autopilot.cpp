#include "game/level/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Describer.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiAutomation.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/LaunchOptions.h"
#include "game/level/CareerLevelManager.h"
#include "game/level/LevelManager.h"
#include "game/vehicle/TruckRouteEvents.h"

namespace hh {

namespace {

constexpr float kKmh = 3.6f;

// The stick and triggers read 0 inside a small dead zone and rescale the rest; ask for the raw value that
// reads as `wanted`.
float ThroughDeadZone(float wanted) {
    const float a = std::fabs(wanted);
    if (a < 1e-3f) return 0.0f;
    const float raw =
        InputService::kStickDeadZone + (1.0f - InputService::kStickDeadZone) * std::min(a, 1.0f);
    return wanted < 0.0f ? -raw : raw;
}

float Flat(Vec3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

void Autopilot::describe(Describer<Autopilot>& d) {
    d.field("route", &Autopilot::route)
        .field("midpointDistance", &Autopilot::midpointDistance)
        .field("cruiseSpeed", &Autopilot::cruiseSpeed)
        .field("lateralAccel", &Autopilot::lateralAccel)
        .field("brakeDecel", &Autopilot::brakeDecel)
        .field("approachSpeed", &Autopilot::approachSpeed)
        .field("approachLength", &Autopilot::approachLength)
        .field("trafficClearance", &Autopilot::trafficClearance)
        .field("trafficLookAhead", &Autopilot::trafficLookAhead);
}

// ============================================================================================ engaging

bool Autopilot::Engaged() {
    return engaged_.value_or(LaunchOptions::autopilot);
}

std::string Autopilot::Engage(bool on) {
    Runtime* rt = Runtime::Current();
    if (!on) {
        engaged_ = false;
        if (rt)
            for (Autopilot* a : rt->FindObjectsOfType<Autopilot>(true)) a->LetGo();
        return "";
    }
    if (!rt) return "no game is running";
    if (!Input::CurrentService()) return "the game has no input service to drive with";
    const std::string scene = rt->activeScene().name();
    Autopilot* a = rt->FindObjectOfType<Autopilot>(true);
    if (!a) return "scene '" + scene + "' is not a level with a driving line";
    if (a->route.size() < 2) return "the driving line of scene '" + scene + "' has fewer than two points";
    if (!LevelManager::instance && !CareerLevelManager::instance)
        return "scene '" + scene + "' has no level manager running";
    engaged_ = true;
    return "";
}

// ============================================================================================ planning

void Autopilot::Start() {
    Plan();
    const float clearance = CrashZoneClearance();
    if (clearance < zoneClearance)
        Log::Warning("Autopilot: the driving line of '" + gameObject().scene().name() + "' passes " +
                     std::to_string(clearance) + " m from a crash zone");
}

float Autopilot::CrashZoneClearance() const {
    float best = std::numeric_limits<float>::infinity();
    for (GameObject* zone : runtime().FindGameObjectsWithTag("GameOver")) {
        auto* box = zone->GetComponent<BoxCollider>();
        if (!box) continue;
        const Transform& t = zone->transform();
        const Vec3 half = Vec3::Scale(box->size, t.lossyScale()) * 0.5f;
        for (const Vec3& p : route) {
            // Flat distance from the line point to the zone's box, in the zone's own axes.
            const Vec3 local = t.InverseTransformPoint(p) - box->center;
            const Vec3 scaled = Vec3::Scale(local, t.lossyScale());
            const float dx = std::max(0.0f, std::fabs(scaled.x) - half.x);
            const float dz = std::max(0.0f, std::fabs(scaled.z) - half.z);
            best = std::min(best, std::sqrt(dx * dx + dz * dz));
        }
    }
    return best;
}

void Autopilot::Plan() {
    const size_t n = route.size();
    distances_.assign(n, 0.0f);
    planned_.assign(n, cruiseSpeed);
    if (n < 2) return;
    for (size_t i = 1; i < n; ++i) distances_[i] = distances_[i - 1] + Vec3::Distance(route[i - 1], route[i]);

    // Bend speeds from the heading change per metre, taken over a few metres either side so the truck is
    // already slow when the bend begins.
    std::vector<float> curvature(n, 0.0f);
    for (size_t i = 1; i + 1 < n; ++i) {
        Vec3 a = route[i] - route[i - 1];
        Vec3 b = route[i + 1] - route[i];
        const float turn = std::fabs(Mathf::DeltaAngle(std::atan2(a.x, a.z) * Mathf::kRad2Deg,
                                                       std::atan2(b.x, b.z) * Mathf::kRad2Deg)) *
                           Mathf::kDeg2Rad;
        const float span = 0.5f * (Flat(a) + Flat(b));
        curvature[i] = span > 1e-3f ? turn / span : 0.0f;
    }
    constexpr float kWindow = 8.0f;
    for (size_t i = 0; i < n; ++i) {
        float k = 0.0f;
        for (size_t j = i; j < n && distances_[j] - distances_[i] <= kWindow; ++j)
            k = std::max(k, curvature[j]);
        for (size_t j = i; j-- > 0 && distances_[i] - distances_[j] <= kWindow;)
            k = std::max(k, curvature[j]);
        if (k > 1e-5f) planned_[i] = std::min(planned_[i], std::sqrt(lateralAccel / k));
        if (midpointDistance >= 0.0f && distances_[i] >= midpointDistance - approachLength &&
            distances_[i] <= midpointDistance + 2.0f)
            planned_[i] = std::min(planned_[i], approachSpeed);
    }
    planned_[n - 1] = 0.0f;
    // Slow down in time for whatever comes next.
    for (size_t i = n - 1; i-- > 0;) {
        const float ds = distances_[i + 1] - distances_[i];
        planned_[i] =
            std::min(planned_[i], std::sqrt(planned_[i + 1] * planned_[i + 1] + 2.0f * brakeDecel * ds));
    }
}

float Autopilot::PlannedSpeed(float distance) const {
    if (planned_.empty()) return 0.0f;
    if (distance <= 0.0f) return planned_.front();
    auto it = std::upper_bound(distances_.begin(), distances_.end(), distance);
    if (it == distances_.end()) return 0.0f;
    const size_t i = static_cast<size_t>(it - distances_.begin());
    const float span = distances_[i] - distances_[i - 1];
    const float t = span > 1e-6f ? (distance - distances_[i - 1]) / span : 1.0f;
    return Mathf::Lerp(planned_[i - 1], planned_[i], t);
}

Vec3 Autopilot::PointAt(float distance) const {
    if (route.empty()) return {};
    if (distance <= 0.0f) return route.front();
    auto it = std::upper_bound(distances_.begin(), distances_.end(), distance);
    if (it == distances_.end()) {
        // Past the end: carry on along the last segment, so the truck still points straight into the bay.
        const size_t n = route.size();
        Vec3 dir = (route[n - 1] - route[n - 2]).Normalized();
        return route[n - 1] + dir * (distance - distances_.back());
    }
    const size_t i = static_cast<size_t>(it - distances_.begin());
    const float span = distances_[i] - distances_[i - 1];
    const float t = span > 1e-6f ? (distance - distances_[i - 1]) / span : 1.0f;
    return Vec3::LerpUnclamped(route[i - 1], route[i], t);
}

// The nearest point of the line near where the truck was last found (never a far part of the route that
// happens to pass close by); the whole line when it takes the wheel from the player, who may have driven
// anywhere.
void Autopilot::TrackProgress(Vec3 position) {
    const size_t n = route.size();
    if (n < 2) return;
    const size_t from = lost_ ? 0 : (segment_ > 3 ? segment_ - 3 : 0);
    const size_t to = lost_ ? n - 1 : std::min(n - 1, segment_ + 30);
    lost_ = false;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = from; i < to; ++i) {
        Vec3 a = route[i], b = route[i + 1];
        Vec3 ab{b.x - a.x, 0.0f, b.z - a.z};
        Vec3 ap{position.x - a.x, 0.0f, position.z - a.z};
        const float len2 = ab.SqrMagnitude();
        const float t = len2 > 1e-8f ? Mathf::Clamp01(Vec3::Dot(ap, ab) / len2) : 0.0f;
        Vec3 closest = a + ab * t;
        const float d = Flat(Vec3{position.x - closest.x, 0.0f, position.z - closest.z});
        if (d < best) {
            best = d;
            segment_ = i;
            progress_ = distances_[i] + (distances_[i + 1] - distances_[i]) * t;
        }
    }
}

// ============================================================================================ traffic

void Autopilot::WatchTraffic() {
    if (!trafficFound_) {
        trafficFound_ = true;
        for (GameObject* o : runtime().FindGameObjectsWithTag("Traffic"))
            traffic_.push_back({o, o->transform().position(), {}, false});
    }
    const float dt = Time::DeltaTime();
    // Reads only: the district the cars share is checked once for all of them.
    TransformReadPass reads;
    for (Car& car : traffic_) {
        GameObject* o = car.object.get();
        car.watched = o && o->activeInHierarchy();
        if (!car.watched) continue;
        const Vec3 now = o->transform().position();
        if (dt > 0.0f) car.velocity = (now - car.position) / dt;
        car.position = now;
    }
}

// True when, going on, the truck would meet a traffic car within the look-ahead while it could still stop
// short of that place. A meeting too close to stop for is driven through: stopping there would leave the
// truck in the car's way.
bool Autopilot::MustGiveWay(float speed, float wanted) const {
    constexpr float kSlice = 0.1f;
    // Foreseen at the speed it is heading for (a truck about to speed up arrives sooner); a waiting truck
    // looks ahead as if it moved off.
    const float rolling = std::max({speed, wanted, 3.0f});
    const float stopping = speed * speed / (2.0f * brakeDecel) + 4.0f;
    // Where the truck will be at each slice, worked out once for all the cars (as far as one needs).
    std::vector<Vec3>& truckAt = truckSlices_;
    truckAt.clear();
    for (const Car& car : traffic_) {
        if (!car.watched) continue;
        const bool moving = car.velocity.SqrMagnitude() > 1.0f;
        const float horizon = moving ? trafficLookAhead : 1.0f;
        // Neither the truck (along its route) nor the car can close more than this within the horizon: a car
        // farther off cannot come within the clearance (a metre to spare for rounding).
        if (truckAt.empty()) truckAt.push_back(PointAt(progress_));
        const float reach = (rolling + car.velocity.Magnitude()) * horizon + trafficClearance + 1.0f;
        const float gx = truckAt[0].x - car.position.x, gz = truckAt[0].z - car.position.z;
        if (gx * gx + gz * gz > reach * reach) continue;
        size_t slice = 0;
        for (float t = 0.0f; t <= horizon; t += kSlice, ++slice) {
            const float ahead = rolling * t;
            if (slice == truckAt.size()) truckAt.push_back(PointAt(progress_ + ahead));
            const Vec3 truck = truckAt[slice];
            const Vec3 other = car.position + car.velocity * t;
            const float dx = truck.x - other.x, dz = truck.z - other.z;
            if (dx * dx + dz * dz >= trafficClearance * trafficClearance) continue;
            if (ahead > stopping || speed < 0.5f) return true;
            break;
        }
    }
    return false;
}

// ============================================================================================ driving

void Autopilot::Update() {
    if (!Engaged()) {
        LetGo();
        phase_ = Phase::Idle;
        lost_ = true;
        return;
    }
    if (distances_.size() != route.size()) Plan();
    WatchTraffic();  // every frame, so the cars' speeds are fresh when the truck moves off
    LevelManager* manager = LevelManager::instance.get();
    if (!manager) {
        if (CareerLevelManager* career = CareerLevelManager::instance.get()) DriveCareer(*career);
        return;
    }
    if (manager->outcomeDecided()) {
        LetGo();
        phase_ = Phase::Done;
        return;
    }
    if (PressDialogs()) {
        LetGo();
        phase_ = Phase::Objective;
        return;
    }
    GameObject* truck = manager->Loader.get();
    VehicleController* controller = truck ? truck->GetComponent<VehicleController>() : nullptr;
    TruckRouteEvents* events = TruckRouteEvents::instance.get();
    const bool away = (events && events->loading()) || !controller || !controller->isActiveAndEnabled() ||
                      !manager->controls || !manager->controls->activeInHierarchy();
    if (away) {
        LetGo();
        phase_ = Phase::Waiting;
        return;
    }
    Drive(*truck, *controller);
}

// A career level: no dialog in front of it and no crane; the game stands while it is paused or asks about a
// skip, and the run ends when the truck drives into the bay.
void Autopilot::DriveCareer(CareerLevelManager& career) {
    if (career.outcomeDecided()) {
        LetGo();
        phase_ = Phase::Done;
        return;
    }
    GameObject* truck = career.Loader.get();
    VehicleController* controller = truck ? truck->GetComponent<VehicleController>() : nullptr;
    if (Time::TimeScale() == 0.0f || !controller || !controller->isActiveAndEnabled()) {
        LetGo();
        phase_ = Phase::Waiting;
        return;
    }
    Drive(*truck, *controller);
}

// Presses the button of whichever dialog stands in front of the level; true while one is up.
bool Autopilot::PressDialogs() {
    LevelManager* manager = LevelManager::instance.get();
    for (GameObject* dialog : {manager->objectivedialoge.get(), manager->warningdialoge.get()}) {
        if (!dialog || !dialog->activeInHierarchy()) continue;
        // The button's work runs at the start of the next frame, before this one looks again.
        Button* ok = dialog->GetComponentInChildren<Button>();
        std::string why;
        if (!ok || !ClickObject(ok->gameObject(), &why)) {
            Log::WarningOnce(
                "Autopilot.dialog." + dialog->Path(),
                "Autopilot: cannot confirm '" + dialog->Path() + "': " + (ok ? why : "it has no button"));
            return true;
        }
        return true;
    }
    return false;
}

void Autopilot::Drive(GameObject& truck, VehicleController& controller) {
    Transform& t = truck.transform();
    const Vec3 position = t.position();
    TrackProgress(position);
    const float speed = controller.speed() / kKmh;  // forward m/s
    const float toEnd = length() - progress_;
    phase_ = toEnd < 15.0f ? Phase::Parking : Phase::Driving;

    // Axles from the wheels: the steered pair in front, the rest behind.
    float front = 0.0f, rear = 0.0f;
    int nf = 0, nr = 0;
    for (const VehicleWheel& w : controller.wheels) {
        if (!w.wheel) continue;
        if (w.steer) {
            front += w.wheel->transform().localPosition().z;
            ++nf;
        } else {
            rear += w.wheel->transform().localPosition().z;
            ++nr;
        }
    }
    front = nf ? front / nf : 2.0f;
    rear = nr ? rear / nr : -2.0f;
    const float wheelbase = std::max(1.0f, front - rear);

    // Steering: pure pursuit of a point ahead on the line, seen from the rear axle.
    const float lookAhead = Mathf::Clamp(4.0f + 0.45f * std::fabs(speed), 6.0f, 15.0f);
    const Vec3 aim = t.InverseTransformPoint(PointAt(progress_ + lookAhead));
    const Vec3 fromRear{aim.x, 0.0f, aim.z - rear};
    const float reachDistance = std::max(1.0f, Flat(fromRear));
    const float alpha = std::atan2(fromRear.x, fromRear.z);
    const float wheelAngle = std::atan(2.0f * wheelbase * std::sin(alpha) / reachDistance) * Mathf::kRad2Deg;
    const float kmh = std::fabs(speed) * kKmh;
    const float reach = Mathf::Lerp(controller.maxSteerAngle, controller.highSpeedSteerAngle,
                                    controller.topSpeed > 0.0f ? kmh / controller.topSpeed : 0.0f);
    Controls c;
    c.steer = reach > 0.1f ? Mathf::Clamp(wheelAngle / reach, -1.0f, 1.0f) : 0.0f;

    // Pedals: follow the planned speed a little ahead, for the time the truck takes to answer.
    float wanted = std::min(PlannedSpeed(progress_), PlannedSpeed(progress_ + std::max(1.0f, speed * 0.6f)));
    if (phase_ == Phase::Driving && MustGiveWay(speed, wanted)) {
        phase_ = Phase::GivingWay;
        wanted = 0.0f;
    }
    if (HoldingForPoints(wanted)) phase_ = Phase::ShortOfPoints;
    const float error = wanted - speed;
    if (toEnd < 0.6f || (phase_ == Phase::Parking && wanted < 0.3f)) {
        // In the bay: stop and stay, without the brake pedal turning into reverse at a standstill.
        c.brake = speed > 0.3f ? 1.0f : 0.0f;
    } else if (phase_ == Phase::GivingWay || (phase_ == Phase::ShortOfPoints && wanted < 0.3f)) {
        // Stop and wait (no brake pedal at a standstill: it would reverse).
        c.brake = speed > 0.3f ? Mathf::Clamp(0.3f + 0.15f * speed, 0.0f, 1.0f) : 0.0f;
    } else if (error >= 0.0f) {
        c.throttle = Mathf::Clamp(0.25f + 0.4f * error, 0.0f, 1.0f);
    } else if (error < -0.8f && speed > 0.5f) {
        c.brake = Mathf::Clamp(0.2f + 0.3f * (-error - 0.8f), 0.0f, 1.0f);
    }
    Send(c);
}

// Short of the level's points, the bay would end the level: slow so as to stop `bayHoldBack` metres before
// its middle, and wait there.
bool Autopilot::HoldingForPoints(float& wanted) {
    LevelManager* manager = LevelManager::instance.get();
    if (!manager || manager->PointsRequirementMet()) return false;
    const float toHold = length() - bayHoldBack - progress_;
    if (toHold > 40.0f) return false;
    if (!saidShort_)
        Log::Info("Autopilot: " + std::to_string(manager->scoress - manager->pointget) +
                  " points short of the bay's " + std::to_string(manager->scoress) +
                  "; waiting before the bay");
    saidShort_ = true;
    wanted = std::min(wanted, std::sqrt(2.0f * brakeDecel * std::max(0.0f, toHold)));
    return true;
}

void Autopilot::Send(const Controls& c) {
    InputService* input = Input::CurrentService();
    if (!input) return;
    if (holding_ && c == sent_) return;
    if (!holding_ || c.steer != sent_.steer)
        input->InjectGamepadAxis(GamepadAxis::LeftX, ThroughDeadZone(c.steer));
    if (!holding_ || c.throttle != sent_.throttle)
        input->InjectGamepadAxis(GamepadAxis::RightTrigger, ThroughDeadZone(c.throttle));
    if (!holding_ || c.brake != sent_.brake)
        input->InjectGamepadAxis(GamepadAxis::LeftTrigger, ThroughDeadZone(c.brake));
    sent_ = c;
    holding_ = true;
}

void Autopilot::LetGo() {
    if (!holding_) return;
    if (InputService* input = Input::CurrentService()) {
        input->InjectGamepadAxis(GamepadAxis::LeftX, 0.0f);
        input->InjectGamepadAxis(GamepadAxis::RightTrigger, 0.0f);
        input->InjectGamepadAxis(GamepadAxis::LeftTrigger, 0.0f);
    }
    sent_ = Controls{};
    holding_ = false;
}

void Autopilot::OnDisable() {
    LetGo();
}

}  // namespace hh
