/*
 * Opens an SDL window with an OpenGL 3.3 core context and keeps its size, fullscreen state and
 * close request up to date. Creation returns null with a logged warning at the first step that
 * fails, so callers must be ready to run without a window. Events arrive either from an input
 * service's listener or from the window's own polling, and both lead to the same handler. Changes
 * of size are passed on to Screen in drawable pixels.
 */
#include "engine/render/Window.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/input/InputService.h"

namespace hh {

// SDL opens X's input method as its video starts, and X's own input method reads the locale's compose table
// then: thousands of lines parsed on every start. The game reads keys, never typed text, so it has no use
// for them and has X read an empty table instead, unless the player named one. The variable goes again at
// once, so nothing the game starts later (a browser) inherits it.
bool Window::StartVideo() {
    // Noted before setenv, since afterwards the player's own setting and the temporary one could
    // not be told apart.
    const bool ownTable = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!ownTable) setenv("XCOMPOSEFILE", "/dev/null", 0);
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!ownTable) unsetenv("XCOMPOSEFILE");
    return ok;
}

std::unique_ptr<Window> Window::Create(const WindowSettings& s) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !StartVideo()) {
        Log::Warning(std::string("window: no video device (") + SDL_GetError() +
                     "); running without a window");
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Without a post-process the scene draws straight into the window's back buffer, so it needs depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    int w = s.width > 0 ? s.width : 1280, h = s.height > 0 ? s.height : 720;
    // From here on an early return destroys this object, and its destructor releases whichever of
    // the context and window already exist.
    std::unique_ptr<Window> win(new Window());
    win->window_ =
        SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win->window_) {
        Log::Warning(std::string("window: cannot open a window (") + SDL_GetError() +
                     "); running without a window");
        return nullptr;
    }
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (!win->context_) {
        Log::Warning(std::string("window: no OpenGL 3.3 core context (") + SDL_GetError() +
                     "); running without a window");
        return nullptr;
    }
    SDL_GL_MakeCurrent(win->window_, win->context_);
    // epoxy reports the version as major * 10 + minor, so 3.3 is 33. It asks the current context,
    // hence the MakeCurrent before it.
    if (epoxy_gl_version() < 33) {
        Log::Warning("window: OpenGL " + std::to_string(epoxy_gl_version()) +
                     " is older than 3.3; running without a window");
        return nullptr;
    }
    SDL_SetWindowMinimumSize(win->window_, 320, 180);
    win->SetVsync(s.vsync);
    if (s.fullscreen) win->SetFullscreen(true);
    win->RefreshSize();
    return win;
}

// Clearing the shared slot first turns a listener that is still registered into a no-op. The
// context goes before the window it was made for.
Window::~Window() {
    *self_ = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

// Replaces an earlier attachment. The service is held by plain pointer, so it must still exist
// when the window next attaches or detaches. The listener captures only a weak pointer and so does
// not keep the slot alive.
void Window::AttachTo(InputService& input) {
    DetachFromInput();
    input_ = &input;
    std::weak_ptr<Window*> self = self_;
    listener_ = input.AddEventListener([self](const SDL_Event& e) {
        if (auto alive = self.lock())
            if (*alive) (*alive)->HandleEvent(e);
    });
}

void Window::DetachFromInput() {
    if (input_) input_->RemoveEventListener(listener_);
    input_ = nullptr;
    listener_ = 0;
}

// Takes events off SDL's queue, so code that polls the same queue afterwards will not see them.
void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Window::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            // Window events carry the id of their window; those meant for another one are ignored.
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                RefreshSize();
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                closeRequested_ = true;
            break;
        case SDL_KEYDOWN:
            // Holding the key down sends repeats, which would flip fullscreen back and forth.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 ||
                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                ToggleFullscreen();
            break;
        default:
            break;
    }
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("window: cannot switch fullscreen (") + SDL_GetError() + ")");
        return;
    }
    // Set only once SDL has accepted the switch, so a refusal leaves the flag matching the real
    // state.
    fullscreen_ = on;
    RefreshSize();
}

void Window::SetSize(int width, int height) {
    // A size asked for during fullscreen is dropped, not kept for later.
    if (fullscreen_) return;
    SDL_SetWindowSize(window_, width, height);
    RefreshSize();
}

// In SDL's window units, which can differ from width_ on a high-DPI display: a 1280-unit window at
// double scale has a drawable 2560 pixels wide.
int Window::windowWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::windowHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// Applies to the current context, so one must be current. An interval of -1 lets a late frame swap
// at once; if that is refused, plain vsync (1) is tried.
void Window::SetVsync(bool on) {
    // Adaptive vsync first where the driver has it; a refusal is harmless.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::RefreshSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    // A drawable with a zero side is not passed on to Screen, though width_ and height_ do take
    // the zero.
    if (width_ > 0 && height_ > 0) Screen::SetSize(width_, height_);
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

// Needs a current context. The text belongs to GL and must not be freed; a null answer becomes an
// empty string.
const char* Window::glRenderer() const {
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "";
}

}  // namespace hh
