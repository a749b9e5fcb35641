#pragma once
// Content for the crane and results tests: a content directory of its own under the build tree, holding
// copies of the real templates (and scenes) a test needs plus scenes the test writes, and a registry that
// knows the components those files use. Other scenes of the game's content stay out of the way. Also the
// window their picture tests draw into.
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/device/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiService.h"
#include "game/level/ResultsComponents.h"
#include "game/menus/CraneComponents.h"
#include "game/vehicle/CameraComponents.h"

namespace hh::test {

// The components of the crane rig, the menu yard, the results screen and the "Game Over" scene.
inline void RegisterResultsAndCrane(ComponentRegistry& r) {
    RegisterRenderComponents(r);
    RegisterAnimComponents(r);
    RegisterUiComponents(r);
    RegisterAudioComponents(r);
    RegisterCameraComponents(r);
    RegisterCraneComponents(r);
    RegisterResultsComponents(r);
}

struct ContentFiles {
    std::vector<std::string> templates;                        // names of content/templates/*.json to copy
    std::vector<std::string> scenes;                           // names of content/scenes/*.json to copy
    std::vector<std::pair<std::string, std::string>> written;  // scene name, file text
};

// Makes <build>/test-data/<name> afresh with build.json listing the copied scenes, then the written ones.
inline std::filesystem::path MakeContentDir(const std::string& name, const ContentFiles& files) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(HH_SOURCE_DIR) / "content";
    // One directory per test process: ctest runs the tests of a program side by side.
    const fs::path dir = fs::path(HH_BINARY_DIR) / "test-data" / (name + "." + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    for (const auto& t : files.templates)
        fs::copy_file(src / "templates" / (t + ".json"), dir / "templates" / (t + ".json"));
    std::string order;
    for (const auto& s : files.scenes) {
        fs::copy_file(src / "scenes" / (s + ".json"), dir / "scenes" / (s + ".json"));
        order += (order.empty() ? "\"" : ", \"") + s + "\"";
    }
    for (const auto& [scene, text] : files.written) {
        std::ofstream(dir / "scenes" / (scene + ".json")) << text;
        order += (order.empty() ? "\"" : ", \"") + scene + "\"";
    }
    std::ofstream(dir / "build.json") << "{\"scenes\": [" << order << "]}\n";
    return dir;
}

// One hidden 1280x720 window for the picture tests of a program, opened at first use when there is a display
// (nullptr otherwise) and kept to the end: the renderers of every test's runtime need it to outlive them.
inline Window* PictureWindow() {
    static Window* window = []() -> Window* {
        if (!std::getenv("DISPLAY")) return nullptr;
        WindowSettings ws;
        ws.hidden = true;
        ws.vsync = false;
        return Window::Create(ws).release();
    }();
    return window;
}

// Draws `runtime`'s frames, UI included, into the picture window.
inline Renderer* AddPictureRenderer(Runtime& runtime) {
    Screen::SetSize(1280, 720);
    Renderer* renderer = runtime.AddService(std::make_unique<Renderer>(*PictureWindow()));
    UiService::Of(runtime);
    return renderer;
}

}  // namespace hh::test
