// The long toast: its text while it shows, its time on screen in unscaled time, and a newer toast replacing
// it.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/UiAutomation.h"
#include "sdk/toast/Toast.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

class ToastTest : public ::testing::Test {
  protected:
    // Every test starts from a fresh runtime with an empty scene active and one frame already run.
    void SetUp() override {
        h.AddScene("Menu", [](Runtime&, Scene&) {});
        h.Load("Menu");
        h.Frames(1);
    }
    // Looked up anew on each call. The lookup has to find inactive objects too, because the first
    // test reads the box after it is hidden.
    GameObject* box() { return h.rt().FindPath("ToastCanvas/Toast"); }
    hh::test::HeadlessRuntime h;
};

TEST_F(ToastTest, ALongToastShowsItsTextForThreeAndAHalfSecondsEvenWhilePaused) {
    EXPECT_EQ(Toast::CurrentText(), "");
    // At scale 0 scaled time stands still, so the toast can only expire below if it counts
    // unscaled time.
    h.rt().SetTimeScale(0.0f);
    Toast::ShowLong("Sorry! no Video is available Right Now Try again Later");
    EXPECT_EQ(Toast::CurrentText(), "Sorry! no Video is available Right Now Try again Later");
    ASSERT_NE(box(), nullptr);
    EXPECT_TRUE(box()->activeInHierarchy());
    EXPECT_EQ(TextOf(*box()), "Sorry! no Video is available Right Now Try again Later");

    // Taking 3.5 s from the test's name, this runs 204 frames of 1/60 s, and the 0.1 s below adds
    // the last 6.
    h.Seconds(Toast::kLongSeconds - 0.1);
    EXPECT_NE(Toast::CurrentText(), "");
    EXPECT_TRUE(box()->activeInHierarchy());
    h.Seconds(0.1);
    EXPECT_EQ(Toast::CurrentText(), "");
    // The text ends with the clock, but the box is given one more frame to be hidden.
    h.Frames(1);
    EXPECT_FALSE(box()->activeInHierarchy());
}

TEST_F(ToastTest, ANewToastReplacesTheShownOneAndStartsItsOwnTime) {
    Toast::ShowLong("first");
    h.Seconds(3.0);
    Toast::ShowLong("second");
    EXPECT_EQ(Toast::CurrentText(), "second");
    // Now 6 s after "first", well past its end, but only 3 s into "second".
    h.Seconds(3.0);
    EXPECT_EQ(Toast::CurrentText(), "second");
    EXPECT_EQ(TextOf(*box()), "second");
    h.Seconds(0.5);
    EXPECT_EQ(Toast::CurrentText(), "");
    Toast::ShowLong("third");  // an expired toast's object comes back
    EXPECT_TRUE(box()->activeInHierarchy());
    EXPECT_EQ(Toast::CurrentText(), "third");
}

TEST_F(ToastTest, AToastLastsThroughSceneLoadsButNotIntoAnotherRuntime) {
    h.AddScene("Other", [](Runtime&, Scene&) {});
    Toast::ShowLong("kept");
    h.rt().LoadScene("Other");
    h.Frames(2);
    EXPECT_EQ(Toast::CurrentText(), "kept");
    {
        // The end time of "kept" lies ahead of a clock at 0, so comparing times alone would still
        // show it here.
        hh::test::HeadlessRuntime next;  // its clock starts at 0 again
        EXPECT_EQ(Toast::CurrentText(), "");
    }
}

}  // namespace
}  // namespace hh
