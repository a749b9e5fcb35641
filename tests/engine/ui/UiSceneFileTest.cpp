// UI components read from a scene file: their fields, enum names and bindings.
#include <nlohmann/json.hpp>

#include "engine/data/ContentSceneSource.h"
#include "engine/ui/UiAutomation.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace hh::test {
namespace {

// Loads a panel from the content fixtures and checks that the components hold what the file says
// and that their bound calls reach the scene's own Recorder. The registry and the runtime belong
// to the base class, so both exist before the content source is built on the one and installed in
// the other.
class UiSceneFileTest : public UiTest {
  protected:
    UiSceneFileTest() : content(HH_SOURCE_DIR "/tests/engine/ui/fixtures/content", registry) {
        content.Install(runtime);
    }
    ContentSceneSource content;
};

TEST_F(UiSceneFileTest, APanelLoadsWithItsWidgetsAndTheirBindingsWork) {
    // Captures before the load, so that a warning about any field or binding in the file fails the
    // test.
    LogCapture log;
    ASSERT_TRUE(runtime.LoadSceneNow("UiPanel"));
    EXPECT_EQ(log.Warnings(), 0u) << (log.Lines().empty() ? "" : log.Lines().front());
    Recorder* menu = runtime.FindPath("Menu")->GetComponent<Recorder>();

    GameObject* play = runtime.FindPath("Canvas/Panel/PlayButton");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetComponent<Button>()->onClick.size(), 2u);
    EXPECT_EQ(TextOf(*play), "PLAY");
    EXPECT_EQ(runtime.FindPath("Canvas/Panel")->GetComponent<UiImage>()->sprite, UiSprite::RoundedRect);
    EXPECT_EQ(runtime.FindPath("Canvas/Panel/PlayButton/Label")->GetComponent<Text>()->alignment,
              TextAnchor::MiddleCenter);
    EXPECT_EQ(runtime.FindPath("Canvas/Gas")->GetComponent<OnScreenDriveButton>()->control,
              TouchControl::Accelerate);
    EXPECT_EQ(runtime.FindPath("Canvas/TouchPad")->GetComponent<EventTrigger>()->triggers.size(), 2u);
    ScrollRect* list = runtime.FindPath("Canvas/Panel/Cars")->GetComponent<ScrollRect>();
    // The reference in the file must resolve to the very component in the scene, not to an equal
    // one.
    EXPECT_EQ(list->content.get(),
              runtime.FindPath("Canvas/Panel/Cars/Content")->GetComponent<RectTransform>());

    ASSERT_TRUE(ClickObject(*play));
    Frame();
    // The click's calls are read after a frame, in the order they are bound; the stamp 1 is the
    // first frame this test runs.
    EXPECT_EQ(menu->events, (std::vector<std::string>{"hit@1", "say:Garage"}));

    Slider* bar = runtime.FindPath("Canvas/Panel/LoadingBar")->GetComponent<Slider>();
    EXPECT_EQ(bar->value(), 30.0f);
    bar->SetValue(64.4f);
    // The slider rounds 64.4 to a whole number before passing it on. Its call, like the toggle's
    // below, arrives without a frame in between.
    EXPECT_EQ(menu->lastFloat, 64.0f);

    Toggle* sound = runtime.FindPath("Canvas/Panel/Sound")->GetComponent<Toggle>();
    EXPECT_FALSE(runtime.FindPath("Canvas/Panel/Sound/On")->GetComponent<UiImage>()->shownByToggle());
    sound->SetIsOn(true);
    EXPECT_TRUE(menu->lastFlag);

    // The play button is where its rectangle says: 40 units below the panel's centre.
    EXPECT_NEAR(RectOf(play).center().y, 400.0f, 0.01f);
    EXPECT_EQ(ui->HitTest(runtime, {640, 400}), play);
}

TEST_F(UiSceneFileTest, ABadEnumNameIsRefusedWithOneLineNamingTheChoices) {
    ASSERT_TRUE(runtime.LoadSceneNow("UiPanel"));
    UiImage* image = runtime.FindPath("Canvas/Panel")->GetComponent<UiImage>();
    // Starts after the load, so the count of one line covers the refused value alone.
    LogCapture log;
    EXPECT_FALSE(registry.SetFieldValue(*image, "sprite", "Hexagon"));
    // A refused name leaves the field as the scene file set it.
    EXPECT_EQ(image->sprite, UiSprite::RoundedRect);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("\"RoundedRect\""));
}

}  // namespace
}  // namespace hh::test
