// Bound operations: calls with each kind of argument, the failure lines, and bindings read from files.
#include <nlohmann/json.hpp>

#include "tests/engine/data/TestComponents.h"

namespace hh::test {
namespace {

// Gives the tests a target with a fresh Counter, whose fields record which operations ran and with
// what, and a second object to pass as an argument.
class OperationBindingTest : public DataTest {
  protected:
    OperationBindingTest() {
        target = runtime.CreateObject("Target");
        counter = target->AddComponent<Counter>();
        other = runtime.CreateObject("Other");
    }
    // Builds a binding to the fixture's Counter and sets the registry pointer by hand. The binding
    // keeps that pointer, so it must not outlive the fixture. Without a second parameter the
    // binding has no argument of its own and depends on what the caller passes to Invoke.
    OperationBinding Bind(const char* operation, OperationArgument argument = {}) {
        OperationBinding b(target, "Counter", operation, std::move(argument));
        b.registry = &registry;
        return b;
    }
    GameObject* target;
    Counter* counter;
    GameObject* other;
};

TEST_F(OperationBindingTest, CallsWithTheBindingsOrTheCallersArgument) {
    LogCapture log;
    // The count runs through 1, 2, 7 and 9 in this test: two plain calls, then 5 from the binding
    // instead of the caller's 100, then 2.9 cut to 2.
    EXPECT_TRUE(Bind("Add").Invoke());
    EXPECT_TRUE(
        Bind("Add").Invoke(0.5));  // a slider's value means nothing to an operation without parameters
    EXPECT_EQ(counter->count, 2);
    EXPECT_TRUE(Bind("AddN", 5.0).Invoke(100.0));  // the binding's own argument wins
    EXPECT_EQ(counter->count, 7);
    EXPECT_TRUE(Bind("AddN").Invoke(2.9));  // whole-number operations cut toward zero
    EXPECT_EQ(counter->count, 9);
    EXPECT_TRUE(Bind("SetName", std::string("Garage")).Invoke());
    EXPECT_EQ(counter->lastName, "Garage");
    EXPECT_TRUE(Bind("Pick", Ref<GameObject>(other)).Invoke());
    EXPECT_EQ(counter->picked.get(), other);
    EXPECT_TRUE(Bind("Flag").Invoke(true));
    EXPECT_TRUE(counter->flag);
    EXPECT_TRUE(Bind("Scale").Invoke(0.25));
    EXPECT_FLOAT_EQ(counter->scale, 0.25f);
    EXPECT_TRUE(Errors(log).empty());
}

TEST_F(OperationBindingTest, FailuresLogOneLineAndCallNothing) {
    GameObject* bare = runtime.CreateObject("Bare");
    // Built without the helper because its target is an object that has no Counter.
    OperationBinding noComponent(bare, "Counter", "Add");
    noComponent.registry = &registry;
    OperationBinding gone = Bind("Add");
    GameObject* doomed = runtime.CreateObject("Doomed");
    doomed->AddComponent<Counter>();
    gone.target = doomed;
    // The message has to name an object that no longer exists, so the name comes from this stored
    // id.
    gone.targetId = "doomed";
    runtime.Destroy(doomed);
    // A frame runs after Destroy, so that the object is gone even if its removal waits for the end
    // of a frame.
    runtime.Frame(1 / 60.f);

    // A binding, the value its caller passes, where {} means none, and the one line expected in
    // the log.
    struct Case {
        OperationBinding binding;
        OperationArgument runtimeArgument;
        const char* line;
    };
    // The cases fail one step further each time: target, component, operation, missing argument,
    // argument of the wrong kind. Values are not converted between kinds, so 1.0 does not count as
    // true.
    const Case cases[] = {
        {gone, {}, R"(Binding Counter.Add: the target object "doomed" is gone)"},
        {noComponent, {}, R"(Binding Counter.Add: object "Bare" has no Counter component)"},
        {Bind("Ad"), {}, R"(Binding Counter.Ad: Counter has no operation "Ad")"},
        {Bind("AddN"), {}, "Binding Counter.AddN: the operation needs a whole number and none was given"},
        {Bind("Flag"), 1.0, "Binding Counter.Flag: the operation takes true or false, not the number 1.0"},
        {Bind("SetName"), true, "Binding Counter.SetName: the operation takes a string, not true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new capture per case, so that the comparison sees the line of this call alone.
        LogCapture log;
        EXPECT_FALSE(c.binding.Invoke(c.runtimeArgument));
        EXPECT_EQ(Errors(log), std::vector<std::string>{c.line});
    }
    // The last three cases do reach this Counter, so its unchanged fields show that a refused
    // argument stops the call before the operation runs.
    EXPECT_EQ(counter->count, 0);
    EXPECT_FALSE(counter->flag);
    EXPECT_TRUE(counter->lastName.empty());
    // An empty binding (nothing chosen in the file) quietly does nothing.
    LogCapture quiet;
    // Still returns false, so a caller can tell that nothing was called even though no line is
    // logged.
    EXPECT_FALSE(OperationBinding().Invoke());
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(OperationBindingTest, AFailingOperationIsOneLineAndTheGameGoesOn) {
    LogCapture log;
    // True means that the operation was found and called, not that it succeeded. The failure
    // inside it shows up as a log line and does not reach the caller.
    EXPECT_TRUE(Bind("Fail").Invoke());
    ASSERT_EQ(Errors(log).size(), 1u);
    EXPECT_NE(Errors(log)[0].find("empty reference to Widget"), std::string::npos) << Errors(log)[0];
    EXPECT_TRUE(Bind("Add").Invoke());
    EXPECT_EQ(counter->count, 1);
}

TEST_F(OperationBindingTest, BindingsFromAFileCarryEveryArgumentKind) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["Menu"]})");
    // The ids are lower case and the names are capitalised, so the test can tell which of the two
    // a reference uses. One Mover is there for each argument kind, followed by one without an
    // argument and one with no binding.
    content.Write("scenes/Menu.json", R"({"scene": "Menu", "objects": [
        {"id": "menu", "name": "Menu", "components": [{"type": "Counter"}]},
        {"id": "pick", "name": "Pick"},
        {"id": "button", "name": "Button", "components": [
          {"type": "Mover", "onDone": {"target": "#menu", "component": "Counter", "operation": "Pick", "argument": "#pick"}},
          {"type": "Mover", "onDone": {"target": "#menu", "component": "Counter", "operation": "SetName", "argument": "Garage"}},
          {"type": "Mover", "onDone": {"target": "#menu", "component": "Counter", "operation": "Flag", "argument": true}},
          {"type": "Mover", "onDone": {"target": "#menu", "component": "Counter", "operation": "Scale", "argument": 1.5}},
          {"type": "Mover", "onDone": {"target": "#menu", "component": "Counter", "operation": "AddN"}},
          {"type": "Mover", "onDone": null}
        ]}]})");
    ContentSceneSource source(content.dir(), registry);
    source.Install(runtime);
    LogCapture log;
    ASSERT_TRUE(runtime.LoadSceneNow("Menu"));
    // The checks below use the index of a Mover as its place in the file, so the components must
    // keep the file's order.
    auto movers = runtime.FindPath("Button")->GetComponents<Mover>();
    ASSERT_EQ(movers.size(), 6u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(movers[i]->onDone.Invoke());
    EXPECT_TRUE(movers[4]->onDone.Invoke(3.0));  // no argument in the file: the caller's value
    // A null in the file gives an empty binding: the call returns false, and the error check
    // further down confirms that it stays silent.
    EXPECT_FALSE(movers[5]->onDone.Invoke());
    auto* menu = runtime.FindPath("Menu")->GetComponent<Counter>();
    EXPECT_EQ(menu->picked.get(), runtime.FindPath("Pick"));
    EXPECT_EQ(menu->lastName, "Garage");
    EXPECT_TRUE(menu->flag);
    EXPECT_FLOAT_EQ(menu->scale, 1.5f);
    // The whole count comes from the 3.0 that the caller passed to AddN.
    EXPECT_EQ(menu->count, 3);
    EXPECT_TRUE(Errors(log).empty());
    // Read from the file as ids, "#menu" and "#pick", the references are written back as the
    // objects' names, "#Menu" and "#Pick".
    EXPECT_EQ(
        *registry.GetFieldValue(*movers[0], "onDone"),
        nlohmann::json::parse(
            R"({"target": "#Menu", "component": "Counter", "operation": "Pick", "argument": "#Pick"})"));
}

}  // namespace
}  // namespace hh::test
