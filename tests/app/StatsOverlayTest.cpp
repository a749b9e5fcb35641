// The F3 figures: off at start, shown and hidden by F3 over scene loads, and written from the frames' costs.
#include "app/StatsOverlay.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputService.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

TEST(StatsOverlay, F3ShowsTheFiguresOverEveryScene) {
    test::HeadlessRuntime h;
    auto* input = h.rt().AddService(std::make_unique<InputService>());
    auto* stats = h.rt().AddService(std::make_unique<StatsOverlay>());
    h.AddScene("Yard", [](Runtime&, Scene&) {});
    h.AddScene("Quay", [](Runtime&, Scene&) {});
    h.Load("Yard");
    // F3 is down for one whole frame and up for the next, so a tap is a single press and costs two
    // frames.
    auto tapF3 = [&] {
        input->InjectKey(Key::F3, true);
        h.Frame();
        input->InjectKey(Key::F3, false);
        h.Frame();
    };
    h.Frames(40);
    EXPECT_FALSE(stats->shown());
    EXPECT_EQ(h.rt().FindPath("Stats/Panel"), nullptr) << "nothing is made until it is asked for";

    tapF3();
    ASSERT_TRUE(stats->shown());
    GameObject* figures = h.rt().FindPath("Stats/Panel/Figures");
    ASSERT_NE(figures, nullptr);
    EXPECT_TRUE(figures->activeInHierarchy());
    // The text is read right after the tap, so the panel must be filled in as it is shown and not
    // some frames later.
    const std::string text = figures->GetComponent<Text>()->text;
    EXPECT_NE(text.find("60 fps"), std::string::npos) << text;  // headless frames are 1/60 s
    EXPECT_NE(text.find("physics "), std::string::npos) << text;
    EXPECT_NE(text.find("draw calls -"), std::string::npos) << "no renderer: " << text;

    h.Load("Quay");
    h.Frames(2);
    // Looked up again by path, so the check does not depend on the earlier figures pointer
    // outliving the load.
    EXPECT_TRUE(h.rt().FindPath("Stats/Panel/Figures")->activeInHierarchy()) << "kept through the load";
    tapF3();
    EXPECT_FALSE(stats->shown());
    // Hiding deactivates the panel but leaves it in place, so its path still resolves.
    EXPECT_FALSE(h.rt().FindPath("Stats/Panel")->activeInHierarchy());
}

}  // namespace
}  // namespace hh
