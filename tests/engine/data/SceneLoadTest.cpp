// Loading scene files into a headless runtime: values, references, templates, lifecycle, failures.
#include <cmath>

#include "tests/engine/data/TestComponents.h"

namespace hh::test {
namespace {

// Members of a derived class are destroyed before those of its base, so source goes first, then
// the runtime it was installed into, and last the registry it was built with.
class SceneLoadTest : public DataTest {
  protected:
    // Connects a content directory to the runtime. The files must be written before this call,
    // because scene names and build order are read here: the index test below finds its errors
    // already logged when Use returns. The registry is filled by then, as the DataTest constructor
    // registers the components.
    void Use(const std::filesystem::path& dir) {
        source = std::make_unique<ContentSceneSource>(dir, registry);
        source->Install(runtime);
    }
    std::unique_ptr<ContentSceneSource> source;
};

// Compares each axis with an absolute tolerance of 1e-4, since angles that pass through a rotation
// need not come back bit for bit. For example 89.99995 counts as 90, but 89.9998 does not. A NaN
// on either side makes the result false.
bool Near(Vec3 a, Vec3 b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

TEST_F(SceneLoadTest, LoadsObjectsValuesAndReferences) {
    // Made before Use, so lines logged while the directory is indexed count too; the last check of
    // the test wants none at all.
    LogCapture log;
    Use(FixtureContent());
    EXPECT_EQ(runtime.buildOrder(), (std::vector<std::string>{"Basic", "Garage"}));
    ASSERT_TRUE(runtime.LoadSceneNow("Basic"));
    EXPECT_EQ(runtime.activeScene().name(), "Basic");
    EXPECT_EQ(runtime.activeScene().buildIndex(), 0);

    GameObject* world = Path("World");
    GameObject* player = Path("World/Player");
    GameObject* goal = Path("Goal");
    ASSERT_TRUE(world && player && goal);
    EXPECT_EQ(world->tag, "Ground");
    EXPECT_EQ(world->layer, 3);
    EXPECT_TRUE(Near(world->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(world->transform().localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(world->transform().localScale(), {2, 2, 2}));
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(goal->tag, "Untagged");

    auto* m = player->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 12.5f);
    EXPECT_EQ(m->laps, 3);
    EXPECT_TRUE(m->loop);
    EXPECT_EQ(m->label, "fast");
    EXPECT_TRUE(Near(m->offset, {0, 1.5f, -2}));
    EXPECT_TRUE(Near(m->tilt.EulerAngles(), {10, 20, 30}));
    EXPECT_EQ(m->tint, Color::Bytes(255, 128, 0, 128));
    EXPECT_EQ(m->target.get(), goal);
    EXPECT_EQ(m->counter.get(), goal->GetComponent<Counter>());
    EXPECT_EQ(m->shape.get(), goal->GetComponent<BoxShape>());  // "#goal" finds its first Shape
    EXPECT_TRUE(Near(goal->GetComponent<BoxShape>()->size, {1, 2, 3}));
    ASSERT_EQ(m->waypoints.size(), 3u);
    EXPECT_EQ(m->waypoints[0].get(), goal);
    EXPECT_EQ(m->waypoints[1].get(), world);
    // An empty entry keeps its place in the list: the size is still 3 and index 2 holds null.
    EXPECT_EQ(m->waypoints[2].get(), nullptr);
    ASSERT_EQ(m->levels.size(), 2u);
    EXPECT_FLOAT_EQ(m->levels[0].time, 60.0f);
    EXPECT_EQ(m->levels[0].stars, 2);
    EXPECT_EQ(m->levels[0].spawn.get(), world);
    EXPECT_FLOAT_EQ(m->levels[1].time, 45.5f);
    EXPECT_EQ(m->levels[1].stars, 0);  // missing record fields keep their defaults
    EXPECT_EQ(m->onDone.target.get(), goal);

    // Children listed before their parent still end up under it, without changing the order of the roots;
    // inactive parents hide their children.
    std::vector<std::string> roots;
    for (GameObject* r : runtime.activeScene().Roots()) roots.push_back(r->name);
    EXPECT_EQ(roots, (std::vector<std::string>{"World", "Goal", "Hidden"}));
    GameObject* hidden = Path("Hidden");
    GameObject* hiddenChild = Path("Hidden/HiddenChild");
    ASSERT_TRUE(hidden && hiddenChild);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(hiddenChild->activeInHierarchy());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// Counter's own tallies show which hooks ran. Loading runs Awake and OnEnable at once for an
// enabled component on an active object, while Start waits for a frame.
TEST_F(SceneLoadTest, LifecycleRunsOnlyOnceTheSceneIsLive) {
    Use(FixtureContent());
    ASSERT_TRUE(runtime.LoadSceneNow("Basic"));
    auto* goalCounter = Path("Goal")->GetComponent<Counter>();
    auto* disabled = Path("World/Player")->GetComponent<Counter>();
    auto* inactive = Path("Hidden/HiddenChild")->GetComponent<Counter>();
    EXPECT_EQ(goalCounter->awoke, 1);
    EXPECT_EQ(goalCounter->enables, 1);
    EXPECT_EQ(goalCounter->starts, 0);
    // A disabled component is created but not enabled; one on an inactive object is not even created.
    EXPECT_FALSE(disabled->enabled());
    // The 7 shows that fields are filled in for a disabled component too. It also gets Awake; what
    // it misses is OnEnable and, after the frames below, Start.
    EXPECT_EQ(disabled->count, 7);
    EXPECT_EQ(disabled->awoke, 1);
    EXPECT_EQ(disabled->enables, 0);
    // GetComponent finds this component, so it can be looked up and referred to; its Awake has not
    // run while its parent is inactive.
    EXPECT_EQ(inactive->awoke, 0);

    // Two frames tell the hooks apart: Start must stay at 1 while Update reaches 2.
    runtime.Frame(1 / 60.f);
    runtime.Frame(1 / 60.f);
    EXPECT_EQ(goalCounter->starts, 1);
    EXPECT_EQ(disabled->starts, 0);
    EXPECT_EQ(Path("World/Player")->GetComponent<Mover>()->updates, 2);

    // The binding read from the file calls the goal's counter.
    EXPECT_TRUE(Path("World/Player")->GetComponent<Mover>()->onDone.Invoke());
    EXPECT_EQ(goalCounter->count, 5);
}

// Truck and RedTruck are two placements of one template, the second with overrides. The checks go
// in pairs, so a change meant for RedTruck that leaks into Truck is caught.
TEST_F(SceneLoadTest, TemplatesArePlacedWithOverridesAndNesting) {
    LogCapture log;
    Use(FixtureContent());
    ASSERT_TRUE(runtime.LoadSceneNow("Garage"));
    EXPECT_TRUE(Errors(log).empty());

    GameObject* t1 = Path("Lot/Truck");
    GameObject* t2 = Path("Lot/RedTruck");
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(t1->tag, "Truck");
    EXPECT_EQ(t2->tag, "Player");
    EXPECT_TRUE(Near(t1->transform().localPosition(), {5, 0, 0}));

    // Each copy's references point into its own copy of the template.
    auto* m1 = t1->GetComponent<Mover>();
    auto* m2 = t2->GetComponent<Mover>();
    EXPECT_FLOAT_EQ(m1->speed, 20.0f);
    EXPECT_FLOAT_EQ(m2->speed, 99.0f);  // the placement overrides the root's component
    // The same reference in the template resolves inside the copy it belongs to: Truck's target is
    // Truck's Body, and RedTruck's is RedTruck's Body.
    EXPECT_EQ(m1->target.get(), Path("Lot/Truck/Body"));
    EXPECT_EQ(m2->target.get(), Path("Lot/RedTruck/Body"));
    EXPECT_EQ(m2->shape.get(), Path("Lot/RedTruck/Body")->GetComponent<BoxShape>());
    ASSERT_EQ(m2->waypoints.size(), 2u);
    EXPECT_EQ(m2->waypoints[0].get(), t2);
    EXPECT_EQ(m2->waypoints[1].get(), Path("Lot/RedTruck/Cabin"));

    // Overrides of a template object's fields, an added component and a nested template's object.
    EXPECT_TRUE(Near(Path("Lot/Truck/Body")->GetComponent<BoxShape>()->size, {2, 1, 4}));
    EXPECT_TRUE(Near(Path("Lot/RedTruck/Body")->GetComponent<BoxShape>()->size, {4, 4, 4}));
    EXPECT_EQ(Path("Lot/Truck/Body")->GetComponent<Counter>(), nullptr);
    EXPECT_EQ(Path("Lot/RedTruck/Body")->GetComponent<Counter>()->count, 2);
    EXPECT_TRUE(Near(Path("Lot/RedTruck/Cabin")->transform().localPosition(), {0, 1, 1.5f}));
    GameObject* seat1 = Path("Lot/Truck/Cabin/Seat");
    // The same seat under another name: the override renames it to DriverSeat and switches it off.
    // Path still finds it, so the lookup does not skip inactive objects.
    GameObject* seat2 = Path("Lot/RedTruck/Cabin/DriverSeat");
    ASSERT_TRUE(seat1 && seat2);
    EXPECT_TRUE(seat1->activeSelf());
    EXPECT_FALSE(seat2->activeSelf());
    EXPECT_EQ(seat1->GetComponent<Mover>()->target.get(), Path("Lot/Truck/Cabin"));
    EXPECT_EQ(seat2->GetComponent<Mover>()->counter.get(),
              Path("Lot/RedTruck/Cabin")->GetComponent<Counter>());

    // The scene reaches into a placed template by the namespaced ids.
    auto* spotter = Path("Spotter")->GetComponent<Mover>();
    // seat2 lies in the cabin inside the truck, so the id has to pass through both placements. The
    // Counter on the next line is there only because RedTruck's overrides added it.
    EXPECT_EQ(spotter->target.get(), seat2);
    EXPECT_EQ(spotter->counter.get(), Path("Lot/RedTruck/Body")->GetComponent<Counter>());
}

// Every malformed input gives exactly its one line and leaves the running scene in place.
struct BadCase {
    // Becomes the test's name once each character that is not a letter or digit is turned into an
    // underscore, so two names must still differ after that.
    const char* name;
    const char* objects;  // the "objects" array of content/scenes/Bad.json
    // The whole expected line without the "error: " prefix, which Errors strips. It is compared
    // for equality, so wording and punctuation count.
    const char* line;
};

// The expected lines show how a place is spelled: file, then object id, component type and field,
// as far as they apply. A field inside a list or record has its path written out with indices from
// 0, so the bad time in the second record is "levels[1].time". The parent cycle is followed
// upwards from the first object: a has parent c, c has b, b has a, giving a -> c -> b -> a. A
// mistake inside a template names the template's file, and the broken template placed twice is
// still reported once.
const BadCase kBadCases[] = {
    {"unknown component type", R"([{"id": "a", "components": [{"type": "Wheel"}]}])",
     R"(content/scenes/Bad.json: object "a" component "Wheel": unknown component type)"},
    {"unknown field", R"([{"id": "a", "components": [{"type": "Mover", "sped": 3}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "sped": unknown field)"},
    {"wrong value type", R"([{"id": "a", "components": [{"type": "Mover", "offset": [1, 2]}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "offset": expected an array of 3 numbers)"},
    {"number given as text", R"([{"id": "a", "components": [{"type": "Mover", "speed": "12"}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "speed": expected a number)"},
    {"wrong value inside a record list",
     R"([{"id": "a", "components": [{"type": "Mover", "levels": [{"time": 1}, {"time": "soon"}]}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "levels[1].time": expected a number)"},
    {"unknown record field", R"([{"id": "a", "components": [{"type": "Mover", "levels": [{"tme": 1}]}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "levels[0].tme": unknown field of LevelInfo)"},
    {"wrong object property", R"([{"id": "a", "active": "yes"}])",
     R"(content/scenes/Bad.json: object "a" field "active": expected true or false)"},
    {"unknown object key", R"([{"id": "a", "positon": [0, 0, 0]}])",
     R"(content/scenes/Bad.json: object "a" field "positon": unknown key of an object)"},
    {"reference to nothing", R"([{"id": "a", "components": [{"type": "Mover", "target": "#nobody"}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "target": reference "#nobody" points to nothing)"},
    {"reference to nothing in a list",
     R"([{"id": "a", "components": [{"type": "Mover", "waypoints": ["#a", "#b"]}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "waypoints[1]": reference "#b" points to nothing)"},
    {"reference without the component",
     R"([{"id": "a", "components": [{"type": "Mover", "counter": "#a"}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "counter": reference "#a": the object has no Counter component)"},
    {"reference to the wrong kind of component",
     R"([{"id": "a", "components": [{"type": "Counter"}, {"type": "Mover", "shape": "#a/Counter"}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "shape": reference "#a/Counter": a Counter is not a Shape)"},
    {"malformed reference", R"([{"id": "a", "components": [{"type": "Mover", "target": "a"}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "target": expected a reference "#objectId" or "#objectId/ComponentType", not "a")"},
    {"duplicate id", R"([{"id": "a"}, {"id": "b"}, {"id": "a"}])",
     R"(content/scenes/Bad.json: object "a": duplicate id (another object of this file has it))"},
    {"missing parent", R"([{"id": "a", "parent": "zz"}])",
     R"(content/scenes/Bad.json: object "a" field "parent": "zz" is not an object of this file)"},
    {"parent cycle",
     R"([{"id": "a", "parent": "c"}, {"id": "b", "parent": "a"}, {"id": "c", "parent": "b"}])",
     R"(content/scenes/Bad.json: object "a": parent cycle a -> c -> b -> a)"},
    {"unknown template", R"([{"id": "t", "template": "trcuk"}, {"id": "a", "parent": "t"}])",
     R"(content/scenes/Bad.json: object "t": unknown template "trcuk")"},
    {"override of nothing", R"([{"id": "t", "template": "crate", "overrides": {"lid": {"name": "Lid"}}}])",
     R"(content/scenes/Bad.json: object "t" field "overrides.lid": template "crate" has no object "lid")"},
    {"override of a parent", R"([{"id": "t", "template": "crate", "overrides": {"crate": {"parent": "x"}}}])",
     R"(content/scenes/Bad.json: object "t" field "parent": cannot be overridden)"},
    {"bad value in a template, placed twice",
     R"([{"id": "t1", "template": "broken"}, {"id": "t2", "template": "broken"}])",
     R"(content/templates/broken.json: object "broken" component "Mover" field "speed": expected a number)"},
    {"template placing itself", R"([{"id": "t", "template": "loop"}])",
     R"(content/templates/loop.json: object "again": template "loop" places itself)"},
    {"binding to an unknown operation",
     R"([{"id": "a", "components": [{"type": "Counter"}, {"type": "Mover", "onDone": {"target": "#a", "component": "Counter", "operation": "Ad"}}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "onDone.operation": Counter has no operation "Ad")"},
    {"binding with the wrong argument",
     R"([{"id": "a", "components": [{"type": "Counter"}, {"type": "Mover", "onDone": {"target": "#a", "component": "Counter", "operation": "AddN", "argument": "five"}}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "onDone.argument": expected a whole number)"},
    {"binding to an object without the component",
     R"([{"id": "a", "components": [{"type": "Mover", "onDone": {"target": "#a", "component": "Counter", "operation": "Add"}}]}])",
     R"(content/scenes/Bad.json: object "a" component "Mover" field "onDone.target": reference "#a": the object has no Counter component)"},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in BadCase's namespace.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadSceneTest : public SceneLoadTest, public ::testing::WithParamInterface<BadCase> {};

// Good is made live before Bad is tried, so that the refused load has a scene it could wrongly
// replace. The log starts between the two loads and holds just what Bad causes.
TEST_P(BadSceneTest, ReportsOneLineAndKeepsTheCurrentScene) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["Good", "Bad"]})");
    content.Write("scenes/Good.json", R"({"scene": "Good", "objects": [{"id": "keep", "name": "Keep"}]})");
    content.Write("scenes/Bad.json",
                  std::string(R"({"scene": "Bad", "objects": )") + GetParam().objects + "}");
    // The three templates are written for all cases. Cases that place none of them still expect
    // exactly one line about Bad.json, so the mistakes in broken and loop must not be reported by
    // a load that does not place them.
    content.Write("templates/crate.json", R"({"template": "crate", "objects": [{"id": "crate"}]})");
    content.Write(
        "templates/broken.json",
        R"({"template": "broken", "objects": [{"id": "broken", "components": [{"type": "Mover", "speed": true}]}]})");
    content.Write(
        "templates/loop.json",
        R"({"template": "loop", "objects": [{"id": "root"}, {"id": "again", "parent": "root", "template": "loop"}]})");
    Use(content.dir());
    ASSERT_TRUE(runtime.LoadSceneNow("Good"));

    LogCapture log;
    EXPECT_FALSE(runtime.LoadSceneNow("Bad"));
    // Comparing with a one-element vector also rejects follow-up errors set off by the first one.
    EXPECT_EQ(Errors(log), std::vector<std::string>{GetParam().line});
    EXPECT_EQ(runtime.activeScene().name(), "Good");
    EXPECT_NE(Path("Keep"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Malformed, BadSceneTest, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& testInfo) {
                             std::string n = testInfo.param.name;
                             // For example "bad value in a template, placed twice" becomes
                             // "bad_value_in_a_template__placed_twice", with two underscores for
                             // the comma and the space. GoogleTest accepts no spaces or
                             // punctuation in these names. The cast to unsigned char is needed
                             // because std::isalnum is undefined for negative values other than
                             // EOF.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST_F(SceneLoadTest, BrokenJsonNamesFileAndLine) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["Bad"]})");
    // The trailing comma after "a" stands on the third line of this text, counting from 1, which
    // is the 3 in the expected prefix.
    content.Write("scenes/Bad.json", "{\"scene\": \"Bad\",\n \"objects\": [\n  {\"id\": \"a\",}\n ]\n}\n");
    Use(content.dir());
    LogCapture log;
    EXPECT_FALSE(runtime.LoadSceneNow("Bad"));
    auto errors = Errors(log);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with start 0 can match at position 0 and nowhere else, so this tests for a prefix and
    // leaves the parser's own wording open.
    EXPECT_EQ(errors[0].rfind("content/scenes/Bad.json:3: invalid JSON: ", 0), 0u) << errors[0];
}

// A number beyond double range is the library's range error, not a parse error: it must still be one line
// naming file and line, never an abort.
TEST_F(SceneLoadTest, NumbersBeyondDoubleRangeAreOneLineNamingFileAndLine) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["Huge"]})");
    // The largest finite double is about 1.8e308, so 1e999 is well-formed JSON that a double
    // cannot hold. It stands on the third line of the text.
    content.Write(
        "scenes/Huge.json",
        "{\"scene\": \"Huge\",\n \"objects\": [\n  {\"id\": \"a\", \"position\": [1e999, 0, 0]}\n ]\n}\n");
    // Huge does not place this template. Its number, -1e400, is out of range as well and must
    // neither stop Use nor add to the single error counted below.
    content.Write("templates/t.json",
                  "{\"template\": \"t\",\n \"objects\": [{\"id\": \"t\", \"scale\": -1e400}]}");
    Use(content.dir());
    LogCapture log;
    EXPECT_FALSE(runtime.LoadSceneNow("Huge"));
    auto errors = Errors(log);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("content/scenes/Huge.json:3: invalid JSON: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("1e999"), std::string::npos) << errors[0];
}

// Writes eight scene files, of which a and f end up usable; the other six are reported and add
// nothing to SceneNames.
TEST_F(SceneLoadTest, IndexReportsFilesWithoutUsableNames) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["One", "Missing"]})");
    content.Write("scenes/a.json", R"({"scene": "One"})");
    content.Write("scenes/b.json", R"({"scene": "One"})");
    content.Write("scenes/c.json", R"({"objects": []})");
    content.Write("scenes/d.json", R"({"scene": 3})");
    content.Write("scenes/e.json", "{\n\"scene\" \"x\"}");
    // Far into a file, past the head that usually holds the name: found, or told as above.
    const std::string notes = R"({"notes": ")" + std::string(5000, 'n') + R"(",)";
    // The name comes after more than 5000 characters, so a reader that gave up after the first
    // part of the file would miss it.
    content.Write("scenes/f.json", notes + R"( "scene": "Late"})");
    content.Write("scenes/g.json", notes + "\n\"scene\" \"y\"}");
    content.Write("scenes/h.json", notes + R"( "objects": []})");
    // Has to exist before Use, because the index problems are logged there and not at a later
    // load.
    LogCapture log;
    Use(content.dir());
    // The order is part of the check: problems follow the file names from b to h, and the
    // unmatched entry of build.json comes last. Directory iteration has no fixed order, so the
    // index cannot simply pass it on.
    EXPECT_EQ(Errors(log),
              (std::vector<std::string>{
                  R"(content/scenes/b.json: the scene name "One" is already used by content/scenes/a.json)",
                  R"(content/scenes/c.json: has no "scene" name)",
                  R"(content/scenes/d.json: "scene" must be a string)",
                  "content/scenes/e.json:2: invalid JSON: syntax error while parsing object separator - "
                  "unexpected string literal; expected ':'",
                  "content/scenes/g.json:2: invalid JSON: syntax error while parsing object separator - "
                  "unexpected string literal; expected ':'",
                  R"(content/scenes/h.json: has no "scene" name)",
                  R"(content/build.json: scene "Missing" is listed but no scene file has that name)",
              }));
    EXPECT_EQ(source->SceneNames(), (std::vector<std::string>{"One", "Late"}));
    // The build order is kept as written, so build indices do not shift.
    EXPECT_EQ(runtime.buildOrder(), (std::vector<std::string>{"One", "Missing"}));
}

// Builds the text of a scene with the given number of objects, root included, for a count of at
// least 1. BigScene(1000) holds root and the children o0 to o998. Each child refers to root and to
// its own Counter, so that resolving references is part of the load.
std::string BigScene(int objects) {
    std::string s = R"({"scene": "Big", "objects": [{"id": "root", "name": "Root"})";
    for (int i = 0; i < objects - 1; ++i) {
        std::string id = "o" + std::to_string(i);
        s += R"(, {"id": ")" + id + R"(", "parent": "root", "position": [1, 2, 3], "components": [)" +
             R"({"type": "Counter", "count": )" + std::to_string(i) + "}, " +
             R"({"type": "BoxShape", "size": [1, 1, 1]}, )" +
             R"({"type": "Mover", "target": "#root", "counter": "#)" + id + R"("}]})";
    }
    return s + "]}";
}

TEST_F(SceneLoadTest, BackgroundLoadRisesThenActivates) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["Small", "Big"]})");
    content.Write("scenes/Small.json", R"({"scene": "Small", "objects": [{"id": "s", "name": "S"}]})");
    content.Write("scenes/Big.json", BigScene(1000));
    Use(content.dir());
    // 1000 objects at 100 per step make ten steps. Building covers progress up to 0.9, so a step
    // adds 0.9 * 100 / 1000 = 0.09. The twelve frames below leave two in which progress must stand
    // still.
    source->SetObjectsPerStep(100);
    ASSERT_TRUE(runtime.LoadSceneNow("Small"));

    // totalAwake is shared by all Counters in the process and keeps what earlier tests added, so
    // it is set to zero before the load begins.
    Counter::totalAwake = 0;
    auto op = runtime.LoadSceneAsync("Big");
    // Cleared before the first frame runs; otherwise the scene could go live as soon as it is
    // built, and progress would not rest at 0.9.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i) {
        runtime.Frame(1 / 60.f);
        seen.push_back(op->progress());
    }
    // Ten slices of 100 objects: 0.09, 0.18, ... up to 0.9, where it waits for activation.
    for (size_t i = 1; i < 10; ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_NEAR(seen[0], 0.09f, 1e-4f);
    EXPECT_FLOAT_EQ(seen[9], 0.9f);
    EXPECT_FLOAT_EQ(seen[11], 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(runtime.activeScene().name(), "Small");
    EXPECT_EQ(Counter::totalAwake, 0);  // nothing of the new scene wakes before it goes live

    op->allowSceneActivation = true;
    runtime.Frame(1 / 60.f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(runtime.activeScene().name(), "Big");
    EXPECT_EQ(runtime.activeScene().ObjectCount(), 1000u);
    // All 1000 objects minus root, which has no Counter.
    EXPECT_EQ(Counter::totalAwake, 999);
    // BigScene gives the children no name, so this path shows that the id serves as one.
    GameObject* o5 = Path("Root/o5");
    ASSERT_NE(o5, nullptr);
    EXPECT_EQ(o5->GetComponent<Mover>()->counter.get(), o5->GetComponent<Counter>());
    EXPECT_EQ(o5->GetComponent<Counter>()->count, 5);
}

// A load in the background has no result to return at once, so the test looks at the operation,
// the active scene and the log instead.
TEST_F(SceneLoadTest, BrokenBackgroundLoadNeverReplacesTheScene) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["Small", "Bad"]})");
    content.Write("scenes/Small.json", R"({"scene": "Small", "objects": [{"id": "s", "name": "S"}]})");
    content.Write("scenes/Bad.json",
                  R"({"scene": "Bad", "objects": [{"id": "a", "components": [{"type": "Nope"}]}]})");
    Use(content.dir());
    ASSERT_TRUE(runtime.LoadSceneNow("Small"));
    LogCapture log;
    auto op = runtime.LoadSceneAsync(1);
    // The frames go on after the failure, and the log must still hold one error, so the failed
    // load may not be reported again on each frame.
    for (int i = 0; i < 5; ++i) runtime.Frame(1 / 60.f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(runtime.activeScene().name(), "Small");
    EXPECT_EQ(Errors(log).size(), 1u);
}

}  // namespace
}  // namespace hh::test
