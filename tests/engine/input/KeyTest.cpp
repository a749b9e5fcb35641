/*
 * Checks the mapping between keys, their script names and SDL key codes. Names are matched without
 * regard to case but otherwise exactly, and a failed lookup gives an empty optional for names and
 * Key::None for SDL codes. Going from a key to its name or code and back must return the same key,
 * although several SDL codes may lead to one key.
 */
#include "engine/input/Key.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace hh {
namespace {

TEST(KeyFromName, AcceptsScriptNamesInAnyCase) {
    struct Case {
        const char* name;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"Escape", Key::Escape},
        {"escape", Key::Escape},
        {"ESCAPE", Key::Escape},
        {"Return", Key::Return},
        {"Space", Key::Space},
        {"Up", Key::Up},
        {"down", Key::Down},
        {"Left", Key::Left},
        {"RIGHT", Key::Right},
        {"Tab", Key::Tab},
        {"backspace", Key::Backspace},
        {"LeftShift", Key::LeftShift},
        {"leftshift", Key::LeftShift},
        {"F1", Key::F1},
        {"f12", Key::F12},
        {"A", Key::A},
        {"z", Key::Z},
        {"0", Key::Digit0},
        {"9", Key::Digit9},
        // Not key names: near misses, other spellings, padding, empty.
        {"", std::nullopt},
        {"F13", std::nullopt},
        {"F0", std::nullopt},
        {"Esc", std::nullopt},
        {"Enter", std::nullopt},
        {" A", std::nullopt},
        {"AA", std::nullopt},
        {"10", std::nullopt},
        {"Left Shift", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << '"' << c.name << '"';
}

TEST(KeyFromName, EveryKeyRoundTripsThroughItsNameAndSdlCode) {
    // Starts at 1 to leave out Key::None, whose name is empty and so cannot be looked up. Keys
    // added to the enum are covered without a change here, and fail if they lack a name or an SDL
    // code.
    for (size_t i = 1; i < kKeyCount; ++i) {
        const auto key = static_cast<Key>(i);
        ASSERT_FALSE(KeyName(key).empty()) << i;
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
        EXPECT_EQ(KeyFromSdlKeycode(SdlKeycodeOf(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyName(Key::None), "");
    EXPECT_EQ(KeyName(Key::Count), "");
}

TEST(KeyFromSdl, PhoneBackAndKeypadEnterMapToTheGameKeys) {
    // These codes are extra ways in: SdlKeycodeOf gives one code per key, so the round trip above
    // cannot reach both a key's main code and its alias.
    EXPECT_EQ(KeyFromSdlKeycode(SDLK_AC_BACK), Key::Escape);
    EXPECT_EQ(KeyFromSdlKeycode(SDLK_KP_ENTER), Key::Return);
    // A real key that the game has no entry for gives None, just like an unknown code.
    EXPECT_EQ(KeyFromSdlKeycode(SDLK_F13), Key::None);
    EXPECT_EQ(KeyFromSdlKeycode(SDLK_UNKNOWN), Key::None);
}

}  // namespace
}  // namespace hh
