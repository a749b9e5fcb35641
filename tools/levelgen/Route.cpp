/*
 * Turns the text of a route into legs, and the legs into a centreline, road pieces and a crane
 * stop measured in metres from the start. ParseRoute checks the text word by word and then the
 * route as a whole. BuildRoute walks the legs from the origin with a running position, heading and
 * distance; Straight and Bend append to the Route and move that state on to where the next leg
 * begins. Route::At blends between the finished samples, so it needs a built route: an empty one
 * has no front or back to return.
 */
#include "tools/levelgen/Route.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace levelgen {

Sample Route::At(double s) const {
    if (s <= 0) return samples.front();
    if (s >= length) return samples.back();
    // The search relies on samples being in order of s. The first stands at 0 and s is above 0
    // here, so the sample found has one before it.
    auto it = std::lower_bound(samples.begin(), samples.end(), s,
                               [](const Sample& a, double v) { return a.s < v; });
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const double t = (s - a.s) / std::max(1e-9, b.s - a.s);
    Sample out;
    out.p = a.p + (b.p - a.p) * t;
    // The shorter way round, so a blend across north does not swing through south. From 350 to 10:
    // -340 + 540 = 200, less 180 is a turn of 20. The blended heading is not wrapped and can pass
    // 360.
    double dh = std::fmod(b.heading - a.heading + 540.0, 360.0) - 180.0;
    out.heading = a.heading + dh * t;
    out.s = s;
    return out;
}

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
            // An `end` that has not moved means no number at all ("S"); anything left after the
            // number is refused too ("S100m").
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
            // Arc length, so bends and straights add up in the same metres: R45r40 gives 0.785 *
            // 40, about 31.4 m.
            leg.length = Rad(leg.angle) * leg.radius;
        } else {
            error = "unknown leg \"" + word + "\" (S, L, R, Y, P)";
            return false;
        }
        legs.push_back(leg);
    }
    int yards = 0;
    for (const Leg& l : legs) yards += l.kind == 'Y';
    // empty() has to be tested first, as back() on an empty vector is undefined.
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

namespace {

void Straight(Route& r, P& pos, double heading, double length, double& s) {
    const int n = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
    // Starts at 1 because the sample at distance 0 is already there, from the leg before or from
    // BuildRoute.
    for (int i = 1; i <= n; ++i) {
        const double d = length * i / n;
        r.samples.push_back({pos + Forward(heading) * d, heading, s + d});
    }
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPieceLength)));
    for (int i = 0; i < pieces; ++i) {
        const double a = length * i / pieces, b = length * (i + 1) / pieces;
        // The extra 0.3 m is shared between both ends, so neighbouring pieces overlap instead of
        // just touching.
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
    // The position must be taken before the heading changes: `at` holds `heading` by reference and
    // would start from the new one.
    pos = at(leg.angle);
    heading = WrapHeading(heading + sign * leg.angle);
    s += leg.length;
}

}  // namespace

// Appends to `r`, so it has to be given a fresh Route. A refusal comes after the layout and leaves
// `r` filled.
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
        // Worked out before Straight moves `s` to the end of the leg.
        if (leg.kind == 'Y') r.craneStop = s + leg.length - kCraneStopBeforeEnd;
        Straight(r, pos, heading, leg.length, s);
    }
    r.pieces.push_back({pos + Forward(heading) * 6.0, heading, 12.0});  // beyond the bay
    r.length = s;
    // A road that comes back near itself would share its scenery and confuse the eye (and the autopilot).
    for (size_t i = 0; i < r.samples.size(); i += 2)
        for (size_t j = i + 2; j < r.samples.size(); j += 2)
            if (r.samples[j].s - r.samples[i].s > 80 && Dist(r.samples[i].p, r.samples[j].p) < 40) {
                // Points within 80 m of each other along the road are exempt, or two samples 30 m
                // apart on one straight would count as a near miss.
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

}  // namespace levelgen
