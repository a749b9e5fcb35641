/*
 * Maps the engine's keys to their script names and to SDL's two kinds of key number, all from one
 * constant table. A Key's numeric value is its row in that table, so lookups by key are a
 * bounds-checked index, while lookups by name or keycode scan the rows. The row order must match
 * the enum in Key.h exactly; a key added to one has to be added at the same place in the other.
 */
#include "engine/input/Key.h"

#include <SDL_keyboard.h>

#include <array>
#include <cctype>

namespace hh {

namespace {

// One row per key. In SDL a keycode names the symbol under the current keyboard layout and a
// scancode names the physical position, so the two can differ on a non-US layout and neither
// replaces the other.
struct KeyEntry {
    std::string_view name;
    SDL_Keycode keycode;
    SDL_Scancode scancode;
};

// Indexed by Key; entry 0 is Key::None.
constexpr std::array<KeyEntry, kKeyCount> kKeys = {{
    {"", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
    {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE},
    {"Up", SDLK_UP, SDL_SCANCODE_UP},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {"LeftShift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT},
    {"F1", SDLK_F1, SDL_SCANCODE_F1},
    {"F2", SDLK_F2, SDL_SCANCODE_F2},
    {"F3", SDLK_F3, SDL_SCANCODE_F3},
    {"F4", SDLK_F4, SDL_SCANCODE_F4},
    {"F5", SDLK_F5, SDL_SCANCODE_F5},
    {"F6", SDLK_F6, SDL_SCANCODE_F6},
    {"F7", SDLK_F7, SDL_SCANCODE_F7},
    {"F8", SDLK_F8, SDL_SCANCODE_F8},
    {"F9", SDLK_F9, SDL_SCANCODE_F9},
    {"F10", SDLK_F10, SDL_SCANCODE_F10},
    {"F11", SDLK_F11, SDL_SCANCODE_F11},
    {"F12", SDLK_F12, SDL_SCANCODE_F12},
    {"A", SDLK_a, SDL_SCANCODE_A},
    {"B", SDLK_b, SDL_SCANCODE_B},
    {"C", SDLK_c, SDL_SCANCODE_C},
    {"D", SDLK_d, SDL_SCANCODE_D},
    {"E", SDLK_e, SDL_SCANCODE_E},
    {"F", SDLK_f, SDL_SCANCODE_F},
    {"G", SDLK_g, SDL_SCANCODE_G},
    {"H", SDLK_h, SDL_SCANCODE_H},
    {"I", SDLK_i, SDL_SCANCODE_I},
    {"J", SDLK_j, SDL_SCANCODE_J},
    {"K", SDLK_k, SDL_SCANCODE_K},
    {"L", SDLK_l, SDL_SCANCODE_L},
    {"M", SDLK_m, SDL_SCANCODE_M},
    {"N", SDLK_n, SDL_SCANCODE_N},
    {"O", SDLK_o, SDL_SCANCODE_O},
    {"P", SDLK_p, SDL_SCANCODE_P},
    {"Q", SDLK_q, SDL_SCANCODE_Q},
    {"R", SDLK_r, SDL_SCANCODE_R},
    {"S", SDLK_s, SDL_SCANCODE_S},
    {"T", SDLK_t, SDL_SCANCODE_T},
    {"U", SDLK_u, SDL_SCANCODE_U},
    {"V", SDLK_v, SDL_SCANCODE_V},
    {"W", SDLK_w, SDL_SCANCODE_W},
    {"X", SDLK_x, SDL_SCANCODE_X},
    {"Y", SDLK_y, SDL_SCANCODE_Y},
    {"Z", SDLK_z, SDL_SCANCODE_Z},
    {"0", SDLK_0, SDL_SCANCODE_0},
    {"1", SDLK_1, SDL_SCANCODE_1},
    {"2", SDLK_2, SDL_SCANCODE_2},
    {"3", SDLK_3, SDL_SCANCODE_3},
    {"4", SDLK_4, SDL_SCANCODE_4},
    {"5", SDLK_5, SDL_SCANCODE_5},
    {"6", SDLK_6, SDL_SCANCODE_6},
    {"7", SDLK_7, SDL_SCANCODE_7},
    {"8", SDLK_8, SDL_SCANCODE_8},
    {"9", SDLK_9, SDL_SCANCODE_9},
}};

// The casts to unsigned char are needed because std::tolower is undefined for negative values
// other than EOF, which a plain char above 127 can give.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Starting at 1 means Key::None is never the result of a name. For example "f10" matches row
    // 20 and gives Key::F10.
    for (size_t i = 1; i < kKeys.size(); ++i)
        if (EqualsIgnoringCase(kKeys[i].name, name)) return static_cast<Key>(i);
    return std::nullopt;
}

// The view points at a string literal, so it stays valid for the life of the program.
std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeys.size() ? kKeys[i].name : std::string_view();
}

Key KeyFromSdlKeycode(int32_t keycode) {
    switch (keycode) {
        case SDLK_UNKNOWN:
            return Key::None;
        // Keypad Enter and the back key have no rows of their own, so the mapping is one-way:
        // SdlKeycodeOf(Key::Return) gives SDLK_RETURN, not the keypad code.
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_AC_BACK:
            return Key::Escape;  // the phone's back key
        default:
            break;
    }
    for (size_t i = 1; i < kKeys.size(); ++i)
        if (kKeys[i].keycode == keycode) return static_cast<Key>(i);
    return Key::None;
}

int32_t SdlKeycodeOf(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeys.size() ? kKeys[i].keycode : SDLK_UNKNOWN;
}

// For SDL calls that work on physical keys, such as reading the keyboard state array.
int32_t SdlScancodeOf(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeys.size() ? kKeys[i].scancode : SDL_SCANCODE_UNKNOWN;
}

}  // namespace hh
