// Drawing a menu panel for real: runs only with a display (CI uses Xvfb); skipped otherwise. The frame is
// written to <build>/ui-screens/sample-panel.png for a look.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/engine/ui/UiTestSupport.h"

// SDL's video start-up keeps a session-bus buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace hh::test {
namespace {

const Color kPlayGreen{0.18f, 0.68f, 0.32f, 1.0f};
const Color kPanel{0.08f, 0.13f, 0.22f, 0.92f};

class UiDrawTest : public UiTest {
  protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        WindowSettings ws;
        ws.hidden = true;
        ws.width = 1280;
        ws.height = 720;
        ws.vsync = false;
        window = Window::Create(ws).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: drawing tests need a display (Xvfb)";
        ASSERT_NE(window, nullptr) << "a display is set but no GL 3.3 window opens";
        Screen::SetSize(1280, 720);
        renderer = runtime.AddService(std::make_unique<Renderer>(*window));
        ASSERT_TRUE(renderer->ready());
        GameObject* cam = runtime.CreateObject("Camera");
        cam->transform().SetLocalPosition({0, 2, -10});
        cam->AddComponent<Camera>();
    }

    GameObject* Label(GameObject* parent, const std::string& text, float size, bool bold, Vec2 pos, Vec2 box,
                      TextAnchor align = TextAnchor::MiddleCenter) {
        GameObject* o = MakeRect(parent, "Label", pos, box);
        Text* t = o->AddComponent<Text>();
        t->text = text;
        t->fontSize = size;
        t->bold = bold;
        t->alignment = align;
        return o;
    }
    GameObject* Icon(GameObject* parent, UiSprite sprite, Vec2 pos, float size, Color color) {
        GameObject* o = MakeRect(parent, "Icon", pos, {size, size});
        UiImage* img = o->AddComponent<UiImage>();
        img->sprite = sprite;
        img->color = color;
        img->shadow = true;
        return o;
    }
    GameObject* MenuButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos,
                           Color c) {
        GameObject* b = MakeButton(parent, name, pos, {300, 76});
        UiImage* img = b->GetComponent<UiImage>();
        img->color = c;
        img->cornerRadius = 18;
        img->shadow = true;
        Label(b, text, 34, true, {0, 0}, {300, 76});
        return b;
    }

    static inline Window* window = nullptr;
    Renderer* renderer = nullptr;
};

TEST_F(UiDrawTest, AMenuPanelDrawsOverTheScene) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect(canvas, "Panel", {0, 10}, {760, 560});
    UiImage* back = panel->AddComponent<UiImage>();
    back->sprite = UiSprite::RoundedRect;
    back->cornerRadius = 28;
    back->color = kPanel;
    back->shadow = true;

    Label(panel, "HARBOR HAUL", 56, true, {0, 220}, {700, 70});
    Label(panel, "Deliver the cargo before the clock runs out.", 22, false, {0, 168}, {700, 30})
        ->GetComponent<Text>()
        ->color = {0.75f, 0.82f, 0.92f, 1};
    MenuButton(panel, "Play", "PLAY", {-170, 70}, kPlayGreen);
    MenuButton(panel, "Garage", "GARAGE", {170, 70}, {0.16f, 0.45f, 0.85f, 1});
    GameObject* locked = MenuButton(panel, "Level7", "LEVEL 7", {-170, -30}, {0.9f, 0.55f, 0.12f, 1});
    locked->GetComponent<Button>()->interactable = false;
    Icon(locked, UiSprite::Lock, {115, 0}, 44, Color::White());
    MenuButton(panel, "Settings", "SETTINGS", {170, -30}, {0.55f, 0.3f, 0.75f, 1});

    // A loading bar at 60 % with its caption, and a toggle that is on.
    GameObject* barObject = MakeRect(panel, "Loading", {-60, -120}, {560, 26});
    UiImage* track = barObject->AddComponent<UiImage>();
    track->sprite = UiSprite::RoundedRect;
    track->cornerRadius = 13;
    track->color = {0, 0, 0, 0.55f};
    Slider* bar = barObject->AddComponent<Slider>();
    bar->maxValue = 100;
    bar->SetValue(60);
    Label(panel, "Loading 60%", 20, false, {-60, -150}, {560, 26});
    GameObject* toggleObject = MakeRect(panel, "Sound", {300, -120}, {44, 44});
    UiImage* box = toggleObject->AddComponent<UiImage>();
    box->sprite = UiSprite::RoundedRect;
    box->cornerRadius = 8;
    box->color = {1, 1, 1, 0.9f};
    Toggle* sound = toggleObject->AddComponent<Toggle>();
    sound->graphic =
        Icon(toggleObject, UiSprite::Check, {0, 0}, 34, {0.1f, 0.6f, 0.25f, 1})->GetComponent<UiImage>();
    sound->SetIsOn(true);

    // A row of icons, a radial gauge and a star rating.
    const UiSprite icons[] = {UiSprite::Home,   UiSprite::Restart, UiSprite::Pause, UiSprite::Play,
                              UiSprite::Camera, UiSprite::Coin,    UiSprite::Cross};
    for (int i = 0; i < 7; ++i)
        Icon(panel, icons[i], {-300.0f + 82.0f * static_cast<float>(i), -215}, 50, {0.95f, 0.95f, 0.98f, 1});
    GameObject* gauge = Icon(panel, UiSprite::Ring, {300, -215}, 64, {1.0f, 0.76f, 0.16f, 1});
    gauge->GetComponent<UiImage>()->fillMethod = FillMethod::Radial360;
    gauge->GetComponent<UiImage>()->SetFillAmount(0.7f);
    for (int i = 0; i < 3; ++i)
        Icon(canvas, UiSprite::Star, {-60.0f + 60.0f * static_cast<float>(i), 315}, 50,
             i < 2 ? Color{1.0f, 0.8f, 0.1f, 1} : Color{0.4f, 0.4f, 0.45f, 1});

    // The HUD around the panel: time, money and the driving buttons, one of them turned a little.
    Label(canvas, " 59 Sec", 30, true, {-520, 320}, {220, 50}, TextAnchor::MiddleLeft);
    Label(canvas, "1250$", 30, true, {520, 320}, {220, 50}, TextAnchor::MiddleRight);
    Icon(canvas, UiSprite::ArrowLeft, {-560, -290}, 90, {1, 1, 1, 0.85f});
    Icon(canvas, UiSprite::ArrowRight, {-440, -290}, 90, {1, 1, 1, 0.85f});
    Icon(canvas, UiSprite::ArrowUp, {560, -290}, 90, {0.3f, 0.9f, 0.4f, 0.9f})
        ->transform()
        .SetLocalRotation(Quat::Euler(0, 0, -15));
    Icon(canvas, UiSprite::ArrowDown, {440, -290}, 90, {0.95f, 0.3f, 0.25f, 0.9f});

    Frames(3);
    EXPECT_TRUE(ui->drawing());
    Image frame = renderer->LastFrame();
    ASSERT_EQ(frame.width(), 1280);
    std::filesystem::create_directories(std::string(HH_BINARY_DIR) + "/ui-screens");
    EXPECT_TRUE(frame.WritePng(std::string(HH_BINARY_DIR) + "/ui-screens/sample-panel.png"));

    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.06f && std::fabs(a.g - b.g) < 0.06f && std::fabs(a.b - b.b) < 0.06f;
    };
    // Inside the play button, clear of its caption: the button's green.
    // (The panel sits 10 units above the centre.)
    Color play = frame.At(640 - 170 - 130, 360 - 10 - 70);
    EXPECT_TRUE(near(play, kPlayGreen)) << play.r << " " << play.g << " " << play.b;
    // The slider's built-in fill at 60 %: filled near the start, the dark track near the end.
    Color filled = frame.At(640 - 60 - 200, 360 - 10 + 120);
    Color empty = frame.At(640 - 60 + 250, 360 - 10 + 120);
    EXPECT_GT(filled.r, 0.8f);
    EXPECT_LT(empty.r, 0.3f);
    // The disabled button is drawn faded (half its alpha over the dark panel).
    Color lockedColour = frame.At(640 - 170 - 130, 360 - 10 + 30);
    EXPECT_LT(lockedColour.r, 0.75f);
    // The play button's shadow shows just below its bottom edge (y 318), darker than the panel further down.
    Color shadow = frame.At(640 - 170, 320), clear = frame.At(640 - 170, 334);
    EXPECT_LT(shadow.r + shadow.g + shadow.b, clear.r + clear.g + clear.b - 0.03f);
    // The title's white glyphs come through the one-byte atlas.
    float brightest = 0.0f;
    for (int x = 440; x < 840; ++x) brightest = std::max(brightest, frame.At(x, 130).b);
    EXPECT_GT(brightest, 0.9f);

    // On a 1920x1080 screen the same panel is one and a half times as large, text included.
    Screen::SetSize(1920, 1080);
    Image big = renderer->RenderToImage(runtime, 1920, 1080, true);
    ASSERT_EQ(big.width(), 1920);
    EXPECT_TRUE(big.WritePng(std::string(HH_BINARY_DIR) + "/ui-screens/sample-panel-1080p.png"));
    Color bigPlay = big.At(960 - 255 - 195, 540 - 15 - 105);
    EXPECT_TRUE(near(bigPlay, kPlayGreen)) << bigPlay.r << " " << bigPlay.g << " " << bigPlay.b;
}

}  // namespace
}  // namespace hh::test
