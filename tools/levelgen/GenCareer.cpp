// The career scene, "Game Play": one container terminal that holds every career level at once. Its lanes run
// on a grid between blocks of stacked containers; the quay and the sea lie to the east. The scene holds one
// set of the garage's five trucks (BicycleList, in the order of "Vehicle"), one spawn object per level (its
// first child marks the start), and per level an inactive group: the delivery bay (the end point, which
// completes the level when the truck drives in), the level's intro card (its second child, which SKIP INTRO
// hides), a beacon over the bay and the autopilot's driving line. The career HUD (career_hud.json) carries
// the career level manager with one LevelInfo per level.
#include <cstdio>
#include <sstream>

#include "tools/levelgen/LevelGen.h"
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

namespace {

// The painted strip is twice this, 14 m, which leaves 3 m of bare yard between its edge and the
// containers at 10 m.
constexpr double kCareerLaneHalf = 7.0;   // metres from a lane's middle to its edge
constexpr double kCareerBlockGap = 10.0;  // metres from a lane's middle to the containers
// A corner uses up this length on both of its runs, so a run between two corners must be at least
// twice as long, 20 m.
constexpr double kCareerCorner = 10.0;    // radius the driving line takes through a corner
constexpr double kCareerLineStep = 2.0;   // metres between points of the driving line
// Five avenues and four streets enclose 4 x 3 blocks. On the default grid of 60 m the outer lanes
// span 240 m by 180 m.
constexpr int kCareerAvenues = 5;         // lanes along z, at x = grid * i
constexpr int kCareerStreets = 4;         // lanes along x, at z = grid * j
constexpr double kCareerMargin = 40.0;    // paved yard beyond the outer lanes
// This list, the cab cameras and the display names are parallel: index i means the same truck in
// all three, and in the BicycleList built at the end. A change to one needs the same change in the
// others and in the loops that count to 5.
const char* const kCareerTrucks[] = {"truck", "truck_hauler", "truck_pickup", "truck_tanker", "truck_tipper"};
// Where each truck's cab camera sits (height, ahead of the origin): at its hood camera's place, over the
// bonnet or just ahead of a flat-fronted cab's windscreen.
const double kCareerCabCamera[][2] = {{2.35, 3.1}, {2.5, 2.1}, {2.1, 2.15}, {2.35, 3.1}, {2.35, 3.1}};
const char* const kCareerTruckNames[] = {"Flatbed", "Hauler", "Pickup", "Tanker", "Tipper"};
// Blocks draws an index with Pick(10), so that number and the length of this list belong together.
const char* const kCareerPaint[] = {"#c0392b", "#2980b9", "#27ae60", "#e67e22", "#8e44ad",
                                    "#7f8c8d", "#d35400", "#16a085", "#2c3e50", "#f1c40f"};

// The position is the middle of the box, within the object that carries the mesh. A box standing
// on the ground thus passes half its height as y, as the quay wall does with 0.9 and 0.45.
Json CareerBox(double sx, double sy, double sz, double x, double y, double z, const std::string& color) {
    return {{"primitive", "box"}, {"size", V3(sx, sy, sz)}, {"position", V3(x, y, z)}, {"color", color}};
}

// x goes first into atan2, so 0 degrees points along +z and 90 along +x: from (0, 0) to (60, 0)
// gives 90.
double HeadingOf(P from, P to) {
    return WrapHeading(std::atan2(to.x - from.x, to.z - from.z) * 180.0 / kPi);
}

// The driving line along the grid points, each corner rounded on kCareerCorner, a point every
// kCareerLineStep metres, ending at the bay's middle.
std::vector<P> CareerLine(const std::vector<P>& pts) {
    // Needs two points or more and right-angled turns, both of which CheckRoute has made sure of
    // before a line is built. `from` marks where the next straight begins: the route's start, then
    // the end of the last arc.
    std::vector<P> line;
    auto addRun = [&line](P a, P b) {
        const double len = Dist(a, b);
        // Rounded up, so steps are at most 2 m: a 25 m run gets 13 steps of about 1.92 m. At least
        // one step, since a run of no length would otherwise divide by zero.
        const int n = std::max(1, static_cast<int>(std::ceil(len / kCareerLineStep)));
        // The start point is written for the very first run alone; later runs begin at the last
        // point of an arc, which is already in the line.
        for (int k = line.empty() ? 0 : 1; k <= n; ++k) line.push_back(a + (b - a) * (k / double(n)));
    };
    P from = pts.front();
    // Inner points only. A route of two points skips the loop and becomes one straight.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        const P c = pts[i];
        // Both are unit vectors, `in` along the run that arrives and `out` along the one that
        // leaves.
        const P in = (c - pts[i - 1]) * (1.0 / Dist(c, pts[i - 1]));
        const P out = (pts[i + 1] - c) * (1.0 / Dist(pts[i + 1], c));
        // The cross product is 0 when the direction holds and 1 or -1 at a right angle. Nothing is
        // written for a straight crossing: `from` stays put and the run grows longer. A turn back
        // would give 0 too, which is why CheckRoute refuses it.
        if (std::fabs(in.x * out.z - in.z * out.x) < 1e-9) continue;  // straight on
        // The arc touches both runs exactly one radius from the corner, which holds for right
        // angles only.
        const P enter = c - in * kCareerCorner, leave = c + out * kCareerCorner;
        addRun(from, enter);
        // A quarter circle from `enter` to `leave` about the corner's centre.
        const P centre = enter + out * kCareerCorner;
        // Example: arriving along +x at (60, 0) and leaving along +z gives enter (50, 0), leave
        // (60, 10) and centre (50, 10). The angles are then -90 and 0 degrees, a sweep of +90.
        const double a0 = std::atan2(enter.z - centre.z, enter.x - centre.x);
        double a1 = std::atan2(leave.z - centre.z, leave.x - centre.x);
        // atan2 jumps at half a turn, so the plain difference can name the long way round: from
        // 180 to -90 degrees it is -270, and one full turn added makes it the wanted +90.
        double sweep = a1 - a0;
        while (sweep > kPi) sweep -= 2 * kPi;
        while (sweep < -kPi) sweep += 2 * kPi;
        // A quarter circle of radius 10 is about 15.7 m long, which makes 8 steps.
        const int n = static_cast<int>(std::ceil(std::fabs(sweep) * kCareerCorner / kCareerLineStep));
        // Starts at 1 because `enter` is already the last point of the run before; k = n lands on
        // `leave`.
        for (int k = 1; k <= n; ++k) {
            const double a = a0 + sweep * k / n;
            line.push_back({centre.x + kCareerCorner * std::cos(a), centre.z + kCareerCorner * std::sin(a)});
        }
        from = leave;
    }
    addRun(from, pts.back());
    return line;
}

// Collects the scene as a flat list of JSON objects. Nesting is expressed by each child's "parent"
// id, and components point at other objects as "#id", so an id changed in one method must be
// changed wherever it is spelled out. The table is held by reference and must outlive the scene.
// Call Build once and read objects() after it succeeds.
class CareerScene {
  public:
    // The seed is a constant, not taken from the clock, so that it does not change the container
    // stacks from one run to the next.
    CareerScene(const CareerTable& table) : table_(table), dice_(20261225u) {}

    bool Build(std::string& error) {
        // All routes are checked before the first object is added, because the methods below take
        // route points for granted.
        for (const CareerRow& row : table_.levels)
            if (!CheckRoute(row, error)) return false;
        // These three sizes must be set before Yard, Blocks and Quay, which measure from them. On
        // a 60 m grid they are 240, 180 and 280.
        width_ = table_.grid * (kCareerAvenues - 1);
        depth_ = table_.grid * (kCareerStreets - 1);
        coastX_ = width_ + kCareerMargin;
        Add({{"id", "settings"},
             {"name", "Render Settings"},
             {"components", Json::array({{{"type", "RenderSettings"}}})}});
        Json sun = Group("sun", "Sun");
        sun["rotation"] = V3(46, -30, 0);
        sun["components"] = Json::array({{{"type", "Light"}, {"intensity", 1.1}, {"shadows", true}}});
        Add(sun);
        Yard();
        Blocks();
        Quay();
        Trucks();
        Spawns();
        Levels();
        CameraAndHud();
        return true;
    }
    const Json& objects() const { return objects_; }

  private:
    // The reference is good until the next Add, which may move the array's storage. For that
    // reason objects are filled in first and added when complete.
    Json& Add(Json o) {
        objects_.push_back(std::move(o));
        return objects_.back();
    }
    static Json Group(const std::string& id, const std::string& name, const std::string& parent = "") {
        Json o;
        o["id"] = id;
        o["name"] = name;
        // An object at the top level carries no "parent" key at all, not an empty one.
        if (!parent.empty()) o["parent"] = parent;
        return o;
    }
    // The result is an array of two, the filter at [0] and the renderer at [1]. Callers put
    // colliders in front of them, and the beacon in Levels reaches for [1] directly, so the order
    // matters.
    static Json Mesh(Json shapes, bool shadows = true) {
        Json r = {{"type", "MeshRenderer"}, {"specular", 0.05}};
        if (!shadows) r["castShadows"] = false;
        return Json::array({{{"type", "MeshFilter"}, {"shape", std::move(shapes)}}, r});
    }

    bool CheckRoute(const CareerRow& row, std::string& error) {
        const auto& r = row.route;
        if (r.size() < 2) {
            error = "level " + std::to_string(row.level) + ": a route needs two points at least";
            return false;
        }
        for (size_t i = 1; i < r.size(); ++i) {
            const P d = r[i] - r[i - 1];
            // The two sides are equal when both coordinates change, a diagonal, or when neither
            // does, a repeated point. Just one may change. The comparison with 0 can be exact
            // because equal grid numbers give equal products in ReadCareer.
            if ((d.x != 0) == (d.z != 0)) {
                error = "level " + std::to_string(row.level) + ": run " + std::to_string(i) +
                        " does not follow one lane";
                return false;
            }
            if (i >= 2) {
                const P e = r[i - 1] - r[i - 2];
                // The dot product of two neighbouring runs is 0 at a right angle, positive
                // straight on and negative on a reversal: +60 followed by -60 along x gives -3600.
                if (d.x * e.x + d.z * e.z < 0) {
                    // The turning point is r[i - 1], which is number i when counting from 1.
                    error = "level " + std::to_string(row.level) + ": the route turns back at point " +
                            std::to_string(i);
                    return false;
                }
            }
        }
        // The outer lanes themselves are allowed: on a 60 m grid x may run from 0 to 240 and z
        // from 0 to 180, ends included.
        for (const P& p : r)
            if (p.x < 0 || p.x > table_.grid * (kCareerAvenues - 1) || p.z < 0 ||
                p.z > table_.grid * (kCareerStreets - 1)) {
                error = "level " + std::to_string(row.level) + ": a route point lies outside the terminal";
                return false;
            }
        return true;
    }

    // The paved yard, the painted lanes and the fence around the land side.
    void Yard() {
        Add(Group("terminal", "Terminal"));
        // The ground reaches 30 m past the fence on the west, south and north, so that the
        // warehouses have something to stand on. On the east it stops at the coast.
        const double west = -kCareerMargin - 30, south = -kCareerMargin - 30,
                     north = depth_ + kCareerMargin + 30;
        Json yard = Group("yard", "Yard", "terminal");
        yard["tag"] = "Concrete";
        // The unit box has its middle at -0.5, so a scale of 4 puts it between y = -4 and 0: the
        // surface lies at 0 and the other heights are measured from there. On a 60 m grid it is
        // 350 m by 320 m.
        yard["position"] = V3((west + coastX_) / 2, 0, (south + north) / 2);
        yard["scale"] = V3(coastX_ - west, 4, north - south);
        yard["components"] =
            Json::array({{{"type", "BoxCollider"}, {"center", V3(0, -0.5, 0)}, {"size", V3(1, 1, 1)}},
                         {{"type", "MeshFilter"},
                          {"shape", Json::array({{{"primitive", "box"},
                                                  {"size", V3(1, 1, 1)},
                                                  {"position", V3(0, -0.5, 0)},
                                                  {"color", "#8c8a84"}}})}},
                         {{"type", "MeshRenderer"}, {"specular", 0.02}}});
        Add(yard);

        // Lanes: a dark asphalt strip with a dashed middle line, crossings left plain.
        Json lanes = Json::array();
        for (int i = 0; i < kCareerAvenues; ++i) {
            const double x = i * table_.grid;
            // The strip runs 17 m past the middle of the outermost crossing at both ends: 7 m to
            // the lane's edge and 10 m more.
            lanes.push_back(CareerBox(2 * kCareerLaneHalf, 0.02, depth_ + 2 * kCareerLaneHalf + 20, x, 0.01,
                                      depth_ / 2, "#4a4a4a"));
            // Dashes are 3 m long and start 8 m apart, which leaves gaps of 5 m.
            for (double z = -6; z <= depth_ + 6; z += 8) {
                // The distance past the last crossing. fmod keeps the sign of its argument, so
                // 1000 grids are added to keep it positive: z = -6 on a 60 m grid gives 54, not
                // -6.
                const double off = std::fmod(z + 1000 * table_.grid, table_.grid);
                // Dashes whose middle lies within 9 m of a crossing are left out, 7 m of lane and
                // 2 m to spare. On a 60 m grid those with `off` from 9 to 51 stay.
                if (off < kCareerLaneHalf + 2 || off > table_.grid - kCareerLaneHalf - 2) continue;
                lanes.push_back(CareerBox(0.25, 0.02, 3, x, 0.03, z, "#f1f1f1"));
            }
        }
        for (int j = 0; j < kCareerStreets; ++j) {
            const double z = j * table_.grid;
            // One millimetre above the avenues, 0.011 against 0.01, so that the two surfaces do
            // not flicker where they cross. The dashes below are raised likewise, 0.031 against
            // 0.03.
            lanes.push_back(CareerBox(width_ + 2 * kCareerLaneHalf + 20, 0.02, 2 * kCareerLaneHalf,
                                      width_ / 2, 0.011, z, "#4a4a4a"));
            for (double x = -6; x <= width_ + 6; x += 8) {
                // The same test as for the avenues, here along x.
                const double off = std::fmod(x + 1000 * table_.grid, table_.grid);
                if (off < kCareerLaneHalf + 2 || off > table_.grid - kCareerLaneHalf - 2) continue;
                lanes.push_back(CareerBox(3, 0.02, 0.25, x, 0.031, z, "#f1f1f1"));
            }
        }
        Json laneObj = Group("lanes", "Lanes", "terminal");
        // Lanes and dashes go into a single mesh without shadows and without a collider; trucks
        // roll on the yard's box underneath.
        laneObj["components"] = Mesh(lanes, false);
        Add(laneObj);

        // The fence on the land side: solid, so a truck stays in the terminal.
        const double fw = -kCareerMargin, fs = -kCareerMargin, fn = depth_ + kCareerMargin;
        // Centre and full extent of a side. The east has none here, as the wall in Quay closes it.
        struct Side {
            const char* id;
            double x, z, sx, sz;
        } sides[] = {{"fenceWest", fw, (fs + fn) / 2, 0.4, fn - fs},
                     {"fenceSouth", (fw + coastX_) / 2, fs, coastX_ - fw, 0.4},
                     {"fenceNorth", (fw + coastX_) / 2, fn, coastX_ - fw, 0.4}};
        for (const Side& s : sides) {
            Json f = Group(s.id, "Fence", "terminal");
            f["tag"] = "Concrete";
            f["position"] = V3(s.x, 0, s.z);
            Json comps = Mesh(Json::array({CareerBox(s.sx, 2.2, s.sz, 0, 1.1, 0, "#b9c4c9"),
                                           CareerBox(s.sx + 0.1, 0.25, s.sz + 0.1, 0, 2.2, 0, "#c0392b")}));
            // The collider covers the 2.2 m panel; the red rail on top, slightly wider, is for
            // show.
            comps.insert(
                comps.begin(),
                Json{{"type", "BoxCollider"}, {"center", V3(0, 1.1, 0)}, {"size", V3(s.sx, 2.2, s.sz)}});
            f["components"] = comps;
            Add(f);
        }
        // Warehouses beyond the fence, and lamps at the crossings.
        int w = 0;
        // `w` runs on through both loops, which keeps the warehouse ids distinct. On a 60 m grid
        // there are six along the west, then six pairs along north and south.
        for (double z = fs + 30; z < fn; z += 45)
            Add(Placement("warehouse" + std::to_string(++w), "level_warehouse", "terminal", {fw - 25, z}, 0,
                          90));
        for (double x = fw + 40; x < coastX_ - 20; x += 50) {
            Add(Placement("warehouse" + std::to_string(++w), "level_warehouse", "terminal", {x, fn + 28}, 0,
                          0));
            Add(Placement("warehouse" + std::to_string(++w), "level_warehouse", "terminal", {x, fs - 28}, 0,
                          180));
        }
        int l = 0;
        for (int i = 0; i < kCareerAvenues; ++i)
            for (int j = 0; j < kCareerStreets; ++j) {
                // 8.5 m from the middle of both lanes, so 1.5 m outside the asphalt and 1.5 m
                // short of the containers' corner. Heading 225 points from there back at the
                // crossing.
                const P at{i * table_.grid + kCareerLaneHalf + 1.5, j * table_.grid + kCareerLaneHalf + 1.5};
                Add(Placement("lamp" + std::to_string(++l), "level_lamp", "terminal", at, 0, 225));
            }
    }

    // The blocks between the lanes: rows of 12 m containers stacked one to three high, a solid box each.
    void Blocks() {
        Add(Group("blocks", "ContainerBlocks", "terminal"));
        int n = 0;
        for (int i = 0; i + 1 < kCareerAvenues; ++i)
            for (int j = 0; j + 1 < kCareerStreets; ++j) {
                // What is left between two lanes once the gap is taken off both sides: on a 60 m
                // grid, from 10 to 50, a square of 40 m.
                const double x0 = i * table_.grid + kCareerBlockGap,
                             x1 = (i + 1) * table_.grid - kCareerBlockGap;
                const double z0 = j * table_.grid + kCareerBlockGap,
                             z1 = (j + 1) * table_.grid - kCareerBlockGap;
                const P c{(x0 + x1) / 2, (z0 + z1) / 2};
                Json shapes = Json::array();
                const double len = 12.2, wide = 2.44, tall = 2.6;
                // n containers need n lengths and n - 1 gaps, so one gap is added to the space
                // before dividing by length plus gap. For 40 m that is 41 / 13.2, so 3 columns,
                // and 40.3 / 2.74, so 14 rows.
                const int cols = static_cast<int>((x1 - x0 + 1.0) / (len + 1.0));
                const int rows = static_cast<int>((z1 - z0 + 0.3) / (wide + 0.3));
                // The size really filled, 38.6 m by 38.06 m in that example. Placing from it
                // instead of from the space centres the stacks and spreads the remainder evenly.
                const double spanX = cols * len + (cols - 1) * 1.0, spanZ = rows * wide + (rows - 1) * 0.3;
                double top = 0;
                for (int a = 0; a < cols; ++a)
                    for (int b = 0; b < rows; ++b) {
                        // Middle of the container, measured from the block's centre: with three
                        // columns -13.2, 0 and 13.2.
                        const double x = -spanX / 2 + len / 2 + a * (len + 1.0);
                        const double z = -spanZ / 2 + wide / 2 + b * (wide + 0.3);
                        // One draw for the height, then one per container for its paint. An extra
                        // draw in between would shift those that follow and so change the blocks
                        // after it.
                        const int high = 1 + dice_.Pick(3);
                        for (int h = 0; h < high; ++h) {
                            const std::string paint = kCareerPaint[dice_.Pick(10)];
                            shapes.push_back(
                                CareerBox(len, tall - 0.04, wide, x, h * tall + tall / 2, z, paint));
                            // A dark band over the top 10 cm, 2 cm proud of the body on each side,
                            // which sets the stacked containers apart.
                            shapes.push_back(CareerBox(len + 0.04, 0.1, wide + 0.04, x,
                                                       h * tall + tall - 0.05, z, "#2d3436"));
                        }
                        // The block gets a single collider as high as its tallest stack, at most
                        // 7.8 m, so the space above lower stacks is solid as well.
                        top = std::max(top, high * tall);
                    }
                ++n;
                Json block = Group("block" + std::to_string(n), "Block" + std::to_string(n), "blocks");
                block["position"] = V3(c.x, 0, c.z);
                Json comps = Mesh(shapes);
                comps.insert(comps.begin(), Json{{"type", "BoxCollider"},
                                                 {"center", V3(0, top / 2, 0)},
                                                 {"size", V3(spanX, top, spanZ)}});
                block["components"] = comps;
                Add(block);
            }
    }

    // The quay along the east edge: the painted edge, a kerb wall that keeps trucks out of the water, the
    // sea.
    void Quay() {
        // The same ends as in Yard: the wall must cover the full length of the ground's east side,
        // beyond the fence too.
        const double south = -kCareerMargin - 30, north = depth_ + kCareerMargin + 30;
        Json wall = Group("quayWall", "QuayWall", "terminal");
        wall["tag"] = "Concrete";
        // The wall stands 1.5 m inside the coast line, so its outer face is 1.1 m from the edge.
        wall["position"] = V3(coastX_ - 1.5, 0, (south + north) / 2);
        Json comps = Mesh(Json::array({CareerBox(0.8, 0.9, north - south, 0, 0.45, 0, "#d9d4c7")}));
        comps.insert(
            comps.begin(),
            Json{{"type", "BoxCollider"}, {"center", V3(0, 0.45, 0)}, {"size", V3(0.8, 0.9, north - south)}});
        wall["components"] = comps;
        Add(wall);
        int n = 0;
        // The first piece lies 5 m in from the end, half of the 10 m spacing, so the pieces are
        // centred on their stretches.
        for (double z = south + 5; z < north; z += 10)
            Add(Placement("quay" + std::to_string(++n), "level_quay_edge", "terminal", {coastX_, z}, 0, 0));
        Json sea = Placement("sea", "level_sea", "terminal", {coastX_ + 400, (south + north) / 2}, 0, 0);
        sea["scale"] = V3(800, 1, north - south + 800);
        Add(sea);
    }

    // The garage's five trucks, all inactive until the manager switches the chosen one on. Each truck's first
    // child is its cab camera (the inside view); the guide arrow, low in the road ahead, points at the
    // level's bay.
    void Trucks() {
        // The trucks share one place, the start of the first level. That is harmless to the layout
        // because they begin inactive.
        const P start = table_.levels.front().route.front();
        const double heading = HeadingOf(start, table_.levels.front().route[1]);
        // The ids truck0 to truck4 are spelled out again in CameraAndHud, for the follow camera's
        // target and the truck list.
        for (int i = 0; i < 5; ++i) {
            const std::string id = "truck" + std::to_string(i);
            Json cab = Group(id + "Cab", "CabCamera", id);
            // Off at the start, since the scene's outside camera already brings a Camera and an
            // AudioListener.
            cab["active"] = false;
            cab["position"] = V3(0, kCareerCabCamera[i][0], kCareerCabCamera[i][1]);
            cab["rotation"] = V3(6, 0, 0);
            cab["components"] = Json::array(
                {{{"type", "Camera"}, {"fieldOfView", 68}, {"nearClipPlane", 0.1}, {"farClipPlane", 600}},
                 {{"type", "AudioListener"}}});
            // Added before the arrow, which makes it the earlier of the truck's two children in
            // the list. The truck itself follows after them, so a child may name a parent that
            // comes later.
            Add(cab);
            Json arrow = Group(id + "Arrow", "GuideArrow", id);
            arrow["position"] = V3(0, 2.6, 8);
            arrow["components"] = Json::array({{{"type", "FollowTarget"}}});
            Add(arrow);
            // The tilt of 60 degrees sits on a child of its own, apart from the object that
            // carries FollowTarget.
            Json sprite = Group(id + "ArrowSprite", "Arrow", id + "Arrow");
            sprite["rotation"] = V3(60, 0, 0);
            sprite["components"] = Json::array({{{"type", "SpriteRenderer"},
                                                 {"sprite", "arrow"},
                                                 {"color", "#f2b705"},
                                                 {"size", Json::array({1.8, 1.8})}}});
            Add(sprite);
            Json t = Placement(id, kCareerTrucks[i], "", start, kTruckY, heading);
            t["name"] = kCareerTruckNames[i];
            t["active"] = false;
            // The points figure the career HUD shows beside the level's target.
            t["components"] = Json::array({{{"type", "GetPoints"}, {"score", 0}}});
            Add(t);
        }
    }

    // One spawn object per level, in level order; its first child marks where and how the truck starts.
    void Spawns() {
        Add(Group("spawns", "Spawns"));
        for (const CareerRow& row : table_.levels) {
            const std::string id = "spawn" + std::to_string(row.level);
            // Turned along the first run of the route, so the truck faces the way it has to go;
            // the mark below takes over place and heading as its child.
            Json s = Placement(id, "", "spawns", row.route[0], 0, HeadingOf(row.route[0], row.route[1]));
            // Placement is used for its position and heading; the empty template it was given is
            // taken out again.
            s.erase("template");
            s["name"] = "Spawn" + std::to_string(row.level);
            Add(s);
            // The id ends in "Start" because the HUD's level list refers to "#spawnNStart". The
            // spawn lies on the ground and this mark carries the truck's height.
            Json mark = Group(id + "Start", "Start", id);
            mark["position"] = V3(0, kTruckY, 0);
            Add(mark);
        }
    }

    // Per level, an inactive group: [0] the bay (the end point), [1] the intro card, the beacon over the bay,
    // the driving line.
    void Levels() {
        Add(Group("levels", "Levels"));
        for (const CareerRow& row : table_.levels) {
            const std::string n = std::to_string(row.level);
            const std::string gid = "level" + n;
            const auto& r = row.route;
            const P end = r.back();
            // The direction of the last run, so the bay lies lengthwise to an arriving truck.
            const double heading = HeadingOf(r[r.size() - 2], end);
            Json group = Group(gid, "Level" + n, "levels");
            group["active"] = false;
            Add(group);

            // The group's children are found by position, so the bay has to be added before the
            // intro card, and both before the beacon and the line.
            Json bay = Placement(gid + "End", "", gid, end, 0, heading);
            bay.erase("template");
            bay["name"] = "EndPoint";
            bay["tag"] = "EndPoint";
            // A green field of 9 m by 14 m with a yellow border centred on its edges. The two end
            // strips are 9.35 m long, one strip width more than the field, so that the corners
            // close.
            Json shapes = Json::array({CareerBox(9, 0.02, 14, 0, 0.04, 0, "#2e9e4f"),
                                       CareerBox(0.35, 0.03, 14, -4.5, 0.05, 0, "#f2b705"),
                                       CareerBox(0.35, 0.03, 14, 4.5, 0.05, 0, "#f2b705"),
                                       CareerBox(9.35, 0.03, 0.35, 0, 0.05, 7, "#f2b705"),
                                       CareerBox(9.35, 0.03, 0.35, 0, 0.05, -7, "#f2b705")});
            Json comps = Mesh(shapes, false);
            // Both inserts go to the front, so the later one ends up first: collider,
            // OnPlayerEnter, then the mesh. "#hud" is the object that CameraAndHud adds at the
            // end.
            comps.insert(comps.begin(), Json{{"type", "OnPlayerEnter"},
                                             {"onEnter", Json::array({{{"target", "#hud"},
                                                                       {"component", "HudCameraScript"},
                                                                       {"operation", "LevelComplete"}}})}});
            // A trigger, so it does not stop the truck. At 8 m by 10 m it is smaller than the
            // painted field, by 0.5 m on the sides and 2 m at the ends, so touching the border is
            // not enough.
            comps.insert(comps.begin(), Json{{"type", "BoxCollider"},
                                             {"isTrigger", true},
                                             {"center", V3(0, 1.5, 0)},
                                             {"size", V3(8, 3, 10)}});
            bay["components"] = comps;
            Add(bay);

            // Measured from grid point to grid point. The driving line is about 4.3 m shorter per
            // corner, 15.7 m of arc in place of 20 m.
            const double length = RouteLength(r);
            Json intro = Group(gid + "Intro", "Intro", gid);
            intro["components"] = Json::array({{{"type", "Canvas"},
                                                {"referenceResolution", Json::array({1280, 720})},
                                                {"matchWidthOrHeight", 0.5},
                                                {"sortingOrder", 5}}});
            Add(intro);
            Json card = Group(gid + "Card", "Card", gid + "Intro");
            card["components"] = Json::array({{{"type", "RectTransform"},
                                               {"anchorMin", Json::array({0.5, 1})},
                                               {"anchorMax", Json::array({0.5, 1})},
                                               {"pivot", Json::array({0.5, 1})},
                                               {"anchoredPosition", Json::array({0, -104})},
                                               {"sizeDelta", Json::array({560, 120})}},
                                              {{"type", "Image"},
                                               {"color", "#123a5ce6"},
                                               {"sprite", "RoundedRect"},
                                               {"cornerRadius", 20},
                                               {"shadow", true}}});
            Add(card);
            // snprintf cuts the text to fit the buffer, so a longer wording needs a larger one.
            char message[160];
            std::snprintf(message, sizeof message,
                          "Deliver the load to the green bay under the beacon: %.0f m, %d seconds.", length,
                          row.clock);
            Add(CardText(gid + "Title", gid + "Card", "CAREER - LEVEL " + n, 34, "#f2b705", 28, 44, true));
            Add(CardText(gid + "Message", gid + "Card", message, 22, "#ffffff", -20, 60, false));

            Json beacon = Group(gid + "Beacon", "Beacon", gid);
            beacon["position"] = V3(end.x, 0, end.z);
            // The column is centred at 13, half of its 26 m, so it stands on the ground, with the
            // ball at its tip.
            Json light = Mesh(Json::array({{{"primitive", "cylinder"},
                                            {"size", V3(0.9, 26, 0.9)},
                                            {"position", V3(0, 13, 0)},
                                            {"color", "#f2d74e"}},
                                           {{"primitive", "sphere"},
                                            {"size", V3(2.2, 2.2, 2.2)},
                                            {"position", V3(0, 26.5, 0)},
                                            {"color", "#ffe680"}}}),
                              false);
            // Index 1 is the renderer from Mesh. A component put in front of it would send the
            // glow to the wrong one.
            light[1]["emissive"] = Json::array({0.9, 0.75, 0.2});
            beacon["components"] = light;
            Add(beacon);

            // Raised to the truck's height, the same as the start mark's. The line lives inside
            // the level's group and is inactive together with it.
            Json points = Json::array();
            for (const P& p : CareerLine(r)) points.push_back(V3(p.x, kTruckY, p.z));
            Json drive = Group(gid + "Line", "DrivingLine", gid);
            drive["components"] = Json::array({{{"type", "Autopilot"}, {"route", points}}});
            Add(drive);
        }
    }

    // `bold` does double duty: it sets the font and names the object, "Title" or "Message".
    static Json CardText(const std::string& id, const std::string& parent, const std::string& text, int size,
                         const char* color, double y, double h, bool bold) {
        Json t = Group(id, bold ? "Title" : "Message", parent);
        t["components"] = Json::array({{{"type", "RectTransform"},
                                        {"anchoredPosition", Json::array({0, y})},
                                        {"sizeDelta", Json::array({520, h})}},
                                       {{"type", "Text"},
                                        {"text", text},
                                        {"fontSize", size},
                                        {"bold", bold},
                                        {"color", color},
                                        {"wrap", true}}});
        return t;
    }

    // Straight distances added up; a route of (0, 0), (120, 0), (120, 60) gives 180.
    static double RouteLength(const std::vector<P>& r) {
        double s = 0;
        for (size_t i = 1; i < r.size(); ++i) s += Dist(r[i - 1], r[i]);
        return s;
    }

    // The outside camera (a follow camera with the HUD's backdrop strips), the HUD and its manager.
    void CameraAndHud() {
        const CareerRow& first = table_.levels.front();
        const double heading = HeadingOf(first.route[0], first.route[1]);
        // 10 m behind the first start and 4 m up, matching the distance and height of the follow
        // component and the first of the HUD's camera views. Change them together, or the camera
        // begins the scene away from where it is to follow.
        const P behind = first.route[0] - Forward(heading) * 10.0;
        Json cam = Group("camera", "OutSideCamera");
        cam["tag"] = "MainCamera";
        cam["position"] = V3(behind.x, 4.0, behind.z);
        cam["rotation"] = V3(12, heading, 0);
        cam["components"] = Json::array({{{"type", "Camera"}, {"fieldOfView", 60}, {"farClipPlane", 700}},
                                         {{"type", "AudioListener"}},
                                         {{"type", "SmoothFollowCSharp"},
                                          {"target", "#truck0"},
                                          {"distance", 10},
                                          {"height", 4},
                                          {"heightDamping", 3},
                                          {"rotationDamping", 3}}});
        Add(cam);
        // Backdrop strips behind the HUD's top row and its driving buttons, laid out for an 800 x 480 screen
        // one metre in front of the camera (half-height tan 30 deg, half-width 5/3 of it) and stretched
        // sideways to the real screen when the scene starts.
        const double halfH = std::tan(30.0 * kPi / 180.0), halfW = halfH * 800.0 / 480.0;
        // Height of the strip's middle and its full height. The top strip is 0.18 high with its
        // middle 0.09 below the upper edge, so it ends flush with the screen; the bottom one does
        // the same with 0.28 and 0.14. The tangent of 30 degrees is half of the camera's 60 degree
        // field of view.
        struct Strip {
            const char* id;
            const char* name;
            double y, h;
            const char* color;
        } strips[] = {{"hudTopShade", "TopShade", halfH - 0.09, 0.18, "#0b1f3366"},
                      {"hudBottomShade", "BottomShade", -halfH + 0.14, 0.28, "#0b1f3340"}};
        for (const Strip& s : strips) {
            Json o = Group(s.id, s.name, "camera");
            o["position"] = V3(0, s.y, 1.0);
            // The sorting order of -10 puts the strips behind sprites of a higher order.
            o["components"] = Json::array({{{"type", "SpriteRenderer"},
                                            {"sprite", "square"},
                                            {"color", s.color},
                                            {"size", Json::array({R3(2 * halfW), s.h})},
                                            {"sortingOrder", -10}},
                                           {{"type", "Multires"}}});
            Add(o);
        }

        // The ids are rebuilt from the level number and must match those made in Spawns and
        // Levels.
        Json levels = Json::array();
        for (const CareerRow& row : table_.levels) {
            const std::string g = "level" + std::to_string(row.level);
            levels.push_back({{"levelno", "Level " + std::to_string(row.level)},
                              {"startPoint", "#spawn" + std::to_string(row.level) + "Start"},
                              {"EndPoint", "#" + g + "End"},
                              {"levelTime", row.clock},
                              {"levelscore", row.score}});
        }
        // Same order as kCareerTrucks, since a truck is chosen by its index in this list.
        Json trucks = Json::array();
        for (int i = 0; i < 5; ++i) trucks.push_back("#truck" + std::to_string(i));
        Json hud;
        hud["id"] = "hud";
        hud["template"] = "career_hud";
        // The HUD itself comes from its template; what is added here ties it to this scene's
        // camera, spawns, trucks and levels.
        hud["components"] = Json::array(
            {{{"type", "HudCameraScript"},
              {"OutSideCamera", "#camera"},
              {"loaderspawnobj", "#spawns"},
              {"BicycleList", trucks},
              {"levels", levels},
              {"cameraViews",
               Json::array({{{"distance", 10}, {"height", 4}}, {{"distance", 14}, {"height", 9}}})}}});
        Add(hud);
    }

    const CareerTable& table_;
    Dice dice_;
    Json objects_ = Json::array();
    // Extent of the lanes along x and z, and the x of the quay's edge. They are 0 until Build sets
    // them.
    double width_ = 0, depth_ = 0, coastX_ = 0;
};

}  // namespace

bool ReadCareer(const std::string& text, CareerTable& out, std::string& error) {
    Json doc;
    try {
        // The third argument asks for exceptions, which the catch below turns into an error
        // message.
        doc = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        error = std::string("not JSON: ") + e.what();
        return false;
    }
    // Reset once the text has parsed, so with bad JSON `out` keeps its old content. Errors found
    // further on leave it with the levels read so far.
    out = {};
    out.grid = doc.value("grid", 60.0);
    if (!doc.contains("levels") || !doc["levels"].is_array()) {
        error = "no \"levels\" list";
        return false;
    }
    for (const Json& j : doc["levels"]) {
        CareerRow row;
        row.level = j.value("level", 0);
        row.clock = j.value("clock", 0);
        row.score = j.value("score", 0);
        const std::string where = "level " + std::to_string(row.level);
        // A missing number reads as 0 and fails here as well. The unbroken count from 1 is what
        // keeps ids such as "level3" unique and in step with their place in the list.
        if (row.level != static_cast<int>(out.levels.size()) + 1) {
            error = where + ": levels must be numbered 1, 2, 3, ... in order";
            return false;
        }
        // A missing clock also reads as 0 and is refused, while a missing score stays 0 and is
        // accepted.
        if (row.clock <= 0) {
            error = where + ": clock must be above 0";
            return false;
        }
        // Points are split at white space, so there may be none inside "i,j". On a 60 m grid "0,0
        // 2,0 2,1" becomes (0, 0), (120, 0), (120, 60). A route that is missing or too short
        // passes here and is refused by CheckRoute.
        std::istringstream in(j.value("route", std::string()));
        std::string point;
        while (in >> point) {
            double i = 0, k = 0;
            char comma = 0;
            std::istringstream p(point);
            if (!(p >> i >> comma >> k) || comma != ',') {
                error = where + ": route point '" + point + "' is not i,j";
                return false;
            }
            row.route.push_back({i * out.grid, k * out.grid});
        }
        out.levels.push_back(std::move(row));
    }
    return true;
}

// On failure `fileText` is left as it was and `error` names the level.
bool GenerateCareer(const CareerTable& table, std::string& fileText, std::string& error) {
    CareerScene scene(table);
    if (!scene.Build(error)) return false;
    std::ostringstream out;
    out << "// The career scene, written by tools/levelgen from tools/levelgen/career.json: change the "
           "table\n"
        << "// and run the generator rather than editing this file. " << table.levels.size()
        << " levels in one container terminal.\n"
        << "{\n  \"scene\": \"Game Play\",\n  \"objects\": [\n";
    const Json& objects = scene.objects();
    // One object per line, which keeps differences between two generated files readable. The last
    // one goes without a comma, as JSON requires.
    for (size_t i = 0; i < objects.size(); ++i)
        out << "    " << objects[i].dump() << (i + 1 < objects.size() ? ",\n" : "\n");
    out << "  ]\n}\n";
    fileText = out.str();
    return true;
}

}  // namespace levelgen
