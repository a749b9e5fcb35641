#pragma once
// The objects of one level, built section by section into a list of scene-file objects. Each section is a
// member defined in its own file (world and props, route events, crane yard and bay, traffic, trucks and
// HUD, the driving camera); Build runs them in order. A new section: declare it here, define it in a file of
// its own, call it from Build at the point where what it needs already stands.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/levelgen/Geometry.h"
#include "tools/levelgen/LevelGen.h"
#include "tools/levelgen/Route.h"

namespace levelgen {

// Ordered, so that objects keep their keys in the order they are written.
using Json = nlohmann::ordered_json;

inline double R3(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}
inline Json V3(double x, double y, double z) {
    return Json::array({R3(x), R3(y), R3(z)});
}
inline Json Yaw(double heading) {
    return V3(0, WrapHeading(heading), 0);
}
// A copy of the template `templ` standing at `at`, `y` up, turned to `heading`, under `parent` (none if
// empty).
inline Json Placement(const std::string& id, const std::string& templ, const std::string& parent, P at,
                      double y, double heading) {
    Json o;
    o["id"] = id;
    o["template"] = templ;
    if (!parent.empty()) o["parent"] = parent;
    o["position"] = V3(at.x, y, at.z);
    o["rotation"] = Yaw(heading);
    return o;
}

// A rectangle on the ground, `halfAlong` either way along `heading` and `halfAcross` either way across it.
struct Lot {
    P centre;
    double heading = 0;
    double halfAlong = 0, halfAcross = 0;
};

class LevelScene {
  public:
    LevelScene(const LevelRow& row, const Route& route)
        : row_(row), route_(route), dice_(row.seed * 2654435761u) {}

    bool Build(std::string& error);
    const Json& objects() const { return objects_; }
    Figures figures;

  private:
    Json& Add(Json object) {
        objects_.push_back(std::move(object));
        return objects_.back();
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

    bool NearCrossing(double s, double margin) const {
        for (double c : crossingS_)
            if (std::fabs(s - c) < margin) return true;
        return false;
    }

    // ---- the sections, by file (Build in LevelScene.cpp runs them in their order)
    // WorldAndProps.cpp
    void World();
    void Road();
    void Hills();
    void Scenery();
    // GenSky.cpp
    void Sky();
    // GenRoads.cpp
    void RouteSurface();
    void LoopRoads(const std::string& id, const P corners[4], double roadY);
    // GenScenery.cpp
    void Quay();
    void Yards();
    void Greenery();
    std::vector<P> LotPoints(const Lot& lot) const;
    bool LotClear(const Lot& lot, double roadGap, bool apron) const;
    void ContainerBlock(P centre, double heading, int along, int across);
    void FenceRun(P a, P b, int gate);
    void FenceLot(const Lot& lot, double roadSide);
    void WarehouseLot(P nearMiddle, double heading, double side);
    void Garden(const Lot& lot, double side);
    void Tree(P at);
    // RouteEvents.cpp
    bool RouteEvents(std::string& error);
    // CraneYardAndBay.cpp
    void CraneYard();
    void Bay();
    // Traffic.cpp
    bool Crossings(std::string& error);
    bool Traffic(std::string& error);
    void EmitLoop(const P corners[4], int cars, double roadY);
    // TrucksAndHud.cpp
    void Trucks();
    void CameraAndHud();
    // GenGoals.cpp: what the level asks of the player and what there is to collect. RoadGoals goes on the
    // road between the gates, stars and crossings (the target comes out of it); YardGoals finds room beside
    // the road once the scenery stands; TruckAndHudGoals equips the trucks, gates, bay and HUD placed before.
    bool RoadGoals(std::string& error);
    bool YardGoals(std::string& error);
    void TruckAndHudGoals();
    Json& Object(const std::string& id);
    // GenDriveCamera.cpp
    void Trackside();
    void DriveCameraRig();
    // GenEffects.cpp (after the trucks, the sea and the gates stand)
    void Effects();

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
    std::vector<double> goalS_;      // where GenGoals put something on the road
    std::vector<int> gateBall_;      // per gate: the number of the ball it puts down (0: none)
    int points_ = 0, target_ = 0;
    int loopNo_ = 0, carNo_ = 0;
    int stacks_ = 0, containers_ = 0, fences_ = 0, sheds_ = 0, hedges_ = 0, trees_ = 0;
    bool trafficGroup_ = false;
    double minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0, coastX_ = 0;
};

}  // namespace levelgen
