#pragma once
// The route: its legs as written in the table, and the sampled centreline, road pieces and crane stop they
// give.
#include <string>
#include <vector>

#include "tools/levelgen/Geometry.h"

namespace levelgen {

struct Leg {
    char kind = 'S';  // S straight, L / R bend, Y crane yard, P parking
    double length = 0;
    double angle = 0;   // degrees, bends only
    double radius = 0;  // metres, bends only
};

struct Sample {
    P p;
    double heading = 0;
    double s = 0;
};

struct Piece {
    P centre;
    double heading = 0;
    double length = 0;
};

struct Route {
    std::vector<Leg> legs;
    std::vector<double> legStart;  // metres along the route where each leg begins
    std::vector<Sample> samples;
    std::vector<Piece> pieces;
    double length = 0;
    double craneStop = 0;

    // The point `s` metres along the centreline, between samples by straight blend.
    Sample At(double s) const;
};

// The legs of a route as the table writes them (see LevelGen.h); false with `error` on a bad one.
bool ParseRoute(const std::string& text, std::vector<Leg>& legs, std::string& error);
// Lays the legs out from the origin heading north; false with `error` for a route the level cannot use.
bool BuildRoute(const std::vector<Leg>& legs, Route& r, std::string& error);

}  // namespace levelgen
