// What a level asks of the player and what there is to collect on the way: scoring balls in the truck's
// path (one put down by each gate as it lights up), loose balls to knock, parcels, route markers, a start
// tape, places where the road closes behind the truck, a tyre depot, props scattered at the start, closed
// docks on the quay (crash zones), the guide arrow and bay view on every truck, and the points target.
//
// Nothing here rolls the scenery's dice: the road goals take no room from the scenery, and the yard goals
// look for room once the scenery stands, with dice of their own. The trucks get their goal components,
// children and "Player" colliders after the trucks and the HUD are placed, through their ids.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tools/levelgen/LevelScene.h"

namespace levelgen {

namespace {

constexpr double kGateBallBefore = 14;  // a gate's ball lies this far before it
constexpr double kMarkerAfter = 18;     // a route marker this far after a gate
constexpr double kStartTapeAt = 20;     // metres along the route (the trucks start at 8)
constexpr double kCloserBlockBack =
    18;                             // the road block drops this far behind its trigger, behind the camera
constexpr double kGoalSpacing = 9;  // between two things GenGoals puts on the road
constexpr int kStarPoints = 20, kBallPoints = 10;

bool HasCollider(const Json& object) {
    if (!object.contains("components")) return false;
    for (const Json& c : object["components"])
        if (c.contains("type") && c["type"].get<std::string>().find("Collider") != std::string::npos)
            return true;
    return false;
}

// The objects of a template file that carry a collider, by the ids a placement's overrides use for them
// (a template placed as another's root shares its scope; one placed as a child adds "child.").
void CollectColliderIds(const std::string& templ, const std::string& prefix, std::vector<std::string>& out,
                        int depth = 0) {
    if (depth > 8) return;
    std::ifstream in(std::filesystem::path(HH_SOURCE_DIR) / "content" / "templates" / (templ + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    const Json doc = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (doc.is_discarded() || !doc.contains("objects")) return;
    for (const Json& o : doc["objects"]) {
        if (!o.contains("id")) continue;
        const std::string id = o["id"].get<std::string>();
        const bool root = !o.contains("parent");
        if (!root && HasCollider(o)) out.push_back(prefix + id);
        if (!o.contains("template")) continue;
        const std::string inner = root ? prefix : prefix + id + ".";
        CollectColliderIds(o["template"].get<std::string>(), inner, out, depth + 1);
        // A placement can give the template's own objects their colliders.
        if (o.contains("overrides"))
            for (const auto& [child, changes] : o["overrides"].items())
                if (HasCollider(changes)) out.push_back(inner + child);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace

Json& LevelScene::Object(const std::string& id) {
    for (Json& o : objects_)
        if (o["id"] == id) return o;
    static Json none;
    none = Json::object();
    return none;
}

// ============================================================================================ the road

bool LevelScene::RoadGoals(std::string& error) {
    const double L = route_.length, stop = route_.craneStop;
    // Stretches where nothing more goes: the start, the crane yard, the bay's approach, traffic roads, and
    // around the gates and stars.
    auto busy = [&](double s, double margin) {
        if (s < 28 || s > L - 42) return true;
        if (s > stop - 48 && s < stop + 26) return true;
        if (NearCrossing(s, 16)) return true;
        for (double g : gateS_)
            if (std::fabs(s - g) < 10 + margin) return true;
        for (double st : starS_)
            if (std::fabs(s - st) < 6 + margin) return true;
        for (double q : goalS_)
            if (std::fabs(s - q) < margin) return true;
        return false;
    };
    Add(Group("goals", "Goals"));
    // Named after the id with a capital (Football1, RoadCloser1): copies of a template are found by name.
    auto put = [&](const std::string& id, const std::string& templ, double s, double lateral, bool active) {
        const Sample at = route_.At(s);
        Json o = Placement(id, templ, "goals", at.p + Right(at.heading) * lateral, kRoadY, at.heading);
        std::string name = id;
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        o["name"] = name;
        if (!active) o["active"] = false;
        Add(o);
        goalS_.push_back(s);
    };

    // Each gate puts a ball down in front of itself as it lights up (the first one at the start).
    int balls = 0;
    for (double g : gateS_) {
        const double s = g - kGateBallBefore;
        const bool room =
            s > 25 && !(s > stop - 48 && s < stop + 26) && !NearCrossing(s, 16) &&
            std::none_of(starS_.begin(), starS_.end(), [&](double st) { return std::fabs(s - st) < 5; });
        gateBall_.push_back(room ? ++balls : 0);
        if (room) {
            put("gateBall" + std::to_string(balls), "level_football", s, 0, false);
            Object("gateBall" + std::to_string(balls))["name"] = "GateBall";
        }
    }

    // A road closer needs a straight run: the trigger and, further back, the block across the road. They go
    // first, before the balls and parcels take the straight runs.
    int closers = 0;
    double lastCloser = -1e9;
    for (double s = 60; s < L && closers < row_.roadClosers; s += 3) {
        const double back = s - kCloserBlockBack;
        bool ok = !busy(s, 5) && !busy(back, 4) && !busy(s - 6, 4) && s > lastCloser + 120;
        ok = ok && std::fabs(route_.At(s).heading - route_.At(back).heading) < 0.5;
        if (!ok) continue;
        ++closers;
        lastCloser = s;
        const std::string n = std::to_string(closers);
        put("roadBlock" + n, "level_road_block", back, 0, false);
        Object("roadBlock" + n)["position"][1] = 2.5;
        Object("roadBlock" + n)["name"] = "RoadBlock" + n;
        put("roadCloser" + n, "level_road_closer", s, 0, true);
        Object("roadCloser" + n)["components"] = Json::array(
            {{{"type", "InstantiateBricks"}, {"prefab", "#roadBlock" + n}, {"prefabname", "RoadBlock" + n}}});
    }

    // The rest spread evenly over the free road, each kind in turn.
    auto spread = [&](int count, double margin, const std::function<void(int, double)>& place) {
        std::vector<double> free;
        for (double s = 0; s < L; s += 1)
            if (!busy(s, margin)) free.push_back(s);
        int placed = 0;
        for (int i = 0; i < count && !free.empty(); ++i) {
            const double s = free[static_cast<size_t>((i + 0.5) * free.size() / count)];
            if (busy(s, margin)) continue;  // taken by an earlier one of this kind
            place(++placed, s);
        }
        return placed;
    };
    const int footballs = spread(row_.balls, kGoalSpacing, [&](int n, double s) {
        put("football" + std::to_string(n), "level_football", s, 0, true);
    });
    const int others = spread(row_.otherballs, kGoalSpacing, [&](int n, double s) {
        put("otherball" + std::to_string(n), "level_otherball", s, n % 2 ? 0.7 : -0.7, true);
    });
    spread(row_.items, kGoalSpacing,
           [&](int n, double s) { put("item" + std::to_string(n), "level_item", s, 0, true); });
    balls += footballs + others;

    if (closers < row_.roadClosers) {
        error = "no straight run free for " + std::to_string(row_.roadClosers) + " road closers";
        return false;
    }

    // Markers just past each gate but the last, pointing on along the route.
    for (size_t i = 0; i + 1 < gateS_.size(); ++i) {
        const double s = gateS_[i] + kMarkerAfter;
        if (s > stop - 48 && s < stop + 26) continue;
        if (NearCrossing(s, 14)) continue;
        put("routeMarker" + std::to_string(i + 1), "level_route_marker", s, 0, true);
    }
    put("startTape", "level_start_tape", kStartTapeAt, 0, true);

    // Three loose balls on the left verge of a free straight bit.
    for (double s = 40; s < L; s += 5) {
        if (busy(s, 6) || busy(s + 3, 6)) continue;
        for (int i = 0; i < 3; ++i)
            put("looseBall" + std::to_string(i + 1), "level_loose_ball", s + 1.3 * i, -4.3, true);
        break;
    }

    // The bay: shut until the last gate is passed, when it opens (its arch goes up, the bar goes).
    const Sample end = route_.samples.back();
    const P mouth = end.p - Forward(end.heading) * 4.8;
    Add(Placement("bayClosed", "level_bay_closed", "route", mouth, kRoadY, end.heading));
    Json arch = Placement("bayOpen", "level_bay_open", "route", mouth, kRoadY, end.heading);
    arch["active"] = false;
    Add(arch);

    points_ = kStarPoints * row_.stars + kBallPoints * balls;
    target_ = row_.target >= 0 ? row_.target : (points_ * 7 / 10) / 10 * 10;
    if (target_ > points_) {
        error = "a points target of " + std::to_string(target_) + " is more than the " +
                std::to_string(points_) + " points there are";
        return false;
    }
    return true;
}

// ============================================================================================ beside the
// road

bool LevelScene::YardGoals(std::string& error) {
    Dice dice(row_.seed * 40503u + 17u);
    const double L = route_.length;
    // A spot `lateral` metres off the road somewhere between `from` and `to` metres along it, with room for
    // `radius`; false when there is none.
    auto roomBeside = [&](double from, double to, double lateral, double radius, P& where, double& heading) {
        for (int attempt = 0; attempt < 400; ++attempt) {
            const Sample at = route_.At(dice.Range(from, std::min(to, L - 30)));
            const double side = attempt % 2 ? 1 : -1;
            const P p = at.p + Right(at.heading) * (lateral * side);
            if (RouteDistance(p) < lateral - 0.5 || Occupied(p, radius) || LoopDistance(p) < radius + 6)
                continue;
            if (p.x > coastX_ - radius - 2) continue;
            where = p;
            heading = at.heading;
            return true;
        }
        return false;
    };

    // A tyre rolls out of its depot near the start.
    P depot;
    double h = 0;
    if (roomBeside(25, 110, 14, 9, depot, h)) {
        Add(Placement("tyreDepot", "level_tyre_depot", "goals", depot - Forward(h) * 5.0, 0, h));
        Take(depot, 9);
    }

    // Props scattered over a yard beside the road at the start: one of each kind, switched off, to copy.
    P yard;
    if (row_.props > 0 && roomBeside(30, 160, 24, 10, yard, h)) {
        Add(Placement("looseProps", "level_loose_prop", "goals", yard, 0, 0));
        Json box = Group("propScatter", "PropScatter");
        box["parent"] = "goals";
        box["position"] = V3(yard.x, 4, yard.z);
        box["components"] = Json::array(
            {{{"type", "SpawnObjects"},
              {"obj", Json::array({"#looseProps.barrel", "#looseProps.cone", "#looseProps.crate"})},
              {"objectsize", V3(14, 3, 14)},
              {"maxprefab", row_.props - 1},
              {"size", 14},
              {"seed", static_cast<int>(row_.seed)}}});
        Add(box);
        Take(yard, 10);
    }

    // Closed docks on the quay, in sight of the road but 6 m and more clear of its edge: the first places up
    // the coast past the first 60 m of road (clear of the start, where a truck turned off the road meets the
    // water) where the road runs within 40 m of the water, then anywhere with room; 60 m apart.
    int docks = 0;
    std::vector<double> dockZ;
    for (double reach : {40.0, 1e9}) {
        for (double z = minZ_ + 20; z < maxZ_ - 20 && docks < row_.crashZones; z += 2) {
            const P centre{coastX_ - 4, z};
            const P landward{coastX_ - 8.5, z};
            double nearestS = 0, nearest = std::numeric_limits<double>::infinity();
            for (const Sample& s : route_.samples)
                if (const double d = Dist(s.p, landward); d < nearest) nearest = d, nearestS = s.s;
            if (nearest < 11 || nearest > reach || nearestS < 60) continue;
            if (Occupied(centre, 8) || LoopDistance(centre) < 12) continue;
            if (std::any_of(dockZ.begin(), dockZ.end(), [&](double q) { return std::fabs(q - z) < 60; }))
                continue;
            ++docks;
            dockZ.push_back(z);
            Add(Placement("closedDock" + std::to_string(docks), "level_closed_dock", "world", {coastX_, z}, 0,
                          0));
            Take(centre, 8);
        }
    }
    if (docks < row_.crashZones) {
        error = "no room on the quay for " + std::to_string(row_.crashZones) +
                " closed docks (11 m clear of the road's middle, past its first 60 m)";
        return false;
    }
    return true;
}

// ============================================================================================ trucks, gates,
// HUD

void LevelScene::TruckAndHudGoals() {
    // The gates that put a ball down, and the bay that opens.
    for (size_t i = 0; i < gateIds_.size() && i < gateBall_.size(); ++i)
        if (gateBall_[i])
            Object(gateIds_[i])["components"] =
                Json::array({{{"type", "Instant"}, {"prefab", "#gateBall" + std::to_string(gateBall_[i])}}});
    Object("bay")["components"] =
        Json::array({{{"type", "InstantiateFootball"}, {"prefab", "#bayOpen"}, {"nameoftag", "Hardle"}}});

    // Each truck: its scoring, end-point check, pick-ups and marker count; the colliders that make it the
    // "Player" for the road closers; the guide arrow and the bay view as its first two children (written
    // before the truck, so they come before the template's own children); the point ahead that the arrow
    // follows; its ball sound.
    for (int i = 0; i < 3; ++i) {
        const std::string id = "truck" + std::to_string(i);
        Json& truck = Object(id);
        truck["components"].push_back({{"type", "GetPoints"},
                                       {"foot", "#hud.ballBonus"},
                                       {"tri", "#hud.starBonus"},
                                       {"hitsound", "#" + id + "BallSound/AudioSource"}});
        truck["components"].push_back({{"type", "LookAtCheckPoint"}});
        truck["components"].push_back({{"type", "ItemsOfGame"}});
        truck["components"].push_back({{"type", "items"}});
        truck["components"].push_back({{"type", "CheckPointCounter"}});
        std::vector<std::string> colliders;
        CollectColliderIds(truck["template"].get<std::string>(), "", colliders);
        for (const std::string& c : colliders) truck["overrides"][c]["tag"] = "Player";

        Json arrow;
        arrow["id"] = id + "Arrow";
        arrow["template"] = "level_guide_arrow";
        arrow["parent"] = id;
        arrow["position"] = V3(0, 4.2, 9);
        arrow["components"] = Json::array(
            {{{"type", "SmoothFollowArrow"}, {"cameraTargets", Json::array({"#" + id + "ArrowAnchor"})}}});
        Json view;
        view["id"] = id + "BayView";
        view["name"] = "BayView";
        view["parent"] = id;
        view["active"] = false;
        view["position"] = V3(-6.5, 3.2, 9.5);
        view["rotation"] = V3(8, 145.6, 0);
        view["components"] =
            Json::array({{{"type", "Camera"}, {"fieldOfView", 55}, {"depth", 20}, {"farClipPlane", 900}}});
        // What the arrow's rig follows from behind: a point 15 m ahead of the truck.
        Json anchor;
        anchor["id"] = id + "ArrowAnchor";
        anchor["name"] = "ArrowAnchor";
        anchor["parent"] = id;
        anchor["position"] = V3(0, 0, 15);
        Json sound;
        sound["id"] = id + "BallSound";
        sound["name"] = "BallHitSound";
        sound["parent"] = id;
        sound["components"] =
            Json::array({{{"type", "AudioSource"}, {"clip", "ballHit"}, {"playOnAwake", false}}});
        for (size_t k = 0; k < objects_.size(); ++k)
            if (objects_[k]["id"] == id) {
                objects_.insert(objects_.begin() + static_cast<long>(k), view);
                objects_.insert(objects_.begin() + static_cast<long>(k), arrow);
                break;
            }
        Add(anchor);
        Add(sound);
    }

    // The points target, on the HUD beside the points and in the objective.
    Json& hud = Object("hud");
    hud["components"][0]["scoress"] = target_;
    hud["overrides"]["objectiveMessage"]["components"][0]["text"] =
        "Drive through the " + std::to_string(row_.checkpoints) +
        " checkpoints, load the cargo at the crane and " + "park in the bay with " + std::to_string(target_) +
        " points (stars 20, balls 10). You have " + std::to_string(row_.clock) + " seconds.";
}

}  // namespace levelgen
