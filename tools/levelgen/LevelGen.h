#pragma once
// The level generator: turns one row of tools/levelgen/levels.json into a level scene file. A row names the
// route as a list of legs, how many checkpoints, stars, hills and traffic loops the level gets, its clock and
// a seed for the scenery and its time of day; everything else (where the gates, stars, crane yard, bay,
// props, coast, hills and traffic loops stand) is worked out here, the same way on every run.
//
// Route legs, separated by spaces:
//   S80        straight, 80 m
//   R45r40     bend right by 45 degrees on a 40 m radius (L for left)
//   Y60        the crane yard: a 60 m straight; the truck stops under the crane 20 m before its end
//   P40        the last leg: a 40 m straight ending in the middle of the parking bay
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelgen/Geometry.h"

namespace levelgen {

struct LoopRow {
    double width = 60;   // metres across x
    double depth = 100;  // metres along z
    int cars = 1;
};

// A traffic loop that the route runs straight through: centred on straight leg `leg` (counted from 0),
// `width` metres along the route and `depth` across it, so the route crosses two of its sides.
struct CrossingRow {
    int leg = 0;
    double width = 40;
    double depth = 60;
    int cars = 2;
};

struct LevelRow {
    int level = 0;
    int clock = 0;      // seconds on the level clock
    std::string route;  // legs, see above
    int checkpoints = 3;
    int stars = 4;
    int hills = 3;
    double coastGap = 18;  // metres from the route's most seaward point to the quay edge
    uint32_t seed = 1;
    std::string timeOfDay = "noon";  // "morning", "noon" or "dusk": the level's sky, sun and lamps
    // The level's goals (defaults for rows that leave them out): scoring balls on the road besides the one
    // each gate puts down in front of itself, balls standing loose on the road, collectable parcels, closed
    // docks (crash zones), places where the road closes behind the truck, props scattered at the start, and
    // the points target (-1: seven tenths of the points there are, in whole tens).
    int balls = 3;
    int otherballs = 2;
    int items = 3;
    int crashZones = 1;
    int roadClosers = 1;
    int props = 8;
    int target = -1;
    std::vector<LoopRow> traffic;
    std::vector<CrossingRow> crossings;
};

struct Figures {
    double routeLength = 0;  // metres from the start to the middle of the bay
    double midpoint = 0;     // metres to the crane stop
    int objects = 0;
    int trafficCars = 0;
    int crossings = 0;  // places where the route crosses a traffic road
    int points = 0;     // points there are to collect: stars and balls
    int target = 0;     // the points the bay asks for
};

// Whether `name` is a time of day a level can have ("morning", "noon", "dusk").
bool KnownTimeOfDay(const std::string& name);

// Reads the table; false with `error` naming the row and field on a bad row.
bool ReadLevels(const std::string& text, std::vector<LevelRow>& out, std::string& error);

// The scene file for one level; false with `error` when the row cannot be built (a bad leg, a crane yard
// that is not straight, scenery that finds no room).
bool Generate(const LevelRow& row, std::string& fileText, Figures& figures, std::string& error);

}  // namespace levelgen

namespace levelgen {

// ---- the career scene, "Game Play" (GenCareer.cpp), from tools/levelgen/career.json
struct CareerRow {
    int level = 0;
    int clock = 0;         // seconds on the level clock
    int score = 0;         // points target shown on the HUD
    std::vector<P> route;  // metres: the truck starts at the first point; the bay is at the last
};
struct CareerTable {
    double grid = 60;  // metres between lanes
    std::vector<CareerRow> levels;
};
bool ReadCareer(const std::string& text, CareerTable& out, std::string& error);
bool GenerateCareer(const CareerTable& table, std::string& fileText, std::string& error);

}  // namespace levelgen
