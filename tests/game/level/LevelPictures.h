#pragma once
// Pictures of real scenes with a display (Xvfb): the level-scene fixture (with its route-driving helpers)
// drawing into a hidden window only when a picture is taken, so that the frames in between run as fast as
// headless ones. Each picture, at any size, is written to <build>/<folder> (or the folder an environment
// variable names) for a look.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/game/level/RouteDriveFixture.h"
#include "tests/support/PictureChecks.h"

namespace hh::test {

class ShotRenderer : public Renderer {
  public:
    using Renderer::Renderer;
    void Draw(Runtime&) override {}
};

class LevelPictures : public RouteDrive {
  protected:
    LevelPictures(std::string folder, const char* folderVariable)
        : folder_(std::move(folder)), folderVariable_(folderVariable) {}

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: pictures need a display (Xvfb)";
        out = std::getenv(folderVariable_) ? std::getenv(folderVariable_)
                                           : std::string(HH_BINARY_DIR) + "/" + folder_;
        WindowSettings ws;
        ws.hidden = true;
        ws.vsync = false;
        window = Window::Create(ws);
        ASSERT_TRUE(window) << "a display is set but no GL 3.3 window opens";
        renderer = rt->AddService(std::make_unique<ShotRenderer>(*window));
        std::filesystem::create_directories(out);
    }
    // The renderer goes with the runtime, while the window and its GL context still exist.
    void TearDown() override { rt.reset(); }
    Image Shot(const std::string& name, int width = 1280, int height = 720) {
        Image img = renderer->RenderToImage(*rt, width, height, /*withOverlays=*/true);
        EXPECT_TRUE(img.WritePng(out + "/" + name + ".png")) << name;
        EXPECT_TRUE(test::IsAPicture(img, width, height)) << name;
        return img;
    }

    std::string out;
    std::unique_ptr<Window> window;
    Renderer* renderer = nullptr;

  private:
    std::string folder_;
    const char* folderVariable_;
};

}  // namespace hh::test
