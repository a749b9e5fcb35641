// The drawn roads: asphalt, painted lines and kerbs along the route and round the traffic loops. Surfaces lie
// in a clear order above the land, never two in one plane: paving 1 cm up, the road 2 cm up, paint 1 cm proud
// of the road, kerbs beside it. Where a traffic road crosses the route it stops at the route's edge, so the
// junction is one surface. Only pieces of the same colour and height ever overlap (where stretches of road
// meet), which draws the same either way.
#include "tools/levelgen/Shape.h"

namespace levelgen {

namespace {

constexpr double kRouteHalfWidth = 5.0;
constexpr double kLoopHalfWidth = 4.0;  // traffic loops are 8 m wide
constexpr double kPaintHeight = 0.01;
constexpr double kSlab = 0.3;        // the drawn road's depth below its top
constexpr double kDashPeriod = 9.0;  // a 3 m dash every 9 m down the middle
constexpr double kDashLength = 3.0;
constexpr double kJoin = 0.02;  // stretches of asphalt run this far into the next one
const char* const kAsphalt = "#3b3b3b";
const char* const kPaint = "#e9e9e4";
const char* const kKerb = "#b8b4aa";

struct Span {
    double a, b;
};

// `whole` with the `cuts` taken out, in order.
std::vector<Span> Without(Span whole, const std::vector<Span>& cuts) {
    std::vector<Span> out{whole};
    for (const Span& c : cuts) {
        std::vector<Span> next;
        for (const Span& s : out) {
            if (c.b <= s.a || c.a >= s.b) {
                next.push_back(s);
                continue;
            }
            if (c.a > s.a) next.push_back({s.a, c.a});
            if (c.b < s.b) next.push_back({c.b, s.b});
        }
        out = std::move(next);
    }
    return out;
}

// One stretch of the route: a straight or a bend, from `s0` metres along the route.
struct Stretch {
    P start;
    double heading = 0;
    double s0 = 0, s1 = 0;
    bool bend = false;
    double sign = 1;  // a bend to the right turns the heading up
    double radius = 0;
    P centre;

    // The point `offset` metres right of the middle of the road, `s` metres along the route.
    P At(double s, double offset) const {
        if (!bend) return start + Forward(heading) * (s - s0) + Right(heading) * offset;
        const double h = heading + sign * (s - s0) / radius * 180.0 / kPi;
        return centre - Right(h) * (sign * (radius - sign * offset));
    }

    // The part of this stretch from `a` to `b` metres along the route.
    Stretch Part(double a, double b) const {
        Stretch p = *this;
        p.start = At(a, 0);
        if (bend) p.heading = heading + sign * (a - s0) / radius * 180.0 / kPi;
        p.s0 = a;
        p.s1 = b;
        return p;
    }

    // A band `width` across, `offset` right of the middle, from `sa` to `sb`, `y` and `height` in the
    // shape's heights.
    void Lay(Shape& shape, double sa, double sb, double offset, double width, double y, double height,
             const char* color) const {
        if (sb - sa < 1e-3) return;
        if (!bend) {
            shape.Box((At(sa, offset) + At(sb, offset)) * 0.5, y, heading, width, height, sb - sa, color);
            return;
        }
        const double startYaw = heading + sign * ((sa - s0) / radius * 180.0 / kPi - 90.0);
        const double degrees = sign * (sb - sa) / radius * 180.0 / kPi;
        shape.Arc(centre, y, startYaw, degrees, radius - sign * offset, width, height, color);
    }
};

std::vector<Stretch> Stretches(const Route& route) {
    std::vector<Stretch> out;
    for (size_t i = 0; i < route.legs.size(); ++i) {
        const Leg& leg = route.legs[i];
        Stretch st;
        st.s0 = route.legStart[i];
        st.s1 = st.s0 + leg.length;
        // The sample where a leg begins carries the heading the leg sets off with.
        const Sample at = route.At(st.s0);
        st.start = at.p;
        st.heading = at.heading;
        st.bend = leg.kind == 'L' || leg.kind == 'R';
        if (st.bend) {
            st.sign = leg.kind == 'R' ? 1.0 : -1.0;
            st.radius = leg.radius;
            st.centre = st.start + Right(st.heading) * (st.sign * leg.radius);
        }
        out.push_back(st);
    }
    return out;
}

}  // namespace

// The route's drawn road: asphalt, white lines at its edges, dashes down its middle, kerbs, and give-way
// lines before the traffic roads that cross it. An object for each leg, or each 60 m of a longer one: small
// enough to be drawn nearest first and left out behind the camera (a large one would be drawn after
// everything as scenery, over ground already shaded). The paved start behind the trucks and the end beyond
// the bay go with the first and last.
void LevelScene::RouteSurface() {
    std::vector<Stretch> pieces;
    for (const Stretch& st : Stretches(route_)) {
        const int n = std::max(1, static_cast<int>(std::ceil((st.s1 - st.s0) / 60.0 - 1e-9)));
        for (int k = 0; k < n; ++k)
            pieces.push_back(st.Part(st.s0 + (st.s1 - st.s0) * k / n, st.s0 + (st.s1 - st.s0) * (k + 1) / n));
    }
    const double L = route_.length;
    std::vector<Span> junctions, noDashes{{-20, 2}, {L - 10, L + 20}};
    for (double c : crossingS_) {
        junctions.push_back({c - kLoopHalfWidth, c + kLoopHalfWidth});
        noDashes.push_back({c - kLoopHalfWidth - 2, c + kLoopHalfWidth + 2});
    }
    const double paintY = kPaintHeight / 2, kerbY = 0.05, kerbHeight = 0.16;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Stretch& st = pieces[i];
        Shape shape(st.start, kRoadY);
        std::vector<Stretch> parts{st};
        // The apron behind the start and the road beyond the bay run straight on.
        if (i == 0) {
            Stretch apron;
            apron.heading = route_.samples.front().heading;
            apron.start = route_.samples.front().p - Forward(apron.heading) * 14.0;
            apron.s0 = -14;
            apron.s1 = 0;
            parts.insert(parts.begin(), apron);
        }
        if (i + 1 == pieces.size()) {
            Stretch beyond;
            beyond.heading = route_.samples.back().heading;
            beyond.start = route_.samples.back().p;
            beyond.s0 = L;
            beyond.s1 = L + 12;
            parts.push_back(beyond);
        }
        for (const Stretch& p : parts) {
            p.Lay(shape, p.s0 - kJoin, p.s1 + kJoin, 0, 2 * kRouteHalfWidth, -kSlab / 2, kSlab, kAsphalt);
            for (const Span& sp : Without({p.s0, p.s1}, junctions)) {
                for (double side : {-1.0, 1.0}) {
                    p.Lay(shape, sp.a, sp.b, side * (kRouteHalfWidth - 0.45), 0.15, paintY, kPaintHeight,
                          kPaint);
                    p.Lay(shape, sp.a, sp.b, side * (kRouteHalfWidth + 0.125), 0.25, kerbY, kerbHeight,
                          kKerb);
                }
            }
            const double first = std::floor(p.s0 / kDashPeriod) * kDashPeriod;
            for (double d = first; d < p.s1; d += kDashPeriod)
                for (const Span& sp : Without({std::max(d, p.s0), std::min(d + kDashLength, p.s1)}, noDashes))
                    p.Lay(shape, sp.a, sp.b, 0, 0.15, paintY, kPaintHeight, kPaint);
        }
        // Give way before each traffic road: a broken line across the lane that meets it.
        for (double c : crossingS_) {
            for (double dir : {-1.0, 1.0}) {
                const double s = c + dir * (kLoopHalfWidth + 1.2);
                if (s < st.s0 || s >= st.s1 || st.bend) continue;
                for (double o = 0.5; o < kRouteHalfWidth - 0.6; o += 1.1)
                    st.Lay(shape, s - 0.2, s + 0.2, -dir * (o + 0.3), 0.6, paintY, kPaintHeight, kPaint);
            }
        }
        Add(shape.Object("roadSurface" + std::to_string(i + 1), "RoadSurface", "roads",
                         {{"specular", 0.02}, {"castShadows", false}}));
    }
}

// A traffic loop's road, 8 m wide, clockwise round its corners. Each side starts 4 m before its corner (so it
// covers the corner square) and stops 4 m before the next (where the next side takes over), and is cut where
// it crosses the route, whose road runs on through the junction. A piece of at most 60 m to an object, with
// its collider: small enough to be drawn nearest first.
void LevelScene::LoopRoads(const std::string& id, const P corners[4], double roadY) {
    for (int k = 0; k < 4; ++k) {
        const P a = corners[k], b = corners[(k + 1) % 4];
        const double length = Dist(a, b);
        const P u = (b - a) * (1.0 / length);
        const double heading = std::atan2(u.x, u.z) * 180.0 / kPi;
        const P start = a - u * kLoopHalfWidth;
        std::vector<Span> cuts;
        const std::vector<Sample>& line = route_.samples;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            // Where the route's middle line crosses this side, in metres from `start`.
            const P p = line[i].p, r = line[i + 1].p - p;
            const double denom = u.x * r.z - u.z * r.x;
            if (std::fabs(denom) < 1e-9) continue;
            const P w = p - start;
            const double t = (w.x * r.z - w.z * r.x) / denom;
            const double v = (w.x * u.z - w.z * u.x) / denom;
            if (v < 0 || v >= 1 || t < -kRouteHalfWidth || t > length + kRouteHalfWidth) continue;
            const double sine = std::fabs(denom) / Length(r);
            const double half =
                (kRouteHalfWidth - 0.05) / std::max(0.3, sine);  // just onto the route's asphalt
            cuts.push_back({t - half, t + half});
        }
        int piece = 0;
        for (const Span& whole : Without({0, length}, cuts)) {
            if (whole.b - whole.a < 0.5) continue;
            const int n = std::max(1, static_cast<int>(std::ceil((whole.b - whole.a) / 60.0 - 1e-9)));
            for (int j = 0; j < n; ++j) {
                const Span sp{whole.a + (whole.b - whole.a) * j / n,
                              whole.a + (whole.b - whole.a) * (j + 1) / n};
                const double len = sp.b - sp.a;
                const P mid = start + u * ((sp.a + sp.b) / 2);
                Shape shape(mid, roadY, heading);
                shape.Box(mid, -kSlab / 2, heading, 2 * kLoopHalfWidth, kSlab, len + kJoin, kAsphalt);
                // Dashes on the loop's own period, none in the corner squares or at the junctions.
                const double first = std::ceil((sp.a - 6) / kDashPeriod) * kDashPeriod + 6;
                for (double d = first; d < sp.b; d += kDashPeriod) {
                    const double d0 = std::max(d, sp.a), d1 = std::min(d + kDashLength, sp.b);
                    if (d < whole.a + 6 || d + kDashLength > whole.b - 5 || d1 - d0 < 0.5) continue;
                    shape.Box(start + u * ((d0 + d1) / 2), kPaintHeight / 2, heading, 0.15, kPaintHeight,
                              d1 - d0, kPaint);
                }
                Json collider = {
                    {"type", "BoxCollider"}, {"center", V3(0, -0.25, 0)}, {"size", V3(8, 0.5, len)}};
                Json o = shape.Object(
                    id + "Road" + std::to_string(k) + (piece ? "_" + std::to_string(piece) : ""), "Road",
                    "traffic", {{"specular", 0.02}, {"castShadows", false}}, Json::array({collider}));
                o["tag"] = "Concrete";
                Add(o);
                ++piece;
            }
        }
    }
}

}  // namespace levelgen
