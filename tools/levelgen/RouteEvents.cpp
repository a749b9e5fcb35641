// What happens along the route: checkpoint gates, stars and the autopilot's driving line.
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

// Checkpoint gates, stars and the autopilot's driving line.
bool LevelScene::RouteEvents(std::string& error) {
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
        Json o = Placement(id, "level_checkpoint", "route", at.p, kRoadY, at.heading);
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
        Json o = Placement("star" + std::to_string(i + 1), "level_star", "route", at.p, 1.6, at.heading);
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

}  // namespace levelgen
