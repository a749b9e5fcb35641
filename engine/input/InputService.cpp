/*
 * Turns SDL events, polled from the device or injected by code, into held states, one-frame edges,
 * pointer sums and pad axes. Each input step clears the previous frame's edges and sums, runs
 * every event through Handle and then the listeners, and last offers an Escape press to the top
 * key layer. Keyboard and pads are stored apart and merged on change, because several sources can
 * hold the same button or stand for Escape. The queries read the merged state and hide keys and
 * pad input while a modal layer is up. The Inject methods only build and queue events, so injected
 * input takes the same path as real input.
 */
#include "engine/input/InputService.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/TouchControls.h"

namespace hh {

namespace {

// Joystick ids from SDL are never negative, so injected gamepad input gets a pad of its own.
constexpr SDL_JoystickID kInjectedPadId = -100;

// SDL numbers the middle button before the right one, while the index here puts right at 1 and
// middle at 2, so a plain subtraction would swap them. Other buttons give -1, which Handle drops.
int MouseIndexOfSdl(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// The index is not checked here; InjectMouseButton rejects anything outside 0..2 before calling.
Uint8 SdlOfMouseIndex(int index) {
    static constexpr Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    return kButtons[index];
}

// Buttons without a counterpart in GamepadButton give -1, and Handle ignores them.
int PadButtonOfSdl(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return static_cast<int>(GamepadButton::A);
        case SDL_CONTROLLER_BUTTON_B:
            return static_cast<int>(GamepadButton::B);
        case SDL_CONTROLLER_BUTTON_X:
            return static_cast<int>(GamepadButton::X);
        case SDL_CONTROLLER_BUTTON_Y:
            return static_cast<int>(GamepadButton::Y);
        case SDL_CONTROLLER_BUTTON_BACK:
            return static_cast<int>(GamepadButton::Back);
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return static_cast<int>(GamepadButton::Guide);
        case SDL_CONTROLLER_BUTTON_START:
            return static_cast<int>(GamepadButton::Start);
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return static_cast<int>(GamepadButton::LeftStick);
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return static_cast<int>(GamepadButton::RightStick);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return static_cast<int>(GamepadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return static_cast<int>(GamepadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return static_cast<int>(GamepadButton::DPadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return static_cast<int>(GamepadButton::DPadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return static_cast<int>(GamepadButton::DPadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return static_cast<int>(GamepadButton::DPadRight);
        default:
            return -1;
    }
}

// The inverse of PadButtonOfSdl. The table is indexed by the enum value, so its order must follow
// GamepadButton exactly, and Count must never be passed because it lies one past the end.
Uint8 SdlOfPadButton(GamepadButton b) {
    static constexpr Uint8 kButtons[kGamepadButtonCount] = {SDL_CONTROLLER_BUTTON_A,
                                                            SDL_CONTROLLER_BUTTON_B,
                                                            SDL_CONTROLLER_BUTTON_X,
                                                            SDL_CONTROLLER_BUTTON_Y,
                                                            SDL_CONTROLLER_BUTTON_BACK,
                                                            SDL_CONTROLLER_BUTTON_GUIDE,
                                                            SDL_CONTROLLER_BUTTON_START,
                                                            SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                            SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                                            SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                            SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                            SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                            SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                            SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    return kButtons[static_cast<size_t>(b)];
}

int PadAxisOfSdl(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return static_cast<int>(GamepadAxis::LeftX);
        case SDL_CONTROLLER_AXIS_LEFTY:
            return static_cast<int>(GamepadAxis::LeftY);
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return static_cast<int>(GamepadAxis::RightX);
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return static_cast<int>(GamepadAxis::RightY);
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return static_cast<int>(GamepadAxis::LeftTrigger);
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return static_cast<int>(GamepadAxis::RightTrigger);
        default:
            return -1;
    }
}

// Indexed by enum value like the button table: the order must match GamepadAxis, and the caller
// must keep Count out.
Uint8 SdlOfPadAxis(GamepadAxis a) {
    static constexpr Uint8 kAxes[kGamepadAxisCount] = {
        SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
        SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
    return kAxes[static_cast<size_t>(a)];
}

bool IsStickY(size_t axis) {
    return axis == static_cast<size_t>(GamepadAxis::LeftY) ||
           axis == static_cast<size_t>(GamepadAxis::RightY);
}

// SDL sticks grow downward on Y; ours grow upward like the "Vertical" axis.
float AxisFromSdl(size_t axis, Sint16 raw) {
    // Sint16 reaches -32768 but only 32767, so each side has its own divisor and both ends land on
    // exactly -1 and 1. A stick pushed fully up reads raw -32768 on Y, becomes -1 and is flipped
    // to 1.
    float v = raw >= 0 ? raw / 32767.0f : raw / 32768.0f;
    return IsStickY(axis) ? -v : v;
}

// The inverse of AxisFromSdl. NaN and infinity become 0, since clamping would let NaN through to
// the integer conversion. For example 0.5 on LeftX gives 16383.5, rounded to 16384; 1 on LeftY is
// flipped to -1 and gives -32768.
Sint16 AxisToSdl(size_t axis, float value) {
    float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    if (IsStickY(axis)) v = -v;
    return static_cast<Sint16>(std::lround(v >= 0 ? v * 32767.0f : v * 32768.0f));
}

// Stretches the range beyond the dead zone back to 0..1, so a reading grows from 0 at the edge
// instead of jumping. With a zone of 0.15, an input of 0.15 gives 0, 0.575 gives 0.425 / 0.85 =
// 0.5, and 1 gives 1.
float ApplyDeadZone(float v) {
    const float a = std::fabs(v);
    if (a <= InputService::kStickDeadZone) return 0.0f;
    const float scaled =
        std::min(1.0f, (a - InputService::kStickDeadZone) / (1.0f - InputService::kStickDeadZone));
    return v < 0 ? -scaled : scaled;
}

// Opposite directions held together cancel to 0.
float Digital(bool negative, bool positive) {
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

}  // namespace

InputService::InputService() {
    // On-screen buttons held in an earlier run of the frame loop must not steer this one.
    TouchControls::ReleaseAll();
}

InputService::~InputService() {
    // After SDL_Quit the controllers are already closed; closing them again would touch freed memory.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (auto& pad : pads_)
            if (pad.controller) SDL_GameControllerClose(pad.controller);
        // Pads are closed first, while their subsystem is still up. The subsystem is ended only if
        // this service started it, so one opened elsewhere keeps running.
        if (controllerSubsystemOpened_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// ============================================================================================ the frame

void InputService::Input(Runtime& runtime) {
    // Edges and per-frame sums must be cleared before any event is taken in; clearing later would
    // wipe out this frame's input. Held bits stay, since a key remains down until its release
    // arrives.
    keys_.ClearEdges();
    mouse_.ClearEdges();
    padButtons_.ClearEdges();
    mouseDelta_ = Vec2();
    wheel_ = 0.0f;

    if (SDL_WasInit(SDL_INIT_VIDEO)) PollDevice();

    // Listeners may inject while they run; those events wait for the next frame.
    std::vector<SDL_Event> queued;
    // Swapping empties injected_ before the loop, so a listener that injects appends to a
    // different vector and cannot invalidate the iteration.
    queued.swap(injected_);
    for (const auto& e : queued) Process(e);
    // With nothing pending, injected moves start again from the real pointer. If a listener has
    // just queued a move to x = 110, that 110 must stay the base for the next relative move, so
    // the resync is skipped.
    if (injected_.empty()) {
        injectedX_ = static_cast<int>(mousePosition_.x);
        injectedY_ = static_cast<int>(mousePosition_.y);
    }
    // Runs after all events, so it sees an Escape press from any source and any layer a listener
    // has just pushed or removed.
    DispatchBack(runtime);
}

// ============================================================================================ key layers

void InputService::DispatchBack(Runtime& runtime) {
    backUsed_ = false;
    // Reads the raw edge, because KeyWentDown would report false under a modal layer. With no
    // layers the press stays unused and game code sees it as an ordinary Escape.
    if (!keys_.down[static_cast<size_t>(Key::Escape)] || layers_.empty()) return;
    const Layer* top = &layers_.front();
    for (const Layer& l : layers_) {
        // Tuples compare from left to right and false sorts below true. At equal priority 5, a
        // modal layer with order 3 therefore beats a non-modal one with order 9. Orders are unique
        // within the service, so there are no ties.
        const auto rank = [](const Layer& x) { return std::tuple(x.layer.priority, x.layer.modal, x.order); };
        if (rank(l) > rank(*top)) top = &l;
    }
    // Set even if the layer has no onBack: such a layer still swallows the press, and Taken hides
    // Escape from game code for the rest of the frame.
    backUsed_ = true;
    if (top->layer.onBack) runtime.QueueOperation(top->layer.onBack);
}

InputService::LayerId InputService::PushLayer(KeyLayer layer) {
    const LayerId id = nextLayerId_++;
    layers_.push_back(Layer{id, nextLayerOrder_++, std::move(layer)});
    return id;
}

void InputService::RemoveLayer(LayerId id) {
    // An id that is no longer in the list removes nothing, so removing a layer twice does no harm.
    std::erase_if(layers_, [id](const Layer& l) { return l.id == id; });
}

bool InputService::KeysTaken() const {
    // One modal layer anywhere in the list is enough, even when a non-modal layer of higher
    // priority sits above it.
    return std::any_of(layers_.begin(), layers_.end(), [](const Layer& l) { return l.layer.modal; });
}

void InputService::SceneLoaded(Runtime&, Scene&) {
    // The buttons that held them are gone with the old scene and will never report their release.
    TouchControls::ReleaseAll();
}

void InputService::PollDevice() {
    // The failed flag limits this to one attempt per service; otherwise a machine without gamepad
    // support would retry and warn every frame. If the subsystem is already running it is used as
    // it is, and the destructor leaves it open.
    if (!controllerSubsystemOpened_ && !controllerSubsystemFailed_ && !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        // Pads already plugged in are announced as added devices by the first poll.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            controllerSubsystemOpened_ = true;
        } else {
            controllerSubsystemFailed_ = true;
            Log::Warning(std::string("Gamepads unavailable: ") + SDL_GetError());
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) Process(e);
}

void InputService::Process(const SDL_Event& event) {
    // State comes first, so a listener that queries the service already sees the effect of the
    // event it is handed.
    Handle(event);
    // Index loop: a listener may add or remove listeners while it runs.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        // Copied out because the call below may add listeners and reallocate the vector, which
        // would leave a reference to the entry dangling.
        const ListenerId id = listeners_[i].id;
        EventListener fn = listeners_[i].fn;  // a copy survives its own removal
        // A listener that throws a standard exception is logged and the remaining ones still get
        // the event.
        try {
            fn(event);
        } catch (const std::exception& ex) {
            const std::string line = "Input event listener " + std::to_string(id) + " failed: " + ex.what();
            // The line serves as its own key, so a listener failing the same way every frame does
            // not flood the log, while a different message is still reported.
            Log::ErrorOnce(line, line);
        }
    }
}

void InputService::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Nothing in this class resets the flag; once set, a quit request stays.
            quitRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key k = KeyFromSdlKeycode(e.key.keysym.sym);
            // SDL repeats key-down events while a key is held. They cause no new down edge,
            // because the key already counts as held when Change compares before and after.
            if (k != Key::None) SetKeyboardKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            // The position is replaced, but the movement adds up over the frame: two events moving
            // 3 and 4 pixels leave a delta of 7.
            mousePosition_ = Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            mouseDelta_.x += static_cast<float>(e.motion.xrel);
            mouseDelta_.y += static_cast<float>(e.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Must come before SetMouseButton, which records mousePosition_ as the place where a
            // left press began.
            mousePosition_ = Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            const int b = MouseIndexOfSdl(e.button.button);
            if (b >= 0) SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            wheel_ += e.wheel.preciseY;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL passes a device index; for a removed one it passes the
            // instance id. OpenPad and ClosePad therefore take different kinds of number.
            OpenPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int b = PadButtonOfSdl(e.cbutton.button);
            Pad* pad = FindPad(e.cbutton.which);
            // Only the injected pad is created on demand. Events from any other pad that OpenPad
            // has not registered are dropped.
            if (!pad && e.cbutton.which == kInjectedPadId) pad = &PadForEvent(kInjectedPadId);
            if (pad && b >= 0)
                SetPadButton(*pad, static_cast<GamepadButton>(b), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int a = PadAxisOfSdl(e.caxis.axis);
            Pad* pad = FindPad(e.caxis.which);
            if (!pad && e.caxis.which == kInjectedPadId) pad = &PadForEvent(kInjectedPadId);
            if (pad && a >= 0)
                pad->axes[static_cast<size_t>(a)] = AxisFromSdl(static_cast<size_t>(a), e.caxis.value);
            break;
        }
        default:
            break;
    }
}

// ============================================================================================ state changes

void InputService::SetKeyboardKey(Key key, bool on) {
    const auto i = static_cast<size_t>(key);
    // Taken from the merged state before keyboard_ changes, so the edge reflects what readers of
    // the key saw until now.
    const bool before = keys_.held[i];
    keyboard_[i] = on;
    // Escape has two sources. Letting go of it on the keyboard while a pad still holds B leaves it
    // held and gives no up edge.
    const bool after = keyboard_[i] || (key == Key::Escape && padEscape_);
    keys_.Change(i, before, after);
}

void InputService::SetMouseButton(int button, bool on) {
    const auto i = static_cast<size_t>(button);
    // Only the change from released to held records the position, so a repeated down event does
    // not move the start of a running drag.
    if (i == 0 && on && !mouse_.held[i]) mousePressPosition_ = mousePosition_;
    mouse_.Change(i, mouse_.held[i], on);
}

bool InputService::AnyPadHolds(GamepadButton button) const {
    const auto i = static_cast<size_t>(button);
    return std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.buttons[i]; });
}

// Edges follow all pads together. If one pad holds A and a second presses it, there is no second
// down edge, and the up edge comes only when the last pad lets go.
void InputService::SetPadButton(Pad& pad, GamepadButton button, bool on) {
    const auto i = static_cast<size_t>(button);
    const bool before = padButtons_.held[i];
    pad.buttons[i] = on;
    padButtons_.Change(i, before, AnyPadHolds(button));
    if (button == GamepadButton::Back || button == GamepadButton::B) RefreshPadEscape();
}

// Recomputes the pads' share of Escape and merges it with the keyboard's. Pressing B while Back is
// already held changes nothing, so a layer is not sent a second press.
void InputService::RefreshPadEscape() {
    const auto esc = static_cast<size_t>(Key::Escape);
    const bool before = keys_.held[esc];
    padEscape_ = AnyPadHolds(GamepadButton::Back) || AnyPadHolds(GamepadButton::B);
    keys_.Change(esc, before, keyboard_[esc] || padEscape_);
}

// The pointer leads into pads_ and is valid only until a pad is added or erased.
InputService::Pad* InputService::FindPad(SDL_JoystickID id) {
    for (auto& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

InputService::Pad& InputService::PadForEvent(SDL_JoystickID id) {
    if (Pad* p = FindPad(id)) return *p;
    pads_.push_back(Pad{});
    pads_.back().id = id;
    return pads_.back();
}

void InputService::OpenPad(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning("Gamepad " + std::to_string(deviceIndex) + " could not be opened: " + SDL_GetError());
        return;
    }
    // The device index can shift as pads come and go; the instance id is what later button, axis
    // and removal events carry.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (FindPad(id)) {  // announced twice: keep the first handle
        // SDL counts opens of the same controller, so this close only balances the extra open
        // above and the first handle stays usable.
        SDL_GameControllerClose(controller);
        return;
    }
    Pad& pad = PadForEvent(id);
    pad.controller = controller;
    const char* name = SDL_GameControllerName(controller);
    // SDL may return no name, and appending a null pointer to a string is undefined.
    Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
}

void InputService::ClosePad(SDL_JoystickID id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
    // Covers a pad that could not be opened and so was never registered.
    if (it == pads_.end()) return;
    // Buttons held on an unplugged pad are released, with their edges.
    std::bitset<kGamepadButtonCount> heldBefore = padButtons_.held;
    if (it->controller) SDL_GameControllerClose(it->controller);
    // Erased before the loop so that AnyPadHolds asks only the remaining pads. If two pads hold A
    // and one is unplugged, A stays held without an edge; if only the unplugged one held it, A
    // goes up.
    pads_.erase(it);
    for (size_t i = 0; i < kGamepadButtonCount; ++i)
        padButtons_.Change(i, heldBefore[i], AnyPadHolds(static_cast<GamepadButton>(i)));
    // The loop above bypasses SetPadButton, so the pads' share of Escape has to be refreshed here.
    RefreshPadEscape();
    Log::Info("Gamepad disconnected");
}

// ============================================================================================ queries

bool InputService::KeyHeld(Key key) const {
    const auto i = static_cast<size_t>(key);
    // The range check stands first because indexing the bitset out of range is undefined. A key
    // held while a modal layer opens reads released, and reads held again if it is still down when
    // the layer goes.
    return i < kKeyCount && keys_.held[i] && !Taken(key);
}
bool InputService::KeyWentDown(Key key) const {
    const auto i = static_cast<size_t>(key);
    return i < kKeyCount && keys_.down[i] && !Taken(key);
}
bool InputService::KeyWentUp(Key key) const {
    const auto i = static_cast<size_t>(key);
    // The edge lives for one frame, so a key let go under a modal layer never shows game code its
    // up edge.
    return i < kKeyCount && keys_.up[i] && !Taken(key);
}

bool InputService::MouseButtonHeld(int button) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    // Layers are not consulted, since the pointer keeps working under dialogs.
    return button >= 0 && button < kMouseButtonCount && mouse_.held[static_cast<size_t>(button)];
}
bool InputService::MouseButtonWentDown(int button) const {
    return button >= 0 && button < kMouseButtonCount && mouse_.down[static_cast<size_t>(button)];
}
bool InputService::MouseButtonWentUp(int button) const {
    return button >= 0 && button < kMouseButtonCount && mouse_.up[static_cast<size_t>(button)];
}

bool InputService::GamepadButtonHeld(GamepadButton b) const {
    const auto i = static_cast<size_t>(b);
    // Modal layers alone hide pad buttons; backUsed_ concerns only the Escape key.
    return i < kGamepadButtonCount && padButtons_.held[i] && !KeysTaken();
}
bool InputService::GamepadButtonWentDown(GamepadButton b) const {
    const auto i = static_cast<size_t>(b);
    return i < kGamepadButtonCount && padButtons_.down[i] && !KeysTaken();
}
bool InputService::GamepadButtonWentUp(GamepadButton b) const {
    const auto i = static_cast<size_t>(b);
    return i < kGamepadButtonCount && padButtons_.up[i] && !KeysTaken();
}

float InputService::GamepadAxisValue(GamepadAxis axis) const {
    const auto i = static_cast<size_t>(axis);
    if (i >= kGamepadAxisCount || KeysTaken()) return 0.0f;
    // Picks by magnitude but keeps the sign: readings of 0.5 and -0.8 choose -0.8, which the dead
    // zone turns into -(0.65 / 0.85), about -0.76. On a tie the earlier pad wins.
    float best = 0.0f;
    for (const auto& p : pads_)
        if (std::fabs(p.axes[i]) > std::fabs(best)) best = p.axes[i];
    return ApplyDeadZone(best);
}

int InputService::GamepadCount() const {
    // The injected pad has a null controller and is therefore not counted.
    return static_cast<int>(
        std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.controller; }));
}

float InputService::Axis(std::string_view name) const {
    // The three mouse axes return before any layer check, so they work under modal layers. Moving
    // 30 pixels right reads 3.
    if (name == "Mouse X") return mouseDelta_.x * kMouseAxisScale;
    // Screen y grows downward; the axis grows upward.
    if (name == "Mouse Y") return -mouseDelta_.y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return wheel_ * kMouseAxisScale;
    if (name == "Horizontal") {
        const float keys =
            Digital(KeyHeld(Key::Left) || KeyHeld(Key::A), KeyHeld(Key::Right) || KeyHeld(Key::D));
        // The clamp keeps a held key plus a pushed stick from exceeding 1. Opposed sources cancel:
        // D held with the stick fully left gives 0.
        return std::clamp(keys + GamepadAxisValue(GamepadAxis::LeftX), -1.0f, 1.0f);
    }
    if (name == "Vertical") {
        const float keys =
            Digital(KeyHeld(Key::Down) || KeyHeld(Key::S), KeyHeld(Key::Up) || KeyHeld(Key::W));
        return std::clamp(keys + GamepadAxisValue(GamepadAxis::LeftY), -1.0f, 1.0f);
    }
    const std::string line = "Input axis '" + std::string(name) + "' is not set up; it reads 0";
    Log::WarningOnce(line, line);
    return 0.0f;
}

// ============================================================================================ injection

void InputService::InjectEvent(const SDL_Event& event) {
    injected_.push_back(event);
    // Tracks the expected position while events wait. From x = 100, two injected moves of 10 carry
    // x = 110 and then 120, though mousePosition still reports 100.
    if (event.type == SDL_MOUSEMOTION) {
        injectedX_ = event.motion.x;
        injectedY_ = event.motion.y;
    }
}

void InputService::InjectKey(Key key, bool down) {
    if (key == Key::None || key == Key::Count) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Handle identifies the key by sym alone; the scancode is filled in for listeners that read
    // it.
    e.key.keysym.sym = SdlKeycodeOf(key);
    e.key.keysym.scancode = static_cast<SDL_Scancode>(SdlScancodeOf(key));
    InjectEvent(e);
}

void InputService::InjectMouseMove(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.x = injectedX_ + dx;
    e.motion.y = injectedY_ + dy;
    InjectEvent(e);
}

void InputService::InjectMousePosition(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // The relative part is derived from the expected position, so an absolute move also drives the
    // mouse axes: going from 100 to 130 gives 30 pixels.
    e.motion.xrel = x - injectedX_;
    e.motion.yrel = y - injectedY_;
    e.motion.x = x;
    e.motion.y = y;
    InjectEvent(e);
}

void InputService::InjectMouseButton(int button, bool down) {
    // Rejected here because SdlOfMouseIndex would read outside its table.
    if (button < 0 || button >= kMouseButtonCount) {
        Log::Warning("Injected mouse button " + std::to_string(button) +
                     " does not exist (0 left, 1 right, 2 middle)");
        return;
    }
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SdlOfMouseIndex(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // Handle takes the pointer position from button events too, so the click must carry the place
    // where earlier queued moves will have put the pointer.
    e.button.x = injectedX_;
    e.button.y = injectedY_;
    InjectEvent(e);
}

void InputService::InjectMouseWheel(float dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // A single NaN would spoil the whole frame's wheel sum, so non-finite input counts as no
    // movement.
    e.wheel.preciseY = std::isfinite(dy) ? dy : 0.0f;
    // The whole-number field truncates, so 0.5 becomes 0 there, while the service itself sums
    // preciseY and keeps the fraction.
    e.wheel.y = static_cast<Sint32>(e.wheel.preciseY);
    InjectEvent(e);
}

void InputService::InjectGamepadButton(GamepadButton button, bool down) {
    // Count would index one past the end of the table in SdlOfPadButton.
    if (button == GamepadButton::Count) return;
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = kInjectedPadId;
    e.cbutton.button = SdlOfPadButton(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    InjectEvent(e);
}

void InputService::InjectGamepadAxis(GamepadAxis axis, float value) {
    if (axis == GamepadAxis::Count) return;
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = kInjectedPadId;
    e.caxis.axis = SdlOfPadAxis(axis);
    // The value is stored in SDL's integer form with Y flipped, and AxisFromSdl flips it back on
    // arrival. The dead zone applies on reading, so an injected 0.1 reads 0.
    e.caxis.value = AxisToSdl(static_cast<size_t>(axis), value);
    InjectEvent(e);
}

// ============================================================================================ listeners

InputService::ListenerId InputService::AddEventListener(EventListener listener) {
    const ListenerId id = nextListenerId_++;
    // A listener added while an event is being handed out also receives that event, because
    // Process checks the list size again on each pass.
    listeners_.push_back(Listener{id, std::move(listener)});
    return id;
}

void InputService::RemoveEventListener(ListenerId id) {
    // A listener may remove itself while it runs, since Process calls a copy of the function.
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.id == id; }),
        listeners_.end());
}

}  // namespace hh
