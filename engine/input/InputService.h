#pragma once
// The input service: once per frame, at the input step, it takes the window's SDL events (when SDL video is
// up) and the events injected since the last input step, updates the key, mouse and gamepad state, and hands
// every event to the registered listeners (the window, the UI). Game code reads the state through the static
// Input accessors; tests and the scenario runner inject events here. Headless runs see injected events only.
#include <SDL_events.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Service.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"
#include "engine/math/Vec3.h"

typedef struct _SDL_GameController SDL_GameController;

namespace hh {

// Held state plus the edges of the current frame; an edge lasts from one input step to the next.
template <size_t N>
struct ButtonStates {
    std::bitset<N> held, down, up;
    void Change(size_t i, bool before, bool after) {
        held[i] = after;
        if (!before && after) down[i] = true;
        if (before && !after) up[i] = true;
    }
    void ClearEdges() {
        down.reset();
        up.reset();
    }
};

// Something up on top of the game that answers the back key (Escape, the pad's Back): a full-screen ad, a
// modal dialog, a screen with a way back. The top layer gets the back key's press: higher priority first, a
// modal layer before a non-modal one of the same priority, then the one pushed last. While a modal layer is
// up, game code reads every key, gamepad button and the keyboard and stick axes as released (the pointer
// still works: dialogs are clicked).
struct KeyLayer {
    int priority = 0;
    bool modal = true;
    // Run at the update step of the frame whose input step saw the back key go down; the press is used up
    // for that whole frame, so a layer that closes itself does not hand it to the one under it as well.
    std::function<void()> onBack;
};

class InputService : public Service {
  public:
    // Engine-style scaling of pointer movement: "Mouse X" is pixels moved this frame times this.
    static constexpr float kMouseAxisScale = 0.1f;
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr int kMouseButtonCount = 3;  // 0 left, 1 right, 2 middle

    InputService();
    ~InputService() override;

    void Input(Runtime& runtime) override;
    void SceneLoaded(Runtime& runtime, Scene& scene) override;

    // ---- state of the current frame
    bool KeyHeld(Key key) const;
    bool KeyWentDown(Key key) const;
    bool KeyWentUp(Key key) const;
    bool MouseButtonHeld(int button) const;
    bool MouseButtonWentDown(int button) const;
    bool MouseButtonWentUp(int button) const;
    // Window pixels, origin at the top left.
    Vec2 mousePosition() const { return mousePosition_; }
    // Pointer movement this frame in pixels (y grows downward, as on screen).
    Vec2 mouseDelta() const { return mouseDelta_; }
    // Where the pointer was when the left button last went down.
    Vec2 mousePressPosition() const { return mousePressPosition_; }
    float wheelDelta() const { return wheel_; }
    bool GamepadButtonHeld(GamepadButton b) const;
    bool GamepadButtonWentDown(GamepadButton b) const;
    bool GamepadButtonWentUp(GamepadButton b) const;
    // The strongest reading over all connected pads, dead zone applied.
    float GamepadAxisValue(GamepadAxis axis) const;
    // Real pads only; injected gamepad input works without one.
    int GamepadCount() const;
    // "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Horizontal", "Vertical"; other names log once and read 0.
    float Axis(std::string_view name) const;
    // The window was closed (or the platform asked the game to end).
    bool quitRequested() const { return quitRequested_; }

    // ---- injection: seen at the next input step, exactly like device events
    void InjectKey(Key key, bool down);
    // Relative pointer movement in pixels, y growing downward; moves the pointer position too.
    void InjectMouseMove(int dx, int dy);
    void InjectMousePosition(int x, int y);
    void InjectMouseButton(int button, bool down);
    void InjectMouseWheel(float dy);
    void InjectGamepadButton(GamepadButton button, bool down);
    void InjectGamepadAxis(GamepadAxis axis, float value);
    void InjectEvent(const SDL_Event& event);
    void RequestQuit() { quitRequested_ = true; }

    // ---- key layers (see KeyLayer)
    using LayerId = uint32_t;
    LayerId PushLayer(KeyLayer layer);
    void RemoveLayer(LayerId id);
    size_t LayerCount() const { return layers_.size(); }
    // A modal layer is up: game code sees no key.
    bool KeysTaken() const;
    // The program's own keys (the F3 figures) answer whatever layer is up.
    bool ProgramKeyWentDown(Key key) const {
        const auto i = static_cast<size_t>(key);
        return i < kKeyCount && keys_.down[i];
    }

    // ---- listeners get every event (device and injected) after the state has taken it in
    using EventListener = std::function<void(const SDL_Event&)>;
    using ListenerId = uint32_t;
    ListenerId AddEventListener(EventListener listener);
    void RemoveEventListener(ListenerId id);

  private:
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* controller = nullptr;  // null for the injected pad
        std::bitset<kGamepadButtonCount> buttons;
        std::array<float, kGamepadAxisCount> axes{};
    };

    void Process(const SDL_Event& event);
    void Handle(const SDL_Event& event);
    void SetKeyboardKey(Key key, bool on);
    void SetMouseButton(int button, bool on);
    void SetPadButton(Pad& pad, GamepadButton button, bool on);
    void RefreshPadEscape();
    bool AnyPadHolds(GamepadButton button) const;
    Pad* FindPad(SDL_JoystickID id);
    Pad& PadForEvent(SDL_JoystickID id);
    void OpenPad(int deviceIndex);
    void ClosePad(SDL_JoystickID id);
    void PollDevice();
    void DispatchBack(Runtime& runtime);
    bool Taken(Key key) const { return KeysTaken() || (key == Key::Escape && backUsed_); }

    ButtonStates<kKeyCount> keys_;
    std::bitset<kKeyCount> keyboard_;  // held on the keyboard itself
    bool padEscape_ = false;           // a pad's Back or B button stands for the back key
    ButtonStates<kMouseButtonCount> mouse_;
    ButtonStates<kGamepadButtonCount> padButtons_;
    std::vector<Pad> pads_;
    Vec2 mousePosition_;
    Vec2 mouseDelta_;
    Vec2 mousePressPosition_;
    float wheel_ = 0.0f;
    // Where the pointer will be once the queued injections are taken in, so relative moves add up.
    int injectedX_ = 0;
    int injectedY_ = 0;
    bool quitRequested_ = false;

    struct Layer {
        LayerId id;
        uint64_t order;  // pushed later, higher
        KeyLayer layer;
    };
    std::vector<Layer> layers_;
    LayerId nextLayerId_ = 1;
    uint64_t nextLayerOrder_ = 1;
    bool backUsed_ = false;  // this frame's back key press went to a layer

    std::vector<SDL_Event> injected_;
    struct Listener {
        ListenerId id;
        EventListener fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextListenerId_ = 1;

    bool controllerSubsystemOpened_ = false;
    bool controllerSubsystemFailed_ = false;
};

}  // namespace hh
