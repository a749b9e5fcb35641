// The land, the sea and the quay, the road, and the hills and props beside it.
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

// The land and the sea along its east edge, with the paved quay between them (its edge, ships and cranes
// are the quay's own section).
void LevelScene::World() {
    Add(Group("world", "World"));
    const double west = minX_ - 220, south = minZ_ - 160, north = maxZ_ + 160;
    Json ground =
        Placement("ground", "level_ground", "world", {(west + coastX_) / 2, (south + north) / 2}, 0, 0);
    ground["scale"] = V3(coastX_ - west, 4, north - south);
    Add(ground);
    // The quay apron: paved land along the water, 1 cm above the land and 1 cm below the road.
    Json apron = Placement("quayApron", "level_pad", "world",
                           {coastX_ - kApronWidth / 2, (south + north) / 2}, kPaveY, 0);
    apron["scale"] = V3(kApronWidth, 1, north - south);
    Add(apron);
    Json sea = Placement("sea", "level_sea", "world", {coastX_ + 400, (south + north) / 2}, 0, 0);
    sea["scale"] = V3(800, 1, north - south + 800);
    Add(sea);
}

// The road the truck drives on: box colliders with their tops at the road's height, straight pieces and
// short chords round the bends, under the drawn road (RouteSurface), which has no collider of its own.
void LevelScene::Road() {
    Add(Group("roads", "Roads"));
    int n = 0;
    for (const Piece& p : route_.pieces) {
        Json o = Group("road" + std::to_string(++n), "Road");
        o["parent"] = "roads";
        o["tag"] = "Concrete";  // a body scraping the road leaves no dent
        o["position"] = V3(p.centre.x, kRoadY, p.centre.z);
        o["rotation"] = Yaw(p.heading);
        o["components"] = Json::array(
            {{{"type", "BoxCollider"}, {"center", V3(0, -0.25, 0)}, {"size", V3(10, 0.5, p.length)}}});
        Add(o);
    }
    RouteSurface();
}

// Hills inland, in sight of the road but well clear of it.
void LevelScene::Hills() {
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
        Json hill =
            Placement("hill" + std::to_string(placed), "prop_hill", "world", c, 0, dice_.Range(0, 360));
        hill["scale"] = V3(scale, scale * dice_.Range(0.8, 1.2), scale);
        Add(hill);
        Take(c, radius);
    }
}

// Lamps along the road, then the quay, the yards beside the road and the green land beyond.
void LevelScene::Scenery() {
    Add(Group("props", "Props"));
    int lamps = 0;
    bool left = false;
    for (double s = 12; s < route_.length - 15; s += 32) {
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
        Json lamp = Placement("lamp" + std::to_string(++lamps), "level_lamp", "props", p, 0,
                              at.heading + 90 * side * -1);
        if (row_.timeOfDay == "dusk")  // lit for the evening
            lamp["overrides"] = {
                {"head",
                 {{"components", Json::array({{{"type", "MeshRenderer"}, {"emissive", "#ffe3a0"}}})}}}};
        Add(lamp);
        Take(p, 1.5);
    }
    Quay();
    Yards();
    Greenery();
}

}  // namespace levelgen
