// The window: fullscreen keys, resizes reaching the screen size, events arriving through the input service,
// and the renderer drawing as a service of the frame loop. Needs a display (Xvfb in CI); skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/Screen.h"
#include "engine/input/InputService.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderTestScenes.h"

namespace hh {
namespace {

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = SDL_PRESSED;
    return e;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: window tests need a display (Xvfb)";
        Log::SetEcho(false);
        WindowSettings ws;
        ws.hidden = true;
        ws.width = 400;
        ws.height = 240;
        ws.vsync = false;
        window = Window::Create(ws);
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        window.reset();
        Screen::Reset();
    }
    std::unique_ptr<Window> window;
};

// Starting the video has X read an empty compose table only while SDL's video starts: a browser the game
// opens later must not inherit that, and a table the player named is theirs.
TEST(WindowStart, LeavesTheComposeTableAsThePlayerHadIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: window tests need a display (Xvfb)";
    for (const char* own : {static_cast<const char*>(nullptr), "/tmp/players-own-compose"}) {
        SCOPED_TRACE(own ? own : "none");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (own)
            setenv("XCOMPOSEFILE", own, 1);
        else
            unsetenv("XCOMPOSEFILE");
        ASSERT_TRUE(Window::StartVideo());
        const char* after = std::getenv("XCOMPOSEFILE");
        if (own) {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after, own);
        } else {
            EXPECT_EQ(after, nullptr);
        }
    }
    unsetenv("XCOMPOSEFILE");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(WindowTest, OpensWithItsSizeOnTheScreen) {
    EXPECT_EQ(window->width(), 400);
    EXPECT_EQ(window->height(), 240);
    EXPECT_EQ(Screen::Width(), 400);
    EXPECT_EQ(Screen::Height(), 240);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_NE(std::string(window->glRenderer()), "");
}

TEST_F(WindowTest, FullscreenKeys) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool toggles;
    };
    const Case cases[] = {
        {"F11", KeyDown(SDLK_F11), true},
        {"Alt+Enter", KeyDown(SDLK_RETURN, KMOD_LALT), true},
        {"right Alt+Enter", KeyDown(SDLK_RETURN, KMOD_RALT), true},
        {"Enter alone", KeyDown(SDLK_RETURN), false},
        {"a held F11 repeating", KeyDown(SDLK_F11, KMOD_NONE, true), false},
        {"F10", KeyDown(SDLK_F10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool before = window->fullscreen();
        window->HandleEvent(c.event);
        EXPECT_EQ(window->fullscreen(), c.toggles ? !before : before);
    }
}

TEST_F(WindowTest, ResizeReachesTheScreen) {
    SDL_SetWindowSize(window->sdlWindow(), 640, 360);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 640;
    e.window.data2 = 360;
    window->HandleEvent(e);
    EXPECT_EQ(window->width(), 640);
    EXPECT_EQ(Screen::Width(), 640);
    EXPECT_EQ(Screen::Height(), 360);
    // Another window's events are not this window's business.
    SDL_SetWindowSize(window->sdlWindow(), 500, 300);
    e.window.windowID += 1000;
    window->HandleEvent(e);
    EXPECT_EQ(Screen::Width(), 640);

    e.window.windowID -= 1000;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_FALSE(window->closeRequested());
    window->HandleEvent(e);
    EXPECT_TRUE(window->closeRequested());
}

TEST_F(WindowTest, EventsComeThroughTheInputServiceAndTheRendererDrawsEachFrame) {
    Runtime rt;
    auto* input = rt.AddService(std::make_unique<InputService>());
    window->AttachTo(*input);
    auto* renderer = rt.AddService(std::make_unique<Renderer>(*window));
    test::BuildYard(rt);
    int overlays = 0;
    renderer->AddOverlay([&] { ++overlays; });

    input->InjectEvent(KeyDown(SDLK_F11));
    rt.Frame(1.0f / 60.0f);
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(overlays, 1);
    rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(overlays, 2);
    EXPECT_FALSE(renderer->LastFrame().empty());

    // Once detached, the window hears nothing more.
    window->DetachFromInput();
    input->InjectEvent(KeyDown(SDLK_F11));
    rt.Frame(1.0f / 60.0f);
    EXPECT_TRUE(window->fullscreen());
}

TEST_F(WindowTest, WindowAndInputMayEndInEitherOrder) {
    {
        InputService input;
        window->AttachTo(input);
    }  // the service goes first; closing the window later must not reach it
    InputService input;
    auto second = Window::Create({.vsync = false, .hidden = true});
    ASSERT_TRUE(second);
    second->AttachTo(input);
    second.reset();  // the window goes first; the service's next events reach nobody
    input.InjectEvent(KeyDown(SDLK_F11));
    Runtime rt;
    input.Input(rt);
}

}  // namespace
}  // namespace hh
