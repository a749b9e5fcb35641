// Sections: [table] reading levels.json  [route] legs to a sampled centreline  [scene] the objects of a
// level: world, road, route events, crane yard, bay, traffic, scenery, trucks, cameras, HUD  [text] the file.
#include "tools/levelgen/LevelGen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace levelgen {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRoadWidth = 10.0;
constexpr double kPieceLength = 40.0;       // road_straight's length
constexpr double kSampleStep = 1.0;         // metres between centreline samples
constexpr double kAutopilotStep = 4.0;      // metres between points of the autopilot's driving line
constexpr double kCraneStopBeforeEnd = 20;  // the crane stop, metres before the end of the yard leg
constexpr double kTruckFront = 3.4;         // the truck's front bumper ahead of its origin
constexpr double kRoadY = 0.02;
constexpr double kTruckY = 0.6;

double Rad(double d) {
    return d * kPi / 180.0;
}

struct P {
    double x = 0, z = 0;
};
P operator+(P a, P b) {
    return {a.x + b.x, a.z + b.z};
}
P operator-(P a, P b) {
    return {a.x - b.x, a.z - b.z};
}
P operator*(P a, double s) {
    return {a.x * s, a.z * s};
}
double Length(P a) {
    return std::sqrt(a.x * a.x + a.z * a.z);
}
double Dist(P a, P b) {
    return Length(a - b);
}
// Yaw 0 looks along +z, 90 along +x (the world is left-handed, y up).
P Forward(double heading) {
    return {std::sin(Rad(heading)), std::cos(Rad(heading))};
}
P Right(double heading) {
    return {std::cos(Rad(heading)), -std::sin(Rad(heading))};
}
double WrapHeading(double h) {
    h = std::fmod(h, 360.0);
    return h < 0 ? h + 360.0 : h;
}

double R3(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}
Json V3(double x, double y, double z) {
    return Json::array({R3(x), R3(y), R3(z)});
}
Json Yaw(double heading) {
    return V3(0, WrapHeading(heading), 0);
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

// ============================================================================================ [table]

bool ReadInt(const Json& row, const char* key, int& out, bool required, std::string& error) {
    if (!row.contains(key)) {
        if (required) error = std::string("missing \"") + key + "\"";
        return !required;
    }
    if (!row[key].is_number_integer()) {
        error = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    out = row[key].get<int>();
    return true;
}

}  // namespace

bool ReadLevels(const std::string& text, std::vector<LevelRow>& out, std::string& error) {
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        error = "the table must be an object with a \"levels\" array";
        return false;
    }
    int index = 0;
    for (const Json& row : doc["levels"]) {
        ++index;
        LevelRow s;
        std::string why;
        int seed = 1;
        bool ok = row.is_object() && ReadInt(row, "level", s.level, true, why) &&
                  ReadInt(row, "clock", s.clock, true, why) &&
                  ReadInt(row, "checkpoints", s.checkpoints, true, why) &&
                  ReadInt(row, "stars", s.stars, true, why) && ReadInt(row, "hills", s.hills, false, why) &&
                  ReadInt(row, "seed", seed, false, why);
        if (ok && !(row.contains("route") && row["route"].is_string())) {
            why = "\"route\" must be a string of legs";
            ok = false;
        }
        if (ok) s.route = row["route"].get<std::string>();
        if (ok && row.contains("coastGap")) {
            if (!row["coastGap"].is_number()) {
                why = "\"coastGap\" must be a number";
                ok = false;
            } else {
                s.coastGap = row["coastGap"].get<double>();
            }
        }
        if (ok && row.contains("traffic")) {
            if (!row["traffic"].is_array()) {
                why = "\"traffic\" must be a list of [width, depth, cars]";
                ok = false;
            }
            for (const Json& t : ok ? row["traffic"] : Json::array()) {
                if (!t.is_array() || t.size() != 3 || !t[0].is_number() || !t[1].is_number() ||
                    !t[2].is_number_integer()) {
                    why = "each \"traffic\" entry must be [width, depth, cars]";
                    ok = false;
                    break;
                }
                s.traffic.push_back({t[0].get<double>(), t[1].get<double>(), t[2].get<int>()});
            }
        }
        if (ok && row.contains("crossings")) {
            if (!row["crossings"].is_array()) {
                why = "\"crossings\" must be a list of [leg, width, depth, cars]";
                ok = false;
            }
            for (const Json& t : ok ? row["crossings"] : Json::array()) {
                if (!t.is_array() || t.size() != 4 || !t[0].is_number_integer() || !t[1].is_number() ||
                    !t[2].is_number() || !t[3].is_number_integer()) {
                    why = "each \"crossings\" entry must be [leg, width, depth, cars]";
                    ok = false;
                    break;
                }
                s.crossings.push_back(
                    {t[0].get<int>(), t[1].get<double>(), t[2].get<double>(), t[3].get<int>()});
            }
        }
        if (!ok) {
            error = "levels[" + std::to_string(index - 1) + "]: " + (why.empty() ? "must be an object" : why);
            return false;
        }
        s.seed = static_cast<uint32_t>(seed);
        out.push_back(std::move(s));
    }
    return true;
}

namespace {

// ============================================================================================ [route]

struct Leg {
    char kind = 'S';  // S straight, L / R bend, Y crane yard, P parking
    double length = 0;
    double angle = 0;   // degrees, bends only
    double radius = 0;  // metres, bends only
};

bool ParseRoute(const std::string& text, std::vector<Leg>& legs, std::string& error) {
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        Leg leg;
        leg.kind = word[0];
        const std::string rest = word.substr(1);
        char* end = nullptr;
        if (leg.kind == 'S' || leg.kind == 'Y' || leg.kind == 'P') {
            leg.length = std::strtod(rest.c_str(), &end);
            if (end == rest.c_str() || *end != '\0' || leg.length <= 0) {
                error = "bad leg \"" + word + "\"";
                return false;
            }
        } else if (leg.kind == 'L' || leg.kind == 'R') {
            leg.angle = std::strtod(rest.c_str(), &end);
            if (end == rest.c_str() || *end != 'r') {
                error = "bad bend \"" + word + "\" (write R45r40: 45 degrees on a 40 m radius)";
                return false;
            }
            const char* r = end + 1;
            leg.radius = std::strtod(r, &end);
            if (end == r || *end != '\0' || leg.angle <= 0 || leg.angle > 180 || leg.radius < 15) {
                error = "bad bend \"" + word + "\" (0 < angle <= 180, radius >= 15 m)";
                return false;
            }
            leg.length = Rad(leg.angle) * leg.radius;
        } else {
            error = "unknown leg \"" + word + "\" (S, L, R, Y, P)";
            return false;
        }
        legs.push_back(leg);
    }
    int yards = 0;
    for (const Leg& l : legs) yards += l.kind == 'Y';
    if (legs.empty() || legs.back().kind != 'P') {
        error = "the route must end with a parking leg (P)";
        return false;
    }
    if (yards != 1) {
        error = "the route must have exactly one crane yard leg (Y)";
        return false;
    }
    for (const Leg& l : legs) {
        if (l.kind == 'Y' && l.length < 50) {
            error = "the crane yard leg needs at least 50 m";
            return false;
        }
        if (l.kind == 'P' && l.length < 30) {
            error = "the parking leg needs at least 30 m";
            return false;
        }
    }
    return true;
}

struct Sample {
    P p;
    double heading = 0;
    double s = 0;
};

struct Piece {
    P centre;
    double heading = 0;
    double length = 0;
};

struct Route {
    std::vector<Leg> legs;
    std::vector<double> legStart;  // metres along the route where each leg begins
    std::vector<Sample> samples;
    std::vector<Piece> pieces;
    double length = 0;
    double craneStop = 0;

    Sample At(double s) const {
        if (s <= 0) return samples.front();
        if (s >= length) return samples.back();
        auto it = std::lower_bound(samples.begin(), samples.end(), s,
                                   [](const Sample& a, double v) { return a.s < v; });
        const Sample& b = *it;
        const Sample& a = *(it - 1);
        const double t = (s - a.s) / std::max(1e-9, b.s - a.s);
        Sample out;
        out.p = a.p + (b.p - a.p) * t;
        double dh = std::fmod(b.heading - a.heading + 540.0, 360.0) - 180.0;
        out.heading = a.heading + dh * t;
        out.s = s;
        return out;
    }
};

void Straight(Route& r, P& pos, double heading, double length, double& s) {
    const int n = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
    for (int i = 1; i <= n; ++i) {
        const double d = length * i / n;
        r.samples.push_back({pos + Forward(heading) * d, heading, s + d});
    }
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPieceLength)));
    for (int i = 0; i < pieces; ++i) {
        const double a = length * i / pieces, b = length * (i + 1) / pieces;
        r.pieces.push_back({pos + Forward(heading) * ((a + b) / 2), heading, b - a + 0.3});
    }
    pos = pos + Forward(heading) * length;
    s += length;
}

void Bend(Route& r, P& pos, double& heading, const Leg& leg, double& s) {
    const double sign = leg.kind == 'R' ? 1.0 : -1.0;
    const P centre = pos + Right(heading) * (sign * leg.radius);
    auto at = [&](double turned) {
        const double h = heading + sign * turned;
        return centre - Right(h) * (sign * leg.radius);
    };
    const int n = std::max(2, static_cast<int>(std::ceil(leg.length / kSampleStep)));
    for (int i = 1; i <= n; ++i) {
        const double turned = leg.angle * i / n;
        r.samples.push_back({at(turned), heading + sign * turned, s + leg.length * i / n});
    }
    // Chords of at most 10 degrees, a little longer than the chord so the outer edge has no gaps.
    const int pieces = std::max(1, static_cast<int>(std::ceil(leg.angle / 10.0)));
    for (int i = 0; i < pieces; ++i) {
        const double a = leg.angle * i / pieces, b = leg.angle * (i + 1) / pieces;
        const P pa = at(a), pb = at(b);
        r.pieces.push_back({(pa + pb) * 0.5, heading + sign * (a + b) / 2, Dist(pa, pb) + 1.2});
    }
    pos = at(leg.angle);
    heading = WrapHeading(heading + sign * leg.angle);
    s += leg.length;
}

bool BuildRoute(const std::vector<Leg>& legs, Route& r, std::string& error) {
    P pos{0, 0};
    double heading = 0, s = 0;
    r.samples.push_back({pos, heading, 0});
    r.pieces.push_back({pos - Forward(heading) * 7.0, heading, 14.0});  // the start apron behind the truck
    r.legs = legs;
    for (const Leg& leg : legs) {
        r.legStart.push_back(s);
        if (leg.kind == 'L' || leg.kind == 'R') {
            Bend(r, pos, heading, leg, s);
            continue;
        }
        if (leg.kind == 'Y') r.craneStop = s + leg.length - kCraneStopBeforeEnd;
        Straight(r, pos, heading, leg.length, s);
    }
    r.pieces.push_back({pos + Forward(heading) * 6.0, heading, 12.0});  // beyond the bay
    r.length = s;
    // A road that comes back near itself would share its scenery and confuse the eye (and the autopilot).
    for (size_t i = 0; i < r.samples.size(); i += 2)
        for (size_t j = i + 2; j < r.samples.size(); j += 2)
            if (r.samples[j].s - r.samples[i].s > 80 && Dist(r.samples[i].p, r.samples[j].p) < 40) {
                char where[160];
                std::snprintf(where, sizeof where,
                              "the route passes within 40 m of itself (at %.0f m and %.0f m)", r.samples[i].s,
                              r.samples[j].s);
                error = where;
                return false;
            }
    if (r.craneStop < 60) {
        error = "the crane yard comes too early (the truck needs 60 m to get going)";
        return false;
    }
    return true;
}

// ============================================================================================ [scene]

class Scene {
  public:
    Scene(const LevelRow& row, const Route& route)
        : row_(row), route_(route), dice_(row.seed * 2654435761u) {}

    bool Build(std::string& error);
    const Json& objects() const { return objects_; }
    Figures figures;

  private:
    Json& Add(Json object) {
        objects_.push_back(std::move(object));
        return objects_.back();
    }
    Json Place(const std::string& id, const std::string& templ, const std::string& parent, P at, double y,
               double heading) {
        Json o;
        o["id"] = id;
        o["template"] = templ;
        if (!parent.empty()) o["parent"] = parent;
        o["position"] = V3(at.x, y, at.z);
        o["rotation"] = Yaw(heading);
        return o;
    }
    Json Group(const std::string& id, const std::string& name) {
        Json o;
        o["id"] = id;
        o["name"] = name;
        return o;
    }

    // Distance from a point to the road (centreline samples, the aprons beyond both ends included).
    double RouteDistance(P p) const {
        double best = std::numeric_limits<double>::infinity();
        for (const Sample& s : route_.samples) best = std::min(best, Dist(p, s.p));
        for (const P& q : apron_) best = std::min(best, Dist(p, q));
        return best;
    }
    double LoopDistance(P p) const {
        double best = std::numeric_limits<double>::infinity();
        for (const P& q : loopPoints_) best = std::min(best, Dist(p, q));
        return best;
    }
    bool Occupied(P p, double radius) const {
        for (const auto& [q, r] : taken_)
            if (Dist(p, q) < r + radius) return true;
        return false;
    }
    void Take(P p, double radius) { taken_.push_back({p, radius}); }

    void World();
    void Road();
    bool RouteEvents(std::string& error);
    void CraneYard();
    void Bay();
    bool Crossings(std::string& error);
    bool Traffic(std::string& error);
    void EmitLoop(const P corners[4], int cars, double roadY);
    bool NearCrossing(double s, double margin) const {
        for (double c : crossingS_)
            if (std::fabs(s - c) < margin) return true;
        return false;
    }
    void Hills();
    void Scenery();
    void Trucks();
    void CameraAndHud();

    const LevelRow& row_;
    const Route& route_;
    Dice dice_;
    Json objects_ = Json::array();
    std::vector<P> apron_;
    std::vector<P> loopPoints_;
    std::vector<std::pair<P, double>> taken_;  // scenery footprints: centre and radius
    std::vector<std::string> gateIds_;
    std::vector<double> gateS_;
    std::vector<double> starS_;
    std::vector<double> crossingS_;  // where the route crosses a traffic road
    int loopNo_ = 0, carNo_ = 0;
    bool trafficGroup_ = false;
    double minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0, coastX_ = 0;
};

bool Scene::Build(std::string& error) {
    const Sample& start = route_.samples.front();
    const Sample& end = route_.samples.back();
    for (double d = 1; d <= 14; d += 1) apron_.push_back(start.p - Forward(start.heading) * d);
    for (double d = 1; d <= 16; d += 1) apron_.push_back(end.p + Forward(end.heading) * d);

    minX_ = maxX_ = start.p.x;
    minZ_ = maxZ_ = start.p.z;
    for (const Sample& s : route_.samples) {
        minX_ = std::min(minX_, s.p.x);
        maxX_ = std::max(maxX_, s.p.x);
        minZ_ = std::min(minZ_, s.p.z);
        maxZ_ = std::max(maxZ_, s.p.z);
    }
    if (row_.coastGap < 12) {
        error = "coastGap below 12 m puts the road's edge too close to the water";
        return false;
    }
    coastX_ = maxX_ + row_.coastGap;

    Add({{"id", "settings"},
         {"name", "Render Settings"},
         {"components", Json::array({{{"type", "RenderSettings"}}})}});
    Json sun = Group("sun", "Sun");
    sun["rotation"] = V3(48, -35, 0);
    sun["components"] = Json::array({{{"type", "Light"}, {"intensity", 1.1}, {"shadows", true}}});
    Add(sun);

    World();
    Road();
    if (!Crossings(error)) return false;
    if (!RouteEvents(error)) return false;
    CraneYard();
    Bay();
    if (!Traffic(error)) return false;
    Hills();
    Scenery();
    Trucks();
    CameraAndHud();
    figures.trafficCars = carNo_;
    figures.crossings = static_cast<int>(crossingS_.size());
    figures.routeLength = route_.length;
    figures.midpoint = route_.craneStop;
    figures.objects = static_cast<int>(objects_.size());
    return true;
}

// The land and the sea along its east edge, with the painted quay.
void Scene::World() {
    Add(Group("world", "World"));
    const double west = minX_ - 220, south = minZ_ - 160, north = maxZ_ + 160;
    Json ground = Place("ground", "level_ground", "world", {(west + coastX_) / 2, (south + north) / 2}, 0, 0);
    ground["scale"] = V3(coastX_ - west, 4, north - south);
    Add(ground);
    // The quay apron: paved land along the water.
    Json apron = Place("quayApron", "level_pad", "world", {coastX_ - 15, (south + north) / 2}, 0.01, 0);
    apron["scale"] = V3(30, 1, north - south);
    Add(apron);
    Json sea = Place("sea", "level_sea", "world", {coastX_ + 400, (south + north) / 2}, 0, 0);
    sea["scale"] = V3(800, 1, north - south + 800);
    Add(sea);
    int n = 0;
    for (double z = south + 5; z < north; z += 10)
        Add(Place("quay" + std::to_string(++n), "level_quay_edge", "world", {coastX_, z}, 0, 0));
}

void Scene::Road() {
    Add(Group("roads", "Roads"));
    int n = 0;
    for (const Piece& p : route_.pieces) {
        Json o = Place("road" + std::to_string(++n), "road_straight", "roads", p.centre, kRoadY, p.heading);
        o["scale"] = V3(1, 1, p.length / kPieceLength);
        Add(o);
    }
}

// Checkpoint gates, stars and the autopilot's driving line.
bool Scene::RouteEvents(std::string& error) {
    Add(Group("route", "Route"));
    const double L = route_.length;
    const double stop = route_.craneStop;
    const int n = row_.checkpoints;
    if (n < 2) {
        error = "a level needs at least two checkpoints";
        return false;
    }
    // The last gate stands at the mouth of the bay; the others spread over the route, clear of the crane
    // yard.
    const double first = 45, last = L - 26;
    for (int i = 0; i < n; ++i) {
        double s = n == 1 ? last : first + (last - first) * i / (n - 1);
        if (i < n - 1 && s > stop - 40 && s < stop + 25) s = s < stop - 8 ? stop - 40 : stop + 25;
        // Not on a traffic road: the gate moves just past it.
        for (double c : crossingS_)
            if (std::fabs(s - c) < 11) s = c + 11;
        gateS_.push_back(s);
    }
    for (int i = 1; i < n; ++i)
        if (gateS_[i] - gateS_[i - 1] < 20) {
            error = "checkpoints " + std::to_string(i) + " and " + std::to_string(i + 1) +
                    " stand less than 20 m apart: lengthen the route or use fewer";
            return false;
        }
    for (int i = 0; i < n; ++i) {
        const Sample at = route_.At(gateS_[i]);
        const std::string id = "gate" + std::to_string(i + 1);
        Json o = Place(id, "level_checkpoint", "route", at.p, kRoadY, at.heading);
        o["name"] = "Gate" + std::to_string(i + 1);
        if (i > 0) o["active"] = false;
        Add(o);
        gateIds_.push_back(id);
        Take(at.p, 7);
    }

    // Stars over the driving line, between the gates and away from the crane and the bay.
    std::vector<double> free;
    for (double s = 55; s < L - 45; s += 1) {
        bool ok = !(s > stop - 45 && s < stop + 16) && !NearCrossing(s, 14);
        for (double g : gateS_) ok = ok && std::fabs(s - g) > 12;
        if (ok) free.push_back(s);
    }
    if (static_cast<int>(free.size()) < row_.stars * 10) {
        error = "no room for " + std::to_string(row_.stars) + " stars on this route";
        return false;
    }
    for (int i = 0; i < row_.stars; ++i) {
        const double s = free[static_cast<size_t>((i + 0.5) * free.size() / row_.stars)];
        starS_.push_back(s);
        const Sample at = route_.At(s);
        Json o = Place("star" + std::to_string(i + 1), "level_star", "route", at.p, 1.6, at.heading);
        o["name"] = "Star" + std::to_string(i + 1);
        Add(o);
    }

    Json line = Json::array();
    for (double s = 0; s < L; s += kAutopilotStep) {
        const Sample at = route_.At(s);
        line.push_back(V3(at.p.x, 0, at.p.z));
    }
    const Sample endAt = route_.samples.back();
    line.push_back(V3(endAt.p.x, 0, endAt.p.z));
    Json pilot = Group("autopilot", "Autopilot");
    pilot["components"] =
        Json::array({{{"type", "Autopilot"}, {"route", line}, {"midpointDistance", R3(stop)}}});
    Add(pilot);
    return true;
}

// The crane stands 12 m left of the road, so that the truck stopped at the crane stop has its bed under the
// jib turned a quarter round (the rig's TruckBay point, (12, 0, 1.3) in its own metres, heading along its
// +z).
void Scene::CraneYard() {
    const double stop = route_.craneStop;
    const Sample at = route_.At(stop);
    const double h = at.heading;
    const P rig = at.p - Right(h) * 12.0 - Forward(h) * 1.3;
    Add(Place("crane", "crane_rig", "route", rig, 0, h));
    Json pad = Place("yardPad", "level_pad", "route", rig + Forward(h) * 5.0 + Right(h) * 1.0, 0.014, h);
    pad["scale"] = V3(18, 1, 30);
    Add(pad);
    const Sample trigger = route_.At(stop + kTruckFront + 1.0);
    Add(Place("mid", "level_midpoint", "route", trigger.p, kRoadY, h));
    Add(Place("yardSign", "level_yard_sign", "route", at.p, 0, h));
    // Containers waiting behind the crane.
    const char* colors[] = {"#c0392b", "#2c7fb8", "#e6a817", "#3c8d5a"};
    for (int i = 0; i < 3; ++i) {
        Json c = Place("yardBox" + std::to_string(i + 1), "level_container", "route",
                       rig - Right(h) * 6.5 + Forward(h) * (-4.0 + 7.0 * i), 0, h);
        c["components"] = Json::array({{{"type", "MeshRenderer"}, {"color", colors[i % 4]}}});
        Add(c);
    }
    Take(rig + Forward(h) * 5.0, 20);
    Take(at.p + Right(h) * 13.0 + Forward(h) * 20.0, 6);  // the side camera's view
}

// The marked bay at the end of the road, its end point (shown after the last gate), and the barrier beyond.
void Scene::Bay() {
    const Sample end = route_.samples.back();
    const double h = end.heading;
    Json bay = Place("bay", "level_bay", "route", end.p, kRoadY, h);
    bay["name"] = "EndPoint";
    bay["active"] = false;
    Add(bay);
    Add(Place("bayLines", "level_bay_lines", "route", end.p, kRoadY, h));
    for (int i = -1; i <= 1; ++i)
        Add(Place("barrier" + std::to_string(i + 2), "prop_barrier", "route",
                  end.p + Forward(h) * 11.0 + Right(h) * (4.0 * i), 0, h + 90));
    Add(Place("bayCrates1", "prop_crate", "route", end.p + Right(h) * 7.5 + Forward(h) * 3.0, 0, h + 15));
    Add(Place("bayCrates2", "prop_crate", "route", end.p - Right(h) * 7.0 + Forward(h) * 9.0, 0, h - 20));
    Take(end.p, 16);
}

// One traffic loop: a one-way rectangle of road driven clockwise (corner 0 to 1 to 2 to 3), a waypoint and a
// signal at each corner, and `cars` cars spread along it, each starting toward the corner ahead of it.
void Scene::EmitLoop(const P corners[4], int cars, double roadY) {
    if (!trafficGroup_) {
        Add(Group("traffic", "Traffic"));
        trafficGroup_ = true;
    }
    const char* paints[] = {"#d64541", "#3d7ebf", "#f0c419", "#2ecc71", "#ecf0f1", "#8e44ad", "#e67e22"};
    const std::string tag = std::to_string(++loopNo_);
    double sides[4];
    for (int k = 0; k < 4; ++k) {
        const P a = corners[k], b = corners[(k + 1) % 4];
        sides[k] = Dist(a, b);
        const double heading = std::atan2(b.x - a.x, b.z - a.z) * 180.0 / kPi;
        Json road = Place("loop" + tag + "Road" + std::to_string(k), "road_straight", "traffic",
                          (a + b) * 0.5, roadY, heading);
        road["scale"] = V3(0.8, 1, (sides[k] + 8) / kPieceLength);
        Add(road);
        Json wp;
        wp["id"] = "wp" + tag + "_" + std::to_string(k);
        wp["name"] = "Waypoint" + tag + "_" + std::to_string(k);
        wp["parent"] = "traffic";
        wp["position"] = V3(a.x, kTruckY, a.z);
        Add(wp);
        Add(Place("signal" + tag + "_" + std::to_string(k), "level_signal", "traffic", a, 0, 0));
        for (double t = 0; t < sides[k]; t += 2) loopPoints_.push_back(a + (b - a) * (t / sides[k]));
    }
    const double perimeter = sides[0] + sides[1] + sides[2] + sides[3];
    for (int i = 0; i < cars; ++i) {
        double along = perimeter * (i + 0.5) / cars;
        int k = 0;
        while (k < 3 && along > sides[k]) along -= sides[k++];
        along = std::clamp(along, 8.0, sides[k] - 8.0);  // clear of the corner signals
        const P a = corners[k], b = corners[(k + 1) % 4];
        const P at = a + (b - a) * (along / sides[k]);
        const double heading = std::atan2(b.x - a.x, b.z - a.z) * 180.0 / kPi;
        ++carNo_;
        Json car =
            Place("car" + std::to_string(carNo_), "level_traffic_car", "traffic", at, kTruckY, heading);
        car["name"] = "Car" + std::to_string(carNo_);
        Json wps = Json::array();
        for (int j = 1; j <= 4; ++j) wps.push_back("#wp" + tag + "_" + std::to_string((k + j) % 4));
        car["components"] = Json::array({{{"type", "WayPointsCSharp"}, {"waypoints", wps}}});
        car["overrides"] = {
            {"body",
             {{"components", Json::array({{{"type", "MeshRenderer"}, {"color", paints[dice_.Pick(7)]}}})}}}};
        Add(car);
    }
}

// Loops the route runs straight through: centred on a straight leg, square to it, so the truck crosses two
// traffic roads there and has to mind the cars. The rest of the loop keeps well clear of the route.
bool Scene::Crossings(std::string& error) {
    int n = 0;
    for (const CrossingRow& c : row_.crossings) {
        ++n;
        const std::string which = "crossing " + std::to_string(n);
        if (c.leg < 0 || c.leg >= static_cast<int>(route_.legs.size()) || route_.legs[c.leg].kind != 'S') {
            error = which + ": leg " + std::to_string(c.leg) + " is not a straight of the route";
            return false;
        }
        const Leg& leg = route_.legs[c.leg];
        if (c.width < 20 || c.width > leg.length - 24 || c.depth < 50 || c.cars < 1) {
            error = which + ": needs 20 m <= width <= the leg's length - 24 m, depth >= 50 m and a car";
            return false;
        }
        const double mid = route_.legStart[c.leg] + leg.length / 2;
        const Sample at = route_.At(mid);
        const P f = Forward(at.heading), r = Right(at.heading);
        const P corners[4] = {
            at.p - f * (c.width / 2) - r * (c.depth / 2), at.p + f * (c.width / 2) - r * (c.depth / 2),
            at.p + f * (c.width / 2) + r * (c.depth / 2), at.p - f * (c.width / 2) + r * (c.depth / 2)};
        // Off this leg, the route must keep clear of the loop's roads.
        const size_t before = loopPoints_.size();
        for (int k = 0; k < 4; ++k)
            for (double t = 0; t < 1; t += 0.02)
                loopPoints_.push_back(corners[k] + (corners[(k + 1) % 4] - corners[k]) * t);
        for (const Sample& s : route_.samples) {
            if (s.s > route_.legStart[c.leg] - 5 && s.s < route_.legStart[c.leg] + leg.length + 5) continue;
            for (size_t i = before; i < loopPoints_.size(); ++i)
                if (Dist(s.p, loopPoints_[i]) < 20) {
                    error = which + ": the route passes its loop again near " +
                            std::to_string(static_cast<int>(s.s)) + " m";
                    return false;
                }
        }
        loopPoints_.resize(before);
        crossingS_.push_back(mid - c.width / 2);
        crossingS_.push_back(mid + c.width / 2);
        // Drawn over the route's road where they cross.
        EmitLoop(corners, c.cars, kRoadY + 0.01);
    }
    return true;
}

// Loops beside the route: rectangles placed where they keep clear of it, each aimed at its share of the route
// so that traffic shows along the whole drive.
bool Scene::Traffic(std::string& error) {
    const double west = minX_ - 200, south = minZ_ - 140, north = maxZ_ + 140;
    int n = 0;
    for (const LoopRow& loop : row_.traffic) {
        ++n;
        const double w = loop.width, d = loop.depth;
        if (w < 30 || d < 30 || loop.cars < 1) {
            error = "traffic loop " + std::to_string(n) + " must be at least 30 x 30 m with a car";
            return false;
        }
        const P aim = route_.At(route_.length * (n - 0.5) / row_.traffic.size()).p;
        bool found = false;
        P best{};
        double bestScore = std::numeric_limits<double>::infinity();
        for (double cx = west + w / 2; cx <= coastX_ - 25 - w / 2; cx += 10) {
            for (double cz = south + d / 2; cz <= north - d / 2; cz += 10) {
                const P c{cx, cz};
                const double score = Dist(c, aim);
                if (score >= bestScore) continue;
                bool ok = true;
                for (const Sample& s : route_.samples)
                    if (std::fabs(s.p.x - cx) < w / 2 + 22 && std::fabs(s.p.z - cz) < d / 2 + 22) {
                        ok = false;
                        break;
                    }
                if (ok && Occupied(c, std::max(w, d) / 2 + 6)) ok = false;
                for (size_t i = 0; ok && i < loopPoints_.size(); i += 4)
                    if (std::fabs(loopPoints_[i].x - cx) < w / 2 + 16 &&
                        std::fabs(loopPoints_[i].z - cz) < d / 2 + 16)
                        ok = false;
                if (!ok) continue;
                best = c;
                bestScore = score;
                found = true;
            }
        }
        if (!found) {
            error = "no room for traffic loop " + std::to_string(n);
            return false;
        }
        const P corners[4] = {{best.x - w / 2, best.z - d / 2},
                              {best.x - w / 2, best.z + d / 2},
                              {best.x + w / 2, best.z + d / 2},
                              {best.x + w / 2, best.z - d / 2}};
        EmitLoop(corners, loop.cars, kRoadY);
        Take(best, std::min(w, d) / 2);
    }
    return true;
}

// Hills inland, in sight of the road but well clear of it.
void Scene::Hills() {
    int placed = 0;
    for (int attempt = 0; attempt < 400 && placed < row_.hills; ++attempt) {
        const double scale = dice_.Range(0.8, 1.3);
        const double radius = 30 * scale;
        const P c{dice_.Range(minX_ - 180 + radius, coastX_ - radius - 30),
                  dice_.Range(minZ_ - 120 + radius, maxZ_ + 120 - radius)};
        const double gap = RouteDistance(c);
        if (gap < radius + 22 || gap > radius + 90) continue;
        if (LoopDistance(c) < radius + 12 || Occupied(c, radius)) continue;
        ++placed;
        Json hill = Place("hill" + std::to_string(placed), "prop_hill", "world", c, 0, dice_.Range(0, 360));
        hill["scale"] = V3(scale, scale * dice_.Range(0.8, 1.2), scale);
        Add(hill);
        Take(c, radius);
    }
}

// Lamps along the road, and containers, crates and warehouses on both sides.
void Scene::Scenery() {
    Add(Group("props", "Props"));
    int lamps = 0;
    bool left = false;
    for (double s = 12; s < route_.length - 15; s += 38) {
        left = !left;
        const Sample at = route_.At(s);
        const double side = left ? -1 : 1;
        const P p = at.p + Right(at.heading) * (8.3 * side);
        // Not in the crane yard, where the side camera watches the loading across the road.
        const bool yard = s > route_.craneStop - 25 && s < route_.craneStop + 30;
        bool ok = RouteDistance(p) > 7.9 && p.x < coastX_ - 2 && !Occupied(p, 1) && !NearCrossing(s, 10) &&
                  LoopDistance(p) > 6 && !yard;
        for (double g : gateS_) ok = ok && std::fabs(s - g) > 9;
        for (double st : starS_) ok = ok && std::fabs(s - st) > 4;
        if (!ok) continue;
        // The arm (the lamp's +z) reaches over the road.
        Add(Place("lamp" + std::to_string(++lamps), "level_lamp", "props", p, 0,
                  at.heading + 90 * side * -1));
        Take(p, 1.5);
    }

    const char* paints[] = {"#c0392b", "#2c7fb8", "#e6a817", "#3c8d5a", "#7f8c8d", "#d35400"};
    const int budget = 18 + row_.level * 2;
    int props = 0, crates = 0, sheds = 0;
    for (int attempt = 0; attempt < 3000 && props < budget; ++attempt) {
        const Sample at = route_.At(dice_.Range(20, route_.length - 20));
        const double side = dice_.Unit() < 0.5 ? -1 : 1;
        const int kind = dice_.Pick(10);  // 0-5 containers, 6-7 crates, 8-9 a warehouse
        const double radius = kind >= 8 ? 19 : (kind >= 6 ? 1.5 : 4);
        const double offset = (kind >= 8 ? dice_.Range(34, 60) : dice_.Range(12, 40)) * side;
        const P p = at.p + Right(at.heading) * offset;
        if (RouteDistance(p) < radius + 8 || LoopDistance(p) < radius + 6 || Occupied(p, radius)) continue;
        if (p.x > coastX_ - radius - 1 || p.x < minX_ - 190) continue;
        ++props;
        if (kind >= 8) {
            Add(Place("shed" + std::to_string(++sheds), "level_warehouse", "props", p, 0, at.heading));
        } else if (kind >= 6) {
            Add(Place("crates" + std::to_string(++crates), "prop_crate", "props", p, 0, dice_.Range(0, 360)));
        } else {
            const int high = 1 + dice_.Pick(3);
            for (int level = 0; level < high; ++level) {
                Json c = Place("box" + std::to_string(props) + "_" + std::to_string(level), "level_container",
                               "props", p, 2.6 * level, at.heading + (level == 1 ? 3 : 0));
                c["components"] = Json::array({{{"type", "MeshRenderer"}, {"color", paints[dice_.Pick(6)]}}});
                Add(c);
            }
        }
        Take(p, radius);
    }
}

// Three trucks at the start (the car selection's list order), all inactive: the manager switches on the
// chosen one. Each carries its route events, a star sound, the marker its checkpoints move it to (its own
// origin: passing a gate never moves the truck) and the cargo the crane puts on its bed.
void Scene::Trucks() {
    const Sample start = route_.At(8.0);
    const char* templates[] = {"truck", "truck_hauler", "truck_pickup"};
    for (int i = 0; i < 3; ++i) {
        const std::string id = "truck" + std::to_string(i);
        Json t = Place(id, templates[i], "", start.p, kTruckY, start.heading);
        t["tag"] = "Truck";
        t["active"] = false;
        t["components"] = Json::array({{{"type", "AudioSource"}, {"clip", "star"}, {"playOnAwake", false}},
                                       {{"type", "CameraViewScript"},
                                        {"FinalScript", "#results"},
                                        {"SideCamre", "#crane.sideCamera"},
                                        {"vehicleLuggage", "#" + id + "Load"},
                                        {"myposition", "#" + id + "Marker"},
                                        {"midpoint", "#yardSign"},
                                        {"sound", "#" + id + "/AudioSource"},
                                        {"tri", "#hud.starBonus"}}});
        Add(t);
        Json marker;
        marker["id"] = id + "Marker";
        marker["name"] = "CheckpointMarker";
        marker["parent"] = id;
        Add(marker);
        Json load;
        load["id"] = id + "Load";
        load["template"] = "level_truck_load";
        load["parent"] = id;
        load["active"] = false;
        load["position"] = V3(0, 1.15, -1.3);
        Add(load);
    }
}

void Scene::CameraAndHud() {
    const Sample start = route_.At(8.0);
    const P behind = start.p - Forward(start.heading) * 9.0;
    Json cam;
    cam["id"] = "camera";
    cam["name"] = "OutSideCamera";
    cam["tag"] = "MainCamera";
    cam["position"] = V3(behind.x, 4.6, behind.z);
    cam["rotation"] = V3(14, WrapHeading(start.heading), 0);
    cam["components"] =
        Json::array({{{"type", "Camera"}, {"fieldOfView", 60}, {"farClipPlane", 900}},
                     {{"type", "SmoothFollowCSharp"}, {"target", "#truck0"}, {"distance", 9}, {"height", 4}},
                     {{"type", "AudioListener"}}});
    Add(cam);

    Json gates = Json::array();
    for (const std::string& g : gateIds_) gates.push_back("#" + g);
    Json hud;
    hud["id"] = "hud";
    hud["template"] = "level_hud";
    hud["components"] = Json::array({{{"type", "FreeModeGameManager"},
                                      {"totalTime", row_.clock},
                                      {"scoress", row_.stars * 20},
                                      {"CarsList", Json::array({"#truck0", "#truck1", "#truck2"})},
                                      {"checkpoints", gates},
                                      {"finishoint", "#bay"},
                                      {"OutSideCamera", "#camera"},
                                      {"GameOverPanel", "#results.card"}}});
    const std::string message = "Drive through the " + std::to_string(row_.checkpoints) +
                                " checkpoints, load the cargo at the crane and park in the bay. You have " +
                                std::to_string(row_.clock) + " seconds.";
    hud["overrides"] = {
        {"objectiveTitle",
         {{"components",
           Json::array({{{"type", "Text"}, {"text", "LEVEL " + std::to_string(row_.level)}}})}}},
        {"objectiveMessage", {{"components", Json::array({{{"type", "Text"}, {"text", message}}})}}}};
    Add(hud);

    Json results;
    results["id"] = "results";
    results["template"] = "results_screen";
    results["active"] = false;
    Add(results);
}

// ============================================================================================ [text]

std::string FileText(const LevelRow& row, const Json& objects, const Figures& f) {
    std::ostringstream out;
    char figures[200];
    std::snprintf(
        figures, sizeof figures,
        "// Route %.0f m (crane stop at %.0f m), clock %d s, %d checkpoints, %d stars, %d traffic cars, "
        "%d crossings.\n",
        f.routeLength, f.midpoint, row.clock, row.checkpoints, row.stars, f.trafficCars, f.crossings);
    out << "// Level " << row.level
        << ", written by tools/levelgen from tools/levelgen/levels.json: change the table\n"
        << "// and run the generator rather than editing this file.\n"
        << figures << "{\n  \"scene\": \"Level" << row.level << "\",\n  \"objects\": [\n";
    for (size_t i = 0; i < objects.size(); ++i)
        out << "    " << objects[i].dump() << (i + 1 < objects.size() ? ",\n" : "\n");
    out << "  ]\n}\n";
    return out.str();
}

}  // namespace

bool Generate(const LevelRow& row, std::string& fileText, Figures& figures, std::string& error) {
    std::vector<Leg> legs;
    if (!ParseRoute(row.route, legs, error)) return false;
    Route route;
    if (!BuildRoute(legs, route, error)) return false;
    Scene scene(row, route);
    if (!scene.Build(error)) return false;
    figures = scene.figures;
    fileText = FileText(row, scene.objects(), figures);
    return true;
}

}  // namespace levelgen
