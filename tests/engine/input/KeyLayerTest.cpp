// Key layers: what is up on top of the game (a full-screen ad, a modal dialog, a screen that answers the back
// key) takes the back key, and a modal one every key, while it is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"

namespace hh {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class KeyLayerTest : public ::testing::Test {
  protected:
    KeyLayerTest() { input = runtime.AddService(std::make_unique<InputService>()); }
    void Frame() { runtime.Frame(kStep); }
    void TapBack() {
        input->InjectKey(Key::Escape, true);
        Frame();
        input->InjectKey(Key::Escape, false);
    }
    InputService::LayerId Push(const std::string& name, int priority, bool modal) {
        KeyLayer layer;
        layer.priority = priority;
        layer.modal = modal;
        layer.onBack = [this, name] { backs.push_back(name); };
        return input->PushLayer(std::move(layer));
    }

    Runtime runtime;
    InputService* input;
    std::vector<std::string> backs;
};

TEST_F(KeyLayerTest, TheBackKeyGoesToTheTopLayerOnlyAndTheGameDoesNotSeeIt) {
    Push("screen", 0, false);
    Push("dialog", 0, true);
    const auto ad = Push("ad", 100, true);
    Push("later dialog", 0, true);  // opened after the ad, still under it
    TapBack();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    Frame();  // the layer's answer runs at the update step
    EXPECT_EQ(backs, (std::vector<std::string>{"ad"}));
    input->RemoveLayer(ad);
    TapBack();
    Frame();
    EXPECT_EQ(backs, (std::vector<std::string>{"ad", "later dialog"}));
}

TEST_F(KeyLayerTest, AModalLayerTakesEveryKeyANonModalOneOnlyTheBackKey) {
    const auto screen = Push("screen", 0, false);
    input->InjectKey(Key::Up, true);
    input->InjectGamepadAxis(GamepadAxis::RightTrigger, 1.0f);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Up));
    EXPECT_GT(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.9f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);

    const auto dialog = Push("dialog", 0, true);
    EXPECT_FALSE(Input::GetKey(Key::Up)) << "taken at once, not at the next frame";
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::Up));
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    input->InjectGamepadButton(GamepadButton::A, true);
    Frame();
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::A));
    EXPECT_TRUE(input->KeysTaken());

    input->RemoveLayer(dialog);
    EXPECT_TRUE(Input::GetKey(Key::Up)) << "still held, and seen again once the dialog is gone";
    input->RemoveLayer(screen);
    EXPECT_FALSE(input->KeysTaken());
}

TEST_F(KeyLayerTest, ALayerThatClosesOnBackLeavesTheKeyUsedForThatFrame) {
    // A dialog whose back hides it: in the same frame the screen under it must not take the press as well.
    InputService::LayerId dialog = 0;
    KeyLayer layer;
    layer.modal = true;
    layer.onBack = [&] { input->RemoveLayer(dialog); };
    dialog = input->PushLayer(std::move(layer));
    TapBack();
    EXPECT_EQ(input->LayerCount(), 0u);
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape)) << "the press was the dialog's";
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    TapBack();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape)) << "with nothing up, the game has the key";
}

TEST_F(KeyLayerTest, TheGamepadBackButtonIsTheBackKey) {
    Push("dialog", 0, true);
    input->InjectGamepadButton(GamepadButton::Back, true);
    Frame();
    input->InjectGamepadButton(GamepadButton::Back, false);
    Frame();
    EXPECT_EQ(backs, (std::vector<std::string>{"dialog"}));
}

}  // namespace
}  // namespace hh
