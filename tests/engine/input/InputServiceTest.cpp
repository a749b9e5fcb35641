/*
 * Checks the path from raw input events to the values that game code reads through Input. Injected
 * events wait in the service until Runtime::Frame runs its input step, which passes them to the
 * listeners and turns them into held states, one-frame edges, axes and a quit request. Most tests
 * therefore inject, run a frame and then read. The closing tests cover reading with no service at
 * all, and a service that collects SDL's own events once video is up.
 */
#include "engine/input/InputService.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace hh {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// What a component sees of a key during its Update, frame by frame.
struct KeyProbe : Component {
    HH_COMPONENT(KeyProbe)
    Key key = Key::Space;
    struct Seen {
        bool held, down, up;
    };
    std::vector<Seen> seen;
    // Sampling in Update shows what game code gets during a frame, which a read after Frame()
    // alone would not prove.
    void Update() override {
        seen.push_back({Input::GetKey(key), Input::GetKeyDown(key), Input::GetKeyUp(key)});
    }
};

// The runtime takes ownership of the service, and the raw pointer stays usable for as long as the
// runtime member lives, which covers each test body.
class InputServiceTest : public ::testing::Test {
  protected:
    InputServiceTest() { input = runtime.AddService(std::make_unique<InputService>()); }
    void Frame() { runtime.Frame(kStep); }

    Runtime runtime;
    InputService* input;
};

TEST_F(InputServiceTest, KeyEdgesLastExactlyOneFrameAndHeldSpansFrames) {
    auto* probe = runtime.CreateObject("probe")->AddComponent<KeyProbe>();
    Frame();  // the probe starts
    input->InjectKey(Key::Space, true);
    EXPECT_FALSE(Input::GetKey(Key::Space)) << "injected input waits for the next input step";
    Frame();
    Frame();
    Frame();
    input->InjectKey(Key::Space, false);
    Frame();
    Frame();

    ASSERT_EQ(probe->seen.size(), 6u);
    // One entry per frame: the starting frame, three with the key held, the release, and one after
    // it. Down is set only in entry 1 and up only in entry 4, where held is already false.
    const KeyProbe::Seen expected[] = {
        {false, false, false}, {true, true, false},  {true, false, false},
        {true, false, false},  {false, false, true}, {false, false, false},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(probe->seen[i].held, expected[i].held) << "frame " << i;
        EXPECT_EQ(probe->seen[i].down, expected[i].down) << "frame " << i;
        EXPECT_EQ(probe->seen[i].up, expected[i].up) << "frame " << i;
    }
}

TEST_F(InputServiceTest, TapWithinOneFrameShowsBothEdgesAndRepeatsAddNone) {
    // Both events are handled in one input step. Held keeps just the final state, while the edges
    // add up, so a tap shorter than a frame is not lost.
    input->InjectKey(Key::Return, true);
    input->InjectKey(Key::Return, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Return));
    EXPECT_TRUE(Input::GetKeyUp(Key::Return));
    EXPECT_FALSE(Input::GetKey(Key::Return));

    // Auto-repeat from a held key arrives as more key-down events: no new edge.
    input->InjectKey(Key::Up, true);
    Frame();
    // Built by hand because the repeat flag has to be set, which InjectKey has no argument for.
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.repeat = 1;
    repeat.key.keysym.sym = SdlKeycodeOf(Key::Up);
    input->InjectEvent(repeat);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Up));
    EXPECT_FALSE(Input::GetKeyDown(Key::Up));
    // The tap's edge from the first frame must be gone, though nothing new happened to Return
    // since.
    EXPECT_FALSE(Input::GetKeyDown(Key::Return));
}

TEST_F(InputServiceTest, GamepadBackAndBReportTheBackKeyTogetherWithTheKeyboard) {
    input->InjectGamepadButton(GamepadButton::Back, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    // The pad button keeps its own state as well as feeding the Escape key.
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::Back));

    // Held through a second source: no second edge; released only when the last source lets go.
    input->InjectKey(Key::Escape, true);
    input->InjectGamepadButton(GamepadButton::B, true);
    input->InjectGamepadButton(GamepadButton::Back, false);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));

    input->InjectKey(Key::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Escape)) << "B still held";
    // After this no source holds Escape any more: the keyboard and Back let go earlier, so the
    // single up edge belongs to this frame.
    input->InjectGamepadButton(GamepadButton::B, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));

    // Other pad buttons are not the back key.
    input->InjectGamepadButton(GamepadButton::A, true);
    Frame();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST_F(InputServiceTest, MouseAxesAddUpWithinAFrameAndReturnToZero) {
    input->InjectMousePosition(100, 200);
    // Placing the pointer counts as movement too, so this frame uses it up before the moves that
    // are measured.
    Frame();
    input->InjectMouseMove(10, -4);
    input->InjectMouseMove(5, 0);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.5f);  // 15 px x 0.1
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.4f);  // moved 4 px up the screen
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 115.0f);
    // The position keeps the window's direction, 200 - 4 = 196, while the axis above turns the
    // same move into a positive value.
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 196.0f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 115.0f) << "the pointer stays where it went";

    // An absolute move counts as movement from where the pointer was.
    input->InjectMousePosition(105, 196);
    Frame();
    // From 115 to 105 is -10 px, times 0.1 gives -1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -1.0f);
}

TEST_F(InputServiceTest, MouseButtonsHaveEdgesAndPressWhereThePointerIs) {
    std::vector<SDL_Event> seen;
    input->AddEventListener([&](const SDL_Event& e) { seen.push_back(e); });
    input->InjectMousePosition(40, 30);
    input->InjectMouseButton(0, true);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // The position arrives as a motion event ahead of the button event. The button call was given
    // no coordinates, so the 40 and 30 below must come from the tracked pointer.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(seen[1].button.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(seen[1].button.x, 40);
    EXPECT_EQ(seen[1].button.y, 30);
    input->InjectMouseButton(0, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // Buttons outside 0..2 read as released and are not injected.
    LogCapture log;
    input->InjectMouseButton(7, true);
    EXPECT_EQ(log.Warnings(), 1u);
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButton(-1));
}

TEST_F(InputServiceTest, DrivingAxesCombineKeysAndStick) {
    struct Case {
        std::vector<Key> keys;
        float stickX, stickY;
        float horizontal, vertical;
    };
    // Keys and stick are added and then clamped to -1..1. In the last case the stick's 0.575
    // becomes 0.5 after the dead zone, and Left adds -1, giving -0.5. A positive stickY means up,
    // the same sign as the Vertical axis.
    const Case cases[] = {
        {{}, 0.0f, 0.0f, 0.0f, 0.0f},
        {{Key::Right}, 0.0f, 0.0f, 1.0f, 0.0f},
        {{Key::A}, 0.0f, 0.0f, -1.0f, 0.0f},
        {{Key::Left, Key::Right}, 0.0f, 0.0f, 0.0f, 0.0f},
        {{Key::W}, 0.0f, 0.0f, 0.0f, 1.0f},
        {{Key::Down}, 0.0f, 0.0f, 0.0f, -1.0f},
        {{}, 0.1f, -0.1f, 0.0f, 0.0f},  // inside the dead zone
        {{}, 1.0f, -1.0f, 1.0f, -1.0f},
        {{Key::Right}, 1.0f, 0.0f, 1.0f, 0.0f},  // clamped
        {{Key::Left}, 0.575f, 0.0f, -0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        for (auto k : c.keys) input->InjectKey(k, true);
        input->InjectGamepadAxis(GamepadAxis::LeftX, c.stickX);
        input->InjectGamepadAxis(GamepadAxis::LeftY, c.stickY);
        Frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-3f) << "case " << (&c - cases);
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-3f) << "case " << (&c - cases);
        // All cases share one service, so keys must be let go here. The release is queued ahead of
        // the next case's presses and both are handled in that case's frame; the stick needs no
        // reset because each case sets both axes.
        for (auto k : c.keys) input->InjectKey(k, false);
    }
}

TEST_F(InputServiceTest, UnknownAxisReadsZeroAndIsReportedOnce) {
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    // The second read checks that the name is remembered as reported, so a game asking each frame
    // does not fill the log.
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(log.Count("Input axis 'Jump' is not set up"), 1u);
}

TEST_F(InputServiceTest, ListenersSeeEveryEventInOrderAndMayChangeTheList) {
    std::vector<Uint32> first, second;
    // Declared before the first listener, which captures it by reference; the id is filled in once
    // the second listener exists.
    InputService::ListenerId secondId = 0;
    input->AddEventListener([&](const SDL_Event& e) {
        first.push_back(e.type);
        if (e.type == SDL_KEYUP) input->RemoveEventListener(secondId);
        if (e.type == SDL_KEYDOWN) input->InjectKey(Key::Tab, true);  // arrives next frame
    });
    secondId = input->AddEventListener([&](const SDL_Event& e) { second.push_back(e.type); });

    input->InjectKey(Key::Space, true);
    input->InjectMouseMove(1, 1);
    input->InjectKey(Key::Space, false);
    Frame();
    EXPECT_EQ(first, (std::vector<Uint32>{SDL_KEYDOWN, SDL_MOUSEMOTION, SDL_KEYUP}));
    // The first listener removes the second while the key-up is being delivered, and the removal
    // counts at once: the second never gets that event.
    EXPECT_EQ(second, (std::vector<Uint32>{SDL_KEYDOWN, SDL_MOUSEMOTION}));
    EXPECT_FALSE(Input::GetKey(Key::Tab));
    Frame();
    // Tab's own key-down makes the listener queue yet another Tab. It waits for a frame that this
    // test does not run, which is what keeps such a listener from looping inside one input step.
    EXPECT_TRUE(Input::GetKeyDown(Key::Tab));
}

TEST_F(InputServiceTest, AFailingListenerIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    int calls = 0;
    // The failing listener is added first on purpose: the count of 2 and the key edge below hold
    // only if its exception stops neither the later listener nor the handling of the event itself.
    input->AddEventListener([](const SDL_Event&) { throw std::runtime_error("boom"); });
    input->AddEventListener([&](const SDL_Event&) { ++calls; });
    input->InjectKey(Key::A, true);
    input->InjectKey(Key::A, false);
    Frame();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
    EXPECT_EQ(log.Count("boom"), 1u) << "one line, not one per event";
}

TEST_F(InputServiceTest, ClosingTheWindowRequestsQuit) {
    EXPECT_FALSE(Input::QuitRequested());
    // A close request for a window is a different event from SDL_QUIT, and it must set the same
    // flag.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    input->InjectEvent(close);
    Frame();
    EXPECT_TRUE(Input::QuitRequested());
}

// With no service added, the static Input calls must still be callable and report everything as
// idle.
TEST(InputWithoutService, ReadsIdle) {
    Runtime runtime;
    runtime.Frame(kStep);
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
    EXPECT_FALSE(Input::QuitRequested());
}

}  // namespace
}  // namespace hh

namespace hh {
namespace {

// With SDL video up (the window's), the service takes SDL's events itself; injected ones still come after.
TEST(InputServiceWithVideo, ReadsTheWindowEventsItself) {
    // The hint must precede the video start; the dummy driver lets this run on a machine without a
    // display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner scope destroys the runtime and its service before the video subsystem is shut
        // down below.
        Runtime runtime;
        auto* input = runtime.AddService(std::make_unique<InputService>());
        std::vector<Uint32> seen;
        input->AddEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.state = SDL_PRESSED;
        key.key.keysym.sym = SDLK_AC_BACK;  // the phone's back key
        // SDL copies the event into its queue, so the local variable need not outlive the call.
        SDL_PushEvent(&key);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        input->InjectKey(Key::Space, true);
        runtime.Frame(kStep);
        EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
        EXPECT_TRUE(Input::GetKeyDown(Key::Space));
        EXPECT_TRUE(Input::QuitRequested());
        // Gives the index of the first event of a type, or seen.size() if there is none. Only the
        // relative order is compared, so other events in SDL's queue do no harm.
        const auto at = [&](Uint32 type) { return std::find(seen.begin(), seen.end(), type) - seen.begin(); };
        EXPECT_LT(at(SDL_KEYDOWN), at(SDL_QUIT));
        // Without this check a missing quit event would pass the comparison above, as its index
        // would be the list's size.
        ASSERT_LT(at(SDL_QUIT), static_cast<long>(seen.size()));
        EXPECT_EQ(seen.back(), static_cast<Uint32>(SDL_KEYDOWN)) << "the injected key comes last";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace hh
