// A level scene file from a table row: the route, the scene's objects, and the file text.
#include "tools/levelgen/LevelGen.h"

#include <cstdio>
#include <sstream>

#include "tools/levelgen/LevelScene.h"
#include "tools/levelgen/Route.h"

namespace levelgen {

namespace {

// Prints the outer braces by hand and dumps each object compactly on a line of its own. The
// heading lines start with //, so whatever reads the file has to accept comments in JSON.
std::string FileText(const LevelRow& row, const Json& objects, const Figures& f) {
    std::ostringstream out;
    char figures[200];
    // snprintf cuts the line off at 199 characters, and a cut would lose the newline that keeps
    // the opening brace out of the comment. Longer wording needs a larger buffer.
    std::snprintf(
        figures, sizeof figures,
        "// Route %.0f m (crane stop at %.0f m), clock %d s, %d checkpoints, %d stars, %d traffic cars, "
        "%d crossings.\n",
        f.routeLength, f.midpoint, row.clock, row.checkpoints, row.stars, f.trafficCars, f.crossings);
    out << "// Level " << row.level
        << ", written by tools/levelgen from tools/levelgen/levels.json: change the table\n"
        << "// and run the generator rather than editing this file.\n"
        << figures << "{\n  \"scene\": \"Level" << row.level << "\",\n  \"objects\": [\n";
    for (size_t i = 0; i < objects.size(); ++i)
        out << "    " << objects[i].dump() << (i + 1 < objects.size() ? ",\n" : "\n");
    out << "  ]\n}\n";
    return out.str();
}

}  // namespace

// Stops at the first stage that fails and passes on its error; fileText and figures are written
// only once Build has succeeded.
bool Generate(const LevelRow& row, std::string& fileText, Figures& figures, std::string& error) {
    std::vector<Leg> legs;
    if (!ParseRoute(row.route, legs, error)) return false;
    Route route;
    if (!BuildRoute(legs, route, error)) return false;
    LevelScene scene(row, route);
    if (!scene.Build(error)) return false;
    figures = scene.figures;
    fileText = FileText(row, scene.objects(), figures);
    return true;
}

}  // namespace levelgen
