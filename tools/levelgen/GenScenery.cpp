// The harbour around the road: the quay's edge, ships at berth with their cranes; container yards,
// warehouses with forecourts and fences; trees and hedges inland. All of it comes from a few shared templates
// (drawn as one batch each), and only what stands close enough to the road for a truck to reach keeps a
// collider. Lots are laid square to the road where they stand and kept clear of it, of the traffic loops and
// of whatever already stands there.
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

namespace {

constexpr double kContainerHigh = 2.6;   // level_container's height: stacks step by it
constexpr double kContainerLong = 6.06;  // along its z
constexpr double kContainerWide = 2.44;
constexpr double kCollidersWithin = 20;  // metres from the road's middle: nearer stacks stay solid
const char* const kContainerPaints[] = {"#b03a2e", "#2c6fa8", "#d9a21b", "#3c7d52", "#7f8c8d",
                                        "#c8581c", "#e8e4d8", "#5b3f8c", "#8a4a2a", "#1f5f99"};

}  // namespace

// A rectangle on the ground `halfAlong` either way along `heading` and `halfAcross` either way across it.
std::vector<P> LevelScene::LotPoints(const Lot& lot) const {
    std::vector<P> out;
    const P f = Forward(lot.heading), r = Right(lot.heading);
    const int na = std::max(1, static_cast<int>(std::ceil(2 * lot.halfAlong / 4.0)));
    const int nc = std::max(1, static_cast<int>(std::ceil(2 * lot.halfAcross / 4.0)));
    for (int i = 0; i <= na; ++i)
        for (int j = 0; j <= nc; ++j)
            out.push_back(lot.centre + f * (-lot.halfAlong + 2 * lot.halfAlong * i / na) +
                          r * (-lot.halfAcross + 2 * lot.halfAcross * j / nc));
    return out;
}

// Free for scenery: every point at least `roadGap` from the road's middle and from the traffic loops' (a
// loop's road is 8 m wide), on land (`apron`: the paved quay may be used too), and nothing taken there.
bool LevelScene::LotClear(const Lot& lot, double roadGap, bool apron) const {
    const double south = minZ_ - 160, north = maxZ_ + 160, west = minX_ - 220;
    const double seaward = apron ? coastX_ - 1.5 : coastX_ - kApronWidth - 1;
    for (const P& p : LotPoints(lot)) {
        if (p.x > seaward || p.x < west + 5 || p.z < south + 5 || p.z > north - 5) return false;
        if (RouteDistance(p) < roadGap || LoopDistance(p) < std::max(8.0, roadGap - 1)) return false;
    }
    return !Occupied(lot.centre, std::hypot(lot.halfAlong, lot.halfAcross));
}

// The quay: its edge end to end along the water, one or two ships at berth level with a bollard, and a
// container crane or two over each ship where the road leaves the paving free.
void LevelScene::Quay() {
    const double south = minZ_ - 160, north = maxZ_ + 160;
    int n = 0;
    for (double z = south + 10; z - 10 < north; z += 20)
        Add(Placement("quay" + std::to_string(++n), "level_quay_edge", "world", {coastX_, z}, 0, 0));
    // Berths where the road comes nearest the water once under way, so the ships are in sight but do not
    // crowd the start.
    double nearZ = route_.samples.front().p.z, nearX = -1e9;
    for (const Sample& s : route_.samples)
        if (s.s > 100 && s.p.x > nearX) nearX = s.p.x, nearZ = s.p.z;
    const int ships = row_.level >= 4 ? 2 : 1;
    std::vector<double> berths;
    const double first = std::round((nearZ + dice_.Range(-40, 40) - (south + 10)) / 20) * 20 + south + 10;
    berths.push_back(first);
    if (ships > 1) berths.push_back(first + (dice_.Unit() < 0.5 ? -140 : 140));
    int ship = 0, cranes = 0;
    for (double z : berths) {
        if (z < south + 70 || z > north - 70) continue;
        Add(Placement("ship" + std::to_string(++ship), "level_ship", "world", {coastX_ + 10.9, z}, -1.2, 0));
        for (double dz : {-22.0, 18.0}) {
            const Lot feet{{coastX_ - 11.5, z + dz}, 0, 9, 10};
            if (!LotClear(feet, 9, true)) continue;
            Add(Placement("quayCrane" + std::to_string(++cranes), "level_quay_crane", "world",
                          {coastX_, z + dz}, 0, 0));
            Take(feet.centre, 14);
        }
    }
}

// Containers in a block of stacks square to `heading`, `along` x `across` of them, one to three high,
// resting on the ground and on each other. A stack near the road keeps one collider, its bottom container's,
// grown to the stack's height; the rest have none.
void LevelScene::ContainerBlock(P centre, double heading, int along, int across) {
    const P f = Forward(heading), r = Right(heading);
    const double stepAlong = kContainerLong + 1.2, stepAcross = kContainerWide + 0.35;
    for (int i = 0; i < along; ++i)
        for (int j = 0; j < across; ++j) {
            const P at = centre + f * ((i - (along - 1) / 2.0) * stepAlong) +
                         r * ((j - (across - 1) / 2.0) * stepAcross);
            const int roll = dice_.Pick(10);
            const int high = roll < 3 ? 1 : (roll < 8 ? 2 : 3);
            const bool solid = RouteDistance(at) < kCollidersWithin;
            const std::string stack = "box" + std::to_string(++stacks_);
            for (int k = 0; k < high; ++k) {
                // Doors now one way, now the other, as a yard stacks them.
                const double yaw = heading + (dice_.Unit() < 0.5 ? 0 : 180);
                Json c = Placement(stack + "_" + std::to_string(k), "level_container", "props", at,
                                   kContainerHigh * k, yaw);
                Json collider = {{"type", "BoxCollider"}, {"enabled", false}};
                if (solid && k == 0) {
                    collider = {{"type", "BoxCollider"},
                                {"center", V3(0, kContainerHigh * high / 2, 0)},
                                {"size", V3(kContainerWide, kContainerHigh * high, kContainerLong)}};
                }
                c["components"] = Json::array(
                    {collider, {{"type", "MeshRenderer"}, {"color", kContainerPaints[dice_.Pick(10)]}}});
                Add(c);
                ++containers_;
            }
        }
}

// A fence from `a` to `b` in 10 m pieces (the distance is a whole number of them), leaving out the piece
// numbered `gate` (-1 for none).
void LevelScene::FenceRun(P a, P b, int gate) {
    const double length = Dist(a, b);
    const int pieces = static_cast<int>(std::round(length / 10.0));
    const P u = (b - a) * (1.0 / length);
    const double heading = std::atan2(u.x, u.z) * 180.0 / kPi;
    for (int i = 0; i < pieces; ++i) {
        if (i == gate) continue;
        Add(Placement("fence" + std::to_string(++fences_), "level_fence", "props", a + u * (10.0 * i + 5.0),
                      0, heading));
    }
}

// A fence round a lot whose sides are whole tens of metres, with a gate in the side facing the road.
void LevelScene::FenceLot(const Lot& lot, double roadSide) {
    const P f = Forward(lot.heading), r = Right(lot.heading) * roadSide;  // r: away from the road
    const P c = lot.centre;
    const P nearA = c - f * lot.halfAlong - r * lot.halfAcross,
            nearB = c + f * lot.halfAlong - r * lot.halfAcross;
    const P farA = c - f * lot.halfAlong + r * lot.halfAcross,
            farB = c + f * lot.halfAlong + r * lot.halfAcross;
    const int gate = static_cast<int>(std::round(lot.halfAlong * 2 / 10.0)) / 2;
    FenceRun(nearA, nearB, gate);
    FenceRun(nearB, farB, -1);
    FenceRun(farB, farA, -1);
    FenceRun(farA, nearA, -1);
}

// A warehouse with its doors toward the road, a paved forecourt before them and a fence round its back.
void LevelScene::WarehouseLot(P nearMiddle, double heading, double side) {
    const P r = Right(heading) * side;
    const double sx = dice_.Range(0.75, 1.0), sy = dice_.Range(0.85, 1.1), sz = dice_.Range(0.7, 1.0);
    const P front = nearMiddle + r * 12.0;
    Json shed = Placement("shed" + std::to_string(++sheds_), "level_warehouse", "props",
                          front + r * (15.0 * sz), 0, heading + 90 * side);
    shed["scale"] = V3(sx, sy, sz);
    Add(shed);
    Json pad = Placement("forecourt" + std::to_string(sheds_), "level_pad", "props", nearMiddle + r * 6.5,
                         kPaveY, heading);
    pad["scale"] = V3(12, 1, 20.0 * sx + 6);
    Add(pad);
    // The fence: from level with the doors round the back, 30 m wide and 40 m deep.
    const P a = front - Forward(heading) * 15.0, b = front + Forward(heading) * 15.0;
    FenceRun(b, b + r * 40.0, -1);
    FenceRun(b + r * 40.0, a + r * 40.0, -1);
    FenceRun(a + r * 40.0, a, -1);
}

// Lots along both sides of the road: container yards (most of them near the water), warehouses, and
// gardens of trees behind a hedge; then the paved quay's own container blocks.
void LevelScene::Yards() {
    const int containerBudget = 24 + 5 * row_.level / 2;
    const int shedBudget = std::min(6, 1 + row_.level / 3);
    const double L = route_.length;
    // Every 40 m on either side, taken in a shuffled order so the budgets spread over the whole drive.
    std::vector<std::pair<double, double>> spots;
    for (double s = 40; s < L - 40; s += 40)
        for (double side : {-1.0, 1.0}) spots.push_back({s, side});
    for (size_t i = spots.size(); i > 1; --i) std::swap(spots[i - 1], spots[dice_.Pick(static_cast<int>(i))]);
    for (const auto& [spot, side] : spots) {
        const Sample at = route_.At(spot + dice_.Range(-8, 8));
        const double h = at.heading;
        const P r = Right(h) * side;
        const double gap = dice_.Range(13, 22);
        const P nearMiddle = at.p + r * gap;
        const bool byTheWater = nearMiddle.x > coastX_ - 70;
        const double roll = dice_.Unit();
        if ((byTheWater ? roll < 0.65 : roll < 0.35) && containers_ < containerBudget) {
            int along = 2 + dice_.Pick(3), across = 2 + dice_.Pick(3);
            // Two to a stack on average: a smaller block where the budget runs out.
            while (along * across * 2 > containerBudget - containers_ + 4 && along * across > 4)
                (along > across ? along : across) -= 1;
            const double blockAlong = along * (kContainerLong + 1.2),
                         blockAcross = across * (kContainerWide + 0.35);
            const bool fenced = dice_.Unit() < 0.5;
            const double halfAlong = fenced ? 5 * std::ceil((blockAlong + 5) / 10) : blockAlong / 2;
            const double halfAcross = fenced ? 5 * std::ceil((blockAcross + 5) / 10) : blockAcross / 2;
            const Lot lot{nearMiddle + r * halfAcross, h, halfAlong, halfAcross};
            if (!LotClear(lot, 12, true)) continue;
            ContainerBlock(lot.centre, h, along, across);
            if (fenced) FenceLot(lot, side);
            Take(lot.centre, std::hypot(halfAlong, halfAcross));
        } else if (roll < 0.7 && sheds_ < shedBudget) {
            const Lot lot{nearMiddle + r * 26.5, h, 16, 26.5};
            if (!LotClear(lot, 12, false)) continue;
            WarehouseLot(nearMiddle, h, side);
            Take(lot.centre, std::hypot(lot.halfAlong, lot.halfAcross));
        } else if (roll >= 0.7) {
            const Lot lot{nearMiddle + r * 15.0, h, 20, 15};
            if (!LotClear(lot, 10, false)) continue;
            Garden(lot, side);
            Take(lot.centre, std::hypot(20.0, 15.0));
        }
    }
    // Blocks on the quay itself, square to its edge, between the crane legs and the road.
    const double south = minZ_ - 160, north = maxZ_ + 160;
    for (double z = south + 40; z < north - 40 && containers_ < containerBudget + 10;
         z += dice_.Range(35, 60)) {
        const int along = 2 + dice_.Pick(3), across = 2 + dice_.Pick(2);
        const Lot lot{
            {coastX_ - 12, z}, 0, along * (kContainerLong + 1.2) / 2, across * (kContainerWide + 0.35) / 2};
        if (!LotClear(lot, 10, true)) continue;
        ContainerBlock(lot.centre, 0, along, across);
        Take(lot.centre, std::hypot(lot.halfAlong, lot.halfAcross));
    }
}

// A hedge along the road's side of the lot and trees behind it.
void LevelScene::Garden(const Lot& lot, double side) {
    const P f = Forward(lot.heading), r = Right(lot.heading) * side;
    const P hedgeLine = lot.centre - r * (lot.halfAcross - 1);
    const int hedges = 2 + dice_.Pick(2);
    for (int i = 0; i < hedges; ++i)
        Add(Placement("hedge" + std::to_string(++hedges_), "prop_hedge", "props",
                      hedgeLine + f * ((i - (hedges - 1) / 2.0) * 10.0), 0, lot.heading));
    std::vector<P> planted;
    for (int attempt = 0; attempt < 40 && static_cast<int>(planted.size()) < 3 + dice_.Pick(4); ++attempt) {
        const P p = lot.centre + f * dice_.Range(-lot.halfAlong + 3, lot.halfAlong - 3) +
                    r * dice_.Range(-lot.halfAcross + 6, lot.halfAcross - 2);
        bool room = true;
        for (const P& q : planted) room = room && Dist(p, q) > 5;
        if (!room) continue;
        planted.push_back(p);
        Tree(p);
    }
}

void LevelScene::Tree(P at) {
    Json tree = Placement("tree" + std::to_string(++trees_),
                          dice_.Unit() < 0.45 ? "prop_tree_pine" : "prop_tree_round", "props", at, 0,
                          dice_.Range(0, 360));
    const double s = dice_.Range(0.8, 1.3);
    tree["scale"] = V3(s, s * dice_.Range(0.9, 1.15), s);
    Add(tree);
}

// Inland beyond the lots: clumps of trees and hedgerows along the edges of fields.
void LevelScene::Greenery() {
    const double south = minZ_ - 160, north = maxZ_ + 160, west = minX_ - 220;
    const int treeBudget = 30 + 2 * row_.level;
    for (int attempt = 0; attempt < 600 && trees_ < treeBudget; ++attempt) {
        const P c{dice_.Range(west + 15, coastX_ - kApronWidth - 12), dice_.Range(south + 15, north - 15)};
        const double gap = RouteDistance(c);
        if (gap < 30 || gap > 170 || LoopDistance(c) < 14 || Occupied(c, 9)) continue;
        const int clump = 2 + dice_.Pick(4);
        for (int i = 0; i < clump; ++i) {
            const double a = dice_.Range(0, 360), d = i == 0 ? 0 : dice_.Range(3.5, 8);
            Tree(c + Forward(a) * d);
        }
        Take(c, 9);
    }
    const int rows = 1 + row_.level / 5;
    int placed = 0;
    for (int attempt = 0; attempt < 200 && placed < rows; ++attempt) {
        const P start{dice_.Range(west + 20, coastX_ - kApronWidth - 20),
                      dice_.Range(south + 20, north - 20)};
        const double heading = dice_.Unit() < 0.5 ? 0 : 90;
        const int pieces = 5 + dice_.Pick(5);
        const Lot lot{start + Forward(heading) * (pieces * 5.0), heading, pieces * 5.0, 1.5};
        if (!LotClear(lot, 24, false)) continue;
        for (int i = 0; i < pieces; ++i)
            Add(Placement("hedge" + std::to_string(++hedges_), "prop_hedge", "props",
                          start + Forward(heading) * (10.0 * i + 5.0), 0, heading));
        Take(lot.centre, pieces * 5.0);
        ++placed;
    }
}

}  // namespace levelgen
