// Traffic: one-way loops of road with waypoints, signals and cars, across the route or beside it.
#include "tools/levelgen/LevelScene.h"

#include <algorithm>

namespace levelgen {

// One traffic loop: a one-way rectangle of road driven clockwise (corner 0 to 1 to 2 to 3), a waypoint and a
// signal at each corner, and `cars` cars spread along it, each starting toward the corner ahead of it.
void LevelScene::EmitLoop(const P corners[4], int cars, double roadY) {
    if (!trafficGroup_) {
        Add(Group("traffic", "Traffic"));
        trafficGroup_ = true;
    }
    const char* paints[] = {"#d64541", "#3d7ebf", "#f0c419", "#2ecc71", "#ecf0f1", "#8e44ad", "#e67e22"};
    const std::string tag = std::to_string(++loopNo_);
    LoopRoads("loop" + tag, corners, roadY);
    double sides[4];
    for (int k = 0; k < 4; ++k) {
        const P a = corners[k], b = corners[(k + 1) % 4];
        sides[k] = Dist(a, b);
        Json wp;
        wp["id"] = "wp" + tag + "_" + std::to_string(k);
        wp["name"] = "Waypoint" + tag + "_" + std::to_string(k);
        wp["parent"] = "traffic";
        wp["position"] = V3(a.x, kTruckY, a.z);
        Add(wp);
        Add(Placement("signal" + tag + "_" + std::to_string(k), "level_signal", "traffic", a, 0, 0));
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
            Placement("car" + std::to_string(carNo_), "level_traffic_car", "traffic", at, kTruckY, heading);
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
bool LevelScene::Crossings(std::string& error) {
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
        // Level with the route's road: where they cross, the loop's road stops at the route's edge.
        EmitLoop(corners, c.cars, kRoadY);
    }
    return true;
}

// Loops beside the route: rectangles placed where they keep clear of it, each aimed at its share of the route
// so that traffic shows along the whole drive.
bool LevelScene::Traffic(std::string& error) {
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

}  // namespace levelgen
