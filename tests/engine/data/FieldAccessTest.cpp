// Field values by name (the animator's and the scenario runner's way in): every codec's accepted and
// refused values, written back in canonical form, and refused values leaving the field untouched.
#include <nlohmann/json.hpp>

#include "tests/engine/data/TestComponents.h"

namespace hh::test {
namespace other {
// Shares its name with the fixture's Counter but is a different C++ type, which makes it a name
// clash for the registry.
class Counter : public Component {
    HH_COMPONENT(Counter)
};
}  // namespace other

namespace {

using nlohmann::json;

// Builds Root with a Mover and Root/Child with a Counter. The "#Root/Child" references in the
// cases depend on these names, and Root must stay without a Counter for the case that is refused
// for lacking one.
class FieldAccessTest : public DataTest {
  protected:
    FieldAccessTest() {
        root = runtime.CreateObject("Root");
        child = runtime.CreateObject("Child", root);
        childCounter = child->AddComponent<Counter>();
        mover = root->AddComponent<Mover>();
    }
    GameObject* root;
    GameObject* child;
    Counter* childCounter;
    Mover* mover;
};

// Either output or error is filled, never both. An accepted null is written as the text "null", so
// it cannot be mistaken for the empty output that marks a refusal.
struct ValueCase {
    const char* field;
    const char* input;   // JSON
    const char* output;  // JSON read back, or "" when the value is refused
    const char* error;   // what the line says after `field "<field>": `, or the whole tail from `field`
};

// Outputs are in canonical form, which may differ from the input: -90 degrees reads back as 270,
// the enum index 0 as "Low", a hex colour as four numbers with alpha last, and a reference to an
// object as the path of its Counter. Record fields left out of a new list element show their
// defaults. On the refused side, 1e39 exceeds the float maximum of about 3.4e38, and 3000000000
// exceeds the 32-bit limit of 2147483647.
const ValueCase kValueCases[] = {
    {"speed", "12.5", "12.5", ""},
    {"speed", "0.1", "0.1", ""},
    {"speed", "-3", "-3.0", ""},
    {"speed", R"("12")", "", "expected a number"},
    {"speed", "1e39", "", "1e+39 is out of range for a float"},
    {"laps", "3", "3", ""},
    {"laps", "3.0", "3", ""},
    {"laps", "3.5", "", "expected a whole number"},
    {"laps", "3000000000", "", "3000000000 is out of range for a whole number"},
    {"laps", "true", "", "expected a whole number"},
    {"loop", "true", "true", ""},
    {"loop", "1", "", "expected true or false"},
    {"label", R"("Level 3")", R"("Level 3")", ""},
    {"label", "5", "", "expected a string"},
    {"offset", "[1, 2.5, -3]", "[1.0, 2.5, -3.0]", ""},
    {"offset", "[1, 2]", "", "expected an array of 3 numbers"},
    {"offset", R"([1, "2", 3])", "", "expected an array of 3 numbers"},
    {"tilt", "[0, 90, 0]", "[0.0, 90.0, 0.0]", ""},
    {"tilt", "[0, -90, 0]", "[0.0, 270.0, 0.0]", ""},
    {"tilt", "[0, 90]", "", "expected an array of 3 numbers (Euler angles in degrees)"},
    {"tint", R"("#ff0000")", "[1.0, 0.0, 0.0, 1.0]", ""},
    {"tint", R"("#00FF0000")", "[0.0, 1.0, 0.0, 0.0]", ""},
    {"tint", "[0.5, 0.25, 0]", "[0.5, 0.25, 0.0, 1.0]", ""},
    {"tint", "[1, 0, 0, 0.5]", "[1.0, 0.0, 0.0, 0.5]", ""},
    {"tint", "[2, 0, 0]", "",
     R"(expected a colour: [r, g, b] or [r, g, b, a] with components in 0..1, or "#rrggbb" or "#rrggbbaa")"},
    {"tint", R"("#ff00")", "",
     R"(expected a colour: [r, g, b] or [r, g, b, a] with components in 0..1, or "#rrggbb" or "#rrggbbaa")"},
    {"tint", R"("#gg0000")", "",
     R"(expected a colour: [r, g, b] or [r, g, b, a] with components in 0..1, or "#rrggbb" or "#rrggbbaa")"},
    {"gear", R"("High")", R"("High")", ""},
    {"gear", "0", R"("Low")", ""},
    {"gear", R"("Top")", "", R"(expected one of "Low", "High")"},
    {"best", R"({"time": 5, "stars": 1})", R"({"spawn": null, "stars": 1, "time": 5.0})", ""},
    {"best.time", "7", "7.0", ""},
    {"best", "[]", "", "expected an object with the fields of LevelInfo"},
    {"levels", R"([{"time": 1}, {"stars": 2}])",
     R"([{"spawn": null, "stars": 0, "time": 1.0}, {"spawn": null, "stars": 2, "time": 0.0}])", ""},
    {"levels", R"([{"time": 1}, {"time": "x"}])", "", R"(field "levels[1].time": expected a number)"},
    {"levels", R"({"time": 1})", "", "expected an array"},
    {"target", R"("#Root/Child")", R"("#Root/Child")", ""},
    {"target", "null", "null", ""},
    {"target", R"("#Root/Nobody")", "", R"(reference "#Root/Nobody" points to nothing)"},
    {"counter", R"("#Root/Child")", R"("#Root/Child/Counter")", ""},
    {"counter", R"("#Root/Child/Counter")", R"("#Root/Child/Counter")", ""},
    {"counter", R"("#Root")", "", R"(reference "#Root": the object has no Counter component)"},
    {"waypoints", R"(["#Root", null, "#Root/Child"])", R"(["#Root", null, "#Root/Child"])", ""},
};

TEST_F(FieldAccessTest, ValuesReadAndWriteBackOrAreRefused) {
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.input);
        // Takes the whole top-level field, so "best.time" is cut to "best" and a change to a
        // neighbouring member would show. Without a dot, find gives npos and substr keeps the full
        // name. The result is dereferenced unchecked, so a case must name a field that exists.
        const json before =
            *registry.GetFieldValue(*mover, std::string(c.field).substr(0, std::string(c.field).find('.')));
        LogCapture log;
        bool ok = registry.SetFieldValue(*mover, c.field, json::parse(c.input));
        // Tests the first character: an empty string means that the value must be refused.
        if (*c.output) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(Errors(log).empty());
            auto now = registry.GetFieldValue(*mover, c.field);
            ASSERT_TRUE(now.has_value());
            // Compares parsed JSON, not text, so key order and spacing do not matter. For 0.1 the
            // float must be written as the short decimal, because widening it to double would give
            // about 0.100000001 and fail.
            EXPECT_EQ(*now, json::parse(c.output)) << now->dump();
        } else {
            EXPECT_FALSE(ok);
            std::string where =
                std::string("object \"Root\" component \"Mover\" field \"") + c.field + "\": ";
            // An error inside a list names the inner path, such as "levels[1].time", in place of
            // the field that was set. Such a case brings its own field part, so the prefix here
            // stops before it.
            if (std::string_view(c.error).rfind("field ", 0) == 0)
                where = "object \"Root\" component \"Mover\" ";
            EXPECT_EQ(Errors(log), std::vector<std::string>{where + c.error});
            // A refused value changes nothing, also for lists that failed halfway.
            EXPECT_EQ(*registry.GetFieldValue(*mover,
                                              std::string(c.field).substr(0, std::string(c.field).find('.'))),
                      before);
        }
    }
}

TEST_F(FieldAccessTest, ReferencesSetByNameResolveToTheObjects) {
    // The text names an object while the field wants a component, so the Counter has to be looked
    // up on that object.
    ASSERT_TRUE(registry.SetFieldValue(*mover, "counter", "#Root/Child"));
    EXPECT_EQ(mover->counter.get(), childCounter);
    ASSERT_TRUE(registry.SetFieldValue(*mover, "best.spawn", "#Root/Child"));
    EXPECT_EQ(mover->best.spawn.get(), child);
}

TEST_F(FieldAccessTest, UnknownFieldsAndTypes) {
    LogCapture log;
    EXPECT_FALSE(registry.SetFieldValue(*mover, "sped", 3));
    // The part before the dot exists but is a plain number, which gets a different message from an
    // unknown name.
    EXPECT_FALSE(registry.SetFieldValue(*mover, "speed.x", 3));
    EXPECT_FALSE(registry.GetFieldValue(*mover, "sped").has_value());
    // Holds no types, so the Mover itself is unknown to it and its fields are never looked at.
    ComponentRegistry empty;
    EXPECT_FALSE(empty.SetFieldValue(*mover, "speed", 3));
    EXPECT_FALSE(empty.GetFieldValue(*mover, "speed").has_value());
    // Five calls fail but three lines are expected: the failed writes log, while the failed reads
    // just return an empty optional.
    EXPECT_EQ(Errors(log), (std::vector<std::string>{
                               R"(object "Root" component "Mover" field "sped": unknown field)",
                               R"(object "Root" component "Mover" field "speed.x": "speed" is not a record)",
                               R"(object "Root" component "Mover": not a registered component type)",
                           }));
}

TEST_F(FieldAccessTest, RegistryListsTypesAndKeepsTheFirstOfTwoClassesWithOneName) {
    EXPECT_EQ(registry.size(), 3u);
    std::vector<std::string> names;
    for (const ComponentType* t : registry.Types()) names.push_back(t->name);
    // Compared in order, so the order of Types() is fixed by this test as well.
    EXPECT_EQ(names, (std::vector<std::string>{"BoxShape", "Counter", "Mover"}));
    const ComponentType* moverType = registry.Find("Mover");
    ASSERT_NE(moverType, nullptr);
    // The mask must equal the update hook exactly, so any further hook bit would fail. Counter has
    // none set.
    EXPECT_EQ(moverType->hooks, unsigned(kHookUpdate));
    EXPECT_EQ(registry.Find("Counter")->hooks, 0u);
    // Base-class fields come through describe's base<Shape>().
    ASSERT_NE(registry.Find("BoxShape")->info->FindField("size"), nullptr);

    LogCapture log;
    RegisterTestComponents(registry);  // the same classes again: nothing to say
    EXPECT_TRUE(log.Lines().empty());
    // A different class under a taken name is an error, unlike the repeated registration above.
    registry.Add<other::Counter>();
    EXPECT_EQ(
        Errors(log),
        std::vector<std::string>{
            R"(Component type name "Counter" is registered by two different classes; keeping the first)"});
    // Both classes have the same name, so the C++ type is what shows which one was kept.
    EXPECT_EQ(registry.Find("Counter")->type, std::type_index(typeid(Counter)));
}

}  // namespace
}  // namespace hh::test
