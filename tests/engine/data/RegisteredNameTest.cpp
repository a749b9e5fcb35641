// A class registered under another name than its own: scene files, bindings, copies and log lines all use the
// registered name, and the class name means nothing to a scene file.
#include "tests/engine/data/TestComponents.h"

namespace hh::test {
namespace {

// Has one field to load and one operation to call, so that loading, binding and copying can each
// be seen in the same number.
class HarbourGate : public Component {
    HH_COMPONENT_AS(HarbourGate, "gate_Script")
  public:
    int opens = 0;
    void Open() { ++opens; }

    static void describe(Describer<HarbourGate>& d) {
        d.field("opens", &HarbourGate::opens).operation("Open", &HarbourGate::Open);
    }
};

class RegisteredNameTest : public DataTest {
  protected:
    RegisteredNameTest() { registry.Add<HarbourGate>(); }
    // Must be called before a scene is loaded. The source is kept in a member so that it is still
    // alive when the runtime loads from it after this function has returned.
    void Use(const TempContent& content) {
        source = std::make_unique<ContentSceneSource>(content.dir(), registry);
        source->Install(runtime);
    }
    std::unique_ptr<ContentSceneSource> source;
};

TEST_F(RegisteredNameTest, ScenesBindingsAndCopiesUseTheRegisteredName) {
    EXPECT_NE(registry.Find("gate_Script"), nullptr);
    // The lookup goes by the registered name and has no fallback to the class name.
    EXPECT_EQ(registry.Find("HarbourGate"), nullptr);

    TempContent content;
    content.Write("build.json", R"({"scenes": ["Quay"]})");
    // The component type and the binding both use the registered name, and the binding targets the
    // object it sits on.
    content.Write("scenes/Quay.json", R"({"scene": "Quay", "objects": [{"id": "gate", "name": "Gate",
        "components": [{"type": "gate_Script", "opens": 2},
                       {"type": "Mover", "onDone": {"target": "#gate", "component": "gate_Script", "operation": "Open"}}]}]})");
    Use(content);
    ASSERT_TRUE(runtime.LoadSceneNow("Quay"));
    GameObject* gate = Path("Gate");
    ASSERT_NE(gate, nullptr);
    auto* g = gate->GetComponent<HarbourGate>();
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->TypeName(), "gate_Script");
    EXPECT_EQ(g->opens, 2);
    // The binding raises the 2 loaded from the file to 3.
    EXPECT_TRUE(gate->GetComponent<Mover>()->onDone.Invoke());
    EXPECT_EQ(g->opens, 3);

    GameObject* copy = runtime.Instantiate(*gate);
    ASSERT_NE(copy->GetComponent<HarbourGate>(), nullptr);
    // The copy is made after the call, so it must carry the current 3 and not the file's 2.
    EXPECT_EQ(copy->GetComponent<HarbourGate>()->opens, 3);
}

TEST_F(RegisteredNameTest, TheClassNameIsNoTypeForASceneFile) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["Quay"]})");
    content.Write(
        "scenes/Quay.json",
        R"({"scene": "Quay", "objects": [{"id": "gate", "components": [{"type": "HarbourGate"}]}]})");
    Use(content);
    LogCapture log;
    // One unknown type makes the whole load fail, and it is reported by a single error.
    EXPECT_FALSE(runtime.LoadSceneNow("Quay"));
    ASSERT_EQ(Errors(log).size(), 1u);
    EXPECT_NE(Errors(log)[0].find("unknown component type"), std::string::npos) << Errors(log)[0];
}

}  // namespace
}  // namespace hh::test
