// The back key handler: a layer while it is enabled on an active object, its bindings on the press, and a
// dialog that closes itself on the press without handing it to what is under it.
#include "engine/ui/BackKeyHandler.h"

#include "tests/engine/ui/UiTestSupport.h"

namespace hh::test {
namespace {

class BackKeyHandlerTest : public UiTest {
  protected:
    void TapBack() {
        input->InjectKey(Key::Escape, true);
        Frame();
        input->InjectKey(Key::Escape, false);
        Frame();
    }
};

TEST_F(BackKeyHandlerTest, ThePressRunsTheTopHandlersBindingsAndAHidingDialogClosesItself) {
    GameObject* screen = runtime.CreateObject("Screen");
    auto* screenBack = screen->AddComponent<BackKeyHandler>();
    screenBack->onBack = {Bind("Say", std::string("screen back"))};
    GameObject* dialog = runtime.CreateObject("Dialog", screen);
    auto* dialogBack = dialog->AddComponent<BackKeyHandler>();
    dialogBack->Configure(0, /*isModal=*/true, /*hides=*/true);
    dialogBack->onBack = {Bind("Say", std::string("dialog closed"))};
    Frame();
    EXPECT_EQ(input->LayerCount(), 2u);
    EXPECT_TRUE(input->KeysTaken());

    TapBack();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"say:dialog closed"}));
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(input->LayerCount(), 1u) << "a hidden dialog is no layer";
    EXPECT_FALSE(input->KeysTaken());

    TapBack();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"say:dialog closed", "say:screen back"}));
    screen->SetActive(false);
    EXPECT_EQ(input->LayerCount(), 0u);
}

}  // namespace
}  // namespace hh::test
