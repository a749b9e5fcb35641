// The land, the sea and the quay, the road, and the hills and props beside it.
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

// The land and the sea along its east edge, with the painted quay.
void LevelScene::World() {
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

void LevelScene::Road() {
    Add(Group("roads", "Roads"));
    int n = 0;
    for (const Piece& p : route_.pieces) {
        Json o = Place("road" + std::to_string(++n), "road_straight", "roads", p.centre, kRoadY, p.heading);
        o["scale"] = V3(1, 1, p.length / kPieceLength);
        Add(o);
    }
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
        Json hill = Place("hill" + std::to_string(placed), "prop_hill", "world", c, 0, dice_.Range(0, 360));
        hill["scale"] = V3(scale, scale * dice_.Range(0.8, 1.2), scale);
        Add(hill);
        Take(c, radius);
    }
}

// Lamps along the road, and containers, crates and warehouses on both sides.
void LevelScene::Scenery() {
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

}  // namespace levelgen
