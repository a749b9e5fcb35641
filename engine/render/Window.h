#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context. Landscape by default, resizable (the size goes to
// hh::Screen), F11 or Alt+Enter toggles desktop fullscreen. Create returns nullptr (with one logged line)
// where there is no display or no GL 3.3, so the caller can fall back to a headless run.
//
// Events reach the window through HandleEvent; AttachTo(input) registers it with the input service, which
// polls SDL once per frame. Without an input service, PumpEvents polls for itself (tools, benchmarks).
#include <SDL.h>

#include <memory>
#include <string>

namespace hh {

class InputService;

struct WindowSettings {
    std::string title = "Harbor Haul";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  // for offscreen drawing (tests, screenshots without a visible window)
};

class Window {
  public:
    static std::unique_ptr<Window> Create(const WindowSettings& settings = {});
    // Starts SDL's video, as Create does when it is not running yet; false (SDL says why) without a display.
    // It sets XCOMPOSEFILE for the call, so call it before other threads may read the environment.
    static bool StartVideo();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Resizes, the fullscreen keys, the close button.
    void HandleEvent(const SDL_Event& event);
    // Listens to the input service's events. Either may be destroyed first: a window that is gone turns its
    // listener into a no-op, and the window never calls into the service except from DetachFromInput.
    void AttachTo(InputService& input);
    // The service must still exist.
    void DetachFromInput();
    // Polls SDL itself; only for programs without an input service.
    void PumpEvents();

    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void SetVsync(bool on);
    // The window's size in screen units (the drawable may be larger on high-density screens); ignored while
    // fullscreen, where the desktop decides.
    void SetSize(int width, int height);
    int windowWidth() const;
    int windowHeight() const;
    bool closeRequested() const { return closeRequested_; }

    // Drawable size in pixels (differs from the window size on high-density screens).
    int width() const { return width_; }
    int height() const { return height_; }
    void MakeCurrent();
    void Swap();

    SDL_Window* sdlWindow() const { return window_; }
    SDL_GLContext glContext() const { return context_; }
    const char* glRenderer() const;

  private:
    Window() = default;
    void RefreshSize();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    bool closeRequested_ = false;
    int width_ = 0;
    int height_ = 0;
    InputService* input_ = nullptr;
    unsigned listener_ = 0;
    std::shared_ptr<Window*> self_ = std::make_shared<Window*>(this);  // listeners hold it weakly
};

}  // namespace hh
