/*
 * Defines the component types that the data tests fill from JSON, and the helpers that write a
 * content directory and read back the log. A static describe in each component and record ties the
 * names used in a file to members and operations. DataTest registers the components and owns the
 * runtime; a test derived from it installs a content source, loads a scene and looks objects up by
 * path. Counter tallies its lifecycle calls and Mover its updates, which lets a test see which
 * hooks have run.
 */
#pragma once
// Components and helpers shared by the data tests: a little of every field and operation kind.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/data/OperationBinding.h"

namespace hh::test {

// A plain record used as a field value and as a list element, not a component. Keys left out of
// the file keep the initialisers here.
struct LevelInfo {
    float time = 0.0f;
    int stars = 0;
    Ref<GameObject> spawn;
    static void describe(Describer<LevelInfo>& d) {
        d.field("time", &LevelInfo::time).field("stars", &LevelInfo::stars).field("spawn", &LevelInfo::spawn);
    }
};

class Counter : public Component {
    HH_COMPONENT(Counter)
  public:
    int count = 0;
    std::string lastName;
    Ref<GameObject> picked;
    bool flag = false;
    float scale = 0.0f;
    int awoke = 0, enables = 0, starts = 0;
    // One tally for all instances. Nothing here sets it back, so a test that reads it has to zero
    // it first.
    static inline int totalAwake = 0;

    void Awake() override {
        ++awoke;
        ++totalAwake;
    }
    void OnEnable() override { ++enables; }
    void Start() override { ++starts; }

    void Add() { ++count; }
    void AddN(int n) { count += n; }
    void SetName(const std::string& s) { lastName = s; }
    void Pick(GameObject* o) { picked = o; }
    void Flag(bool b) { flag = b; }
    void Scale(float f) { scale = f; }
    void Fail() { throw EmptyReference("empty reference to Widget"); }

    static void describe(Describer<Counter>& d) {
        // count is the one member a file can set. The others hold what hooks and operations did,
        // so a key such as "flag" would be an unknown field.
        d.field("count", &Counter::count);
        d.operation("Add", &Counter::Add)
            .operation("AddN", &Counter::AddN)
            .operation("SetName", &Counter::SetName)
            .operation("Pick", &Counter::Pick)
            .operation("Flag", &Counter::Flag)
            .operation("Scale", &Counter::Scale)
            .operation("Fail", &Counter::Fail);
    }
};

// Not registered itself: references to "a Shape" accept any registered subclass.
class Shape : public Component {
  public:
    Vec3 size = Vec3::One();
    static void describe(Describer<Shape>& d) { d.field("size", &Shape::size); }
};

class BoxShape : public Shape {
    HH_COMPONENT(BoxShape)
  public:
    // Takes over Shape's description; without it "size" would not be a known field of a BoxShape.
    static void describe(Describer<BoxShape>& d) { d.base<Shape>(); }
};

enum class Gear { Low, High };

class Mover : public Component {
    HH_COMPONENT(Mover)
  public:
    float speed = 1.0f;
    int laps = 0;
    bool loop = false;
    std::string label;
    Vec3 offset;
    Quat tilt;
    Color tint;
    Ref<GameObject> target;
    Ref<Counter> counter;
    Ref<Shape> shape;
    std::vector<Ref<GameObject>> waypoints;
    std::vector<LevelInfo> levels;
    OperationBinding onDone;
    LevelInfo best;
    Gear gear = Gear::Low;
    int updates = 0;

    void Update() override { ++updates; }

    static void describe(Describer<Mover>& d) {
        d.field("speed", &Mover::speed)
            .field("laps", &Mover::laps)
            .field("loop", &Mover::loop)
            .field("label", &Mover::label)
            .field("offset", &Mover::offset)
            .field("tilt", &Mover::tilt)
            .field("tint", &Mover::tint)
            .field("target", &Mover::target)
            .field("counter", &Mover::counter)
            .field("shape", &Mover::shape)
            .field("waypoints", &Mover::waypoints)
            .field("levels", &Mover::levels)
            .field("onDone", &Mover::onDone)
            .field("best", &Mover::best)
            .field("gear", &Mover::gear);
    }
};

}  // namespace hh::test

// A specialisation has to be declared in a namespace that encloses the primary template, so
// hh::test is closed before it and opened again afterwards.
template <>
struct hh::EnumNames<hh::test::Gear> {
    static constexpr std::pair<hh::test::Gear, const char*> kValues[] = {{hh::test::Gear::Low, "Low"},
                                                                         {hh::test::Gear::High, "High"}};
};

namespace hh::test {

inline void RegisterTestComponents(ComponentRegistry& r) {
    r.Add<Counter>().Add<BoxShape>().Add<Mover>();
}

inline std::string FixtureContent() {
    return std::string(HH_SOURCE_DIR) + "/tests/engine/data/fixtures/content";
}

// A content directory written by a test, named "content" so problem lines read "content/scenes/...".
class TempContent {
  public:
    // Needs a running test, since current_test_info() is null outside one. The directory name
    // joins suite, test and process id, so processes running in parallel do not share it.
    // Parameterised tests have slashes in their names, which would create nested directories:
    // "Malformed/BadSceneTest" becomes "Malformed_BadSceneTest". Two instances in one test would
    // use the same directory, and the second would empty it.
    TempContent() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string unique =
            std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(getpid());
        for (char& c : unique)
            if (c == '/') c = '_';
        root_ = std::filesystem::path(HH_BINARY_DIR) / "test-data" / unique;
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(dir() / "scenes");
        std::filesystem::create_directories(dir() / "templates");
    }
    ~TempContent() {
        std::error_code ec;
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor.
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path dir() const { return root_ / "content"; }
    // The target must lie in the content root, scenes or templates, the directories the
    // constructor makes. An existing file is replaced, and the temporary stream is closed before
    // the call returns.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir() / relative) << text;
    }

  private:
    std::filesystem::path root_;
};

// Error lines logged since it was made, without the "error: " prefix.
inline std::vector<std::string> Errors(const LogCapture& capture) {
    std::vector<std::string> out;
    // The prefix "error: " has 7 characters, hence substr(7).
    for (const auto& l : capture.Lines())
        if (l.rfind("error: ", 0) == 0) out.push_back(l.substr(7));
    return out;
}

class DataTest : public ::testing::Test {
  protected:
    DataTest() {
        Log::SetEcho(false);
        RegisterTestComponents(registry);
    }
    GameObject* Path(std::string_view p) { return runtime.FindPath(p); }

    ComponentRegistry registry;
    Runtime runtime;  // declared after the registry, so it goes first
};

}  // namespace hh::test
