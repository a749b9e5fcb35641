/*
 * Turns a built route into the full list of scene objects and the figures that describe it. Build
 * first derives the shared measures (apron points, route bounds, coast line), then runs the
 * sections, which add to the same object list and counters. Their order matters, since later
 * sections rely on what earlier ones placed. A section that can fail ends the build with its
 * error.
 */
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

bool LevelScene::Build(std::string& error) {
    const Sample& start = route_.samples.front();
    const Sample& end = route_.samples.back();
    // One point per metre, 14 behind the start and 16 past the end, which RouteDistance counts as
    // road.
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
    // With the easternmost sample at x = 100 and a gap of 18, the coast lies at x = 118.
    coastX_ = maxX_ + row_.coastGap;

    Sky();
    World();
    // The road is laid once the traffic roads crossing it are known: it leaves junctions for them.
    if (!Crossings(error)) return false;
    Road();
    if (!RouteEvents(error)) return false;
    CraneYard();
    Bay();
    if (!RoadGoals(error)) return false;
    if (!Traffic(error)) return false;
    Trackside();
    Hills();
    Scenery();
    if (!YardGoals(error)) return false;
    Trucks();
    CameraAndHud();
    TruckAndHudGoals();
    Effects();  // after the trucks, the sea and the gates stand
    // Copied last, because the sections raise these counters as they run.
    figures.trafficCars = carNo_;
    figures.crossings = static_cast<int>(crossingS_.size());
    figures.routeLength = route_.length;
    figures.midpoint = route_.craneStop;
    figures.objects = static_cast<int>(objects_.size());
    figures.points = points_;
    figures.target = target_;
    return true;
}

}  // namespace levelgen
