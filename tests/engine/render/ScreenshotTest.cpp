// Drawing real frames into a hidden window: runs only with a display (CI runs it under Xvfb), skipped
// otherwise. Checks look for colours where the scene puts them, not for exact pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PointLight.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderTestScenes.h"

// The system's D-Bus library keeps one buffer for the life of the process once SDL's video starts.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace hh {
namespace {

// Share of pixels in a box (fractions of the image) that pass a test.
template <class Pred>
float Share(const Image& img, float x0, float y0, float x1, float y1, Pred pred) {
    int hit = 0, all = 0;
    for (int y = static_cast<int>(y0 * img.height()); y < static_cast<int>(y1 * img.height()); ++y)
        for (int x = static_cast<int>(x0 * img.width()); x < static_cast<int>(x1 * img.width()); ++x, ++all)
            hit += pred(img.At(x, y)) ? 1 : 0;
    return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.0f;
}

// Lit or in shade, the body stays clearly red.
bool TruckRed(Color c) {
    return c.r > 0.25f && c.r > 2.5f * c.g && c.r > 2.5f * c.b;
}
bool SkyBlue(Color c) {
    return c.b > 0.75f && c.b - c.r > 0.2f && c.b > c.g && c.g > c.r;
}
bool Green(Color c) {
    return c.g > 0.6f && c.r < 0.3f && c.b < 0.3f;
}

class DrawingTest : public ::testing::Test {
  protected:
    static constexpr int kW = 320, kH = 180;

    // One hidden window for the whole suite; every test gets a fresh renderer on it.
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        Log::SetEcho(false);
        WindowSettings ws;
        ws.hidden = true;
        ws.width = kW;
        ws.height = kH;
        ws.vsync = false;
        window = Window::Create(ws).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: drawing tests need a display (Xvfb)";
        ASSERT_TRUE(window) << "a display is set but no GL 3.3 window opens";
        renderer = std::make_unique<Renderer>(*window);
        ASSERT_TRUE(renderer->ready());
        std::filesystem::create_directories(OutDir());
    }
    void TearDown() override { renderer.reset(); }
    static std::string OutDir() { return std::string(HH_BINARY_DIR) + "/render-screens"; }
    Image Render(Runtime& rt, int w = 640, int h = 360) {
        rt.Frame(1.0f / 60.0f);
        return renderer->RenderToImage(rt, w, h);
    }

    static Window* window;
    std::unique_ptr<Renderer> renderer;
};

Window* DrawingTest::window = nullptr;

TEST_F(DrawingTest, LitTruckInTheMiddleUnderTheSky) {
    Runtime rt;
    test::BuildYard(rt);
    struct Mode {
        const char* name;
        int msaa;
        bool fxaa;
    };
    for (Mode mode : {Mode{"msaa", 4, false}, Mode{"fxaa", 0, true}, Mode{"none", 0, false}}) {
        SCOPED_TRACE(mode.name);
        renderer->settings().msaaSamples = mode.msaa;
        renderer->settings().fxaa = mode.fxaa;
        Image img = Render(rt);
        ASSERT_EQ(img.width(), 640);
        ASSERT_EQ(img.height(), 360);
        img.WritePng(OutDir() + "/yard-" + mode.name + ".png");
        EXPECT_GT(Share(img, 0.45f, 0.45f, 0.55f, 0.55f, TruckRed), 0.5f) << "the truck's red in the middle";
        EXPECT_GT(Share(img, 0.0f, 0.0f, 1.0f, 0.08f, SkyBlue), 0.95f) << "sky at the top";
        // The sky is a gradient: deeper blue at the top than near the horizon.
        EXPECT_LT(img.At(320, 0).r, img.At(320, 60).r);
        EXPECT_EQ(renderer->stats().meshesDrawn, 2);
        EXPECT_GT(renderer->stats().shadowCasters, 0);
    }

    // Switching the renderer off hides the truck, leaving the yard, and takes its shadow along.
    rt.Find("Truck")->GetComponent<MeshRenderer>()->SetEnabled(false);
    Image hidden = Render(rt);
    EXPECT_LT(Share(hidden, 0.45f, 0.45f, 0.55f, 0.55f, TruckRed), 0.01f);
    float lo = 1.0f, hi = 0.0f;
    for (int y = 130; y < 360; y += 4)
        for (int x = 0; x < 640; x += 4) {
            float l = hidden.At(x, y).g;
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    EXPECT_LT(hi - lo, 0.1f) << "the bare yard is evenly lit";
}

TEST_F(DrawingTest, ARunThatDrawsBuildsMeshesAsTheSceneWakes) {
    renderer.reset();  // this runtime draws with a renderer of its own
    Runtime rt;
    rt.AddService(std::make_unique<Renderer>(*window));
    GameObject* crate = rt.CreateObject("Crate");
    crate->SetActive(false);  // as a scene file's objects are while they are made
    auto* filter = crate->AddComponent<MeshFilter>();
    MeshPart box;
    box.size = {1, 2, 1};
    filter->shape = {box};
    crate->SetActive(true);
    ASSERT_NE(filter->mesh, nullptr) << "built at load, not in the first frame that draws it";
    EXPECT_TRUE(filter->mesh->bounds.size() == Vec3(1, 2, 1));
}

TEST_F(DrawingTest, HigherCameraTakesOverWhenActivated) {
    Runtime rt;
    test::BuildYard(rt);
    GameObject* overhead = rt.CreateObject("Overhead");
    overhead->transform().SetLocalPosition({0, 30, 0});
    overhead->transform().SetEulerAngles({90, 0, 0});
    auto* cam = overhead->AddComponent<Camera>();
    cam->depth = 5;
    cam->clearSky = false;
    cam->backgroundColor = Color(0, 0, 0);
    overhead->SetActive(false);
    EXPECT_TRUE(SkyBlue(Render(rt).At(320, 2)));
    overhead->SetActive(true);
    Image top = Render(rt);
    // Looking straight down: the yard everywhere, the truck in the middle, no sky.
    EXPECT_FALSE(SkyBlue(top.At(320, 2)));
    EXPECT_GT(Share(top, 0.48f, 0.46f, 0.52f, 0.54f, TruckRed), 0.5f);
}

TEST_F(DrawingTest, DentedMeshIsUploadedAgainAndTwinsShareBuffers) {
    Runtime rt;
    test::BuildYard(rt);
    GameObject* truck = rt.Find("Truck");
    GameObject* twin = rt.Instantiate(*truck);
    twin->transform().SetLocalPosition({-8, 0, 4});
    Render(rt);
    const size_t buffers = renderer->meshCache().bufferCount();
    // Ground and two trucks of the same build: two copies on the GPU, not three.
    EXPECT_EQ(buffers, 2u);
    const uint64_t uploads = renderer->meshCache().uploads();

    // Squash the truck flat into the ground: its new vertices must be what is drawn.
    Mesh& mesh = truck->GetComponent<MeshFilter>()->GetMesh();
    std::vector<Vec3> flat = mesh.vertices;
    for (Vec3& v : flat) v.y = 0.01f;
    mesh.SetVertices(flat);
    mesh.RecalculateBounds();
    Image img = Render(rt);
    EXPECT_EQ(renderer->meshCache().uploads(), uploads + 1);
    EXPECT_EQ(renderer->meshCache().bufferCount(), 3u);
    EXPECT_LT(Share(img, 0.45f, 0.40f, 0.55f, 0.50f, TruckRed), 0.05f);
}

// A scene built in the background gets its meshes (and the casters' stand-ins) ahead: its first frame
// uploads nothing.
TEST_F(DrawingTest, AScenePreparedAheadDrawsItsFirstFrameWithoutUploads) {
    Runtime rt;
    test::BuildYard(rt);
    renderer->SceneBuilt(rt, rt.activeScene());
    const uint64_t uploads = renderer->meshCache().uploads();
    EXPECT_GE(uploads, 2u);
    EXPECT_GT(Share(Render(rt), 0.45f, 0.40f, 0.55f, 0.50f, TruckRed), 0.3f);
    EXPECT_EQ(renderer->meshCache().uploads(), uploads);
    // Made ready the way drawing asks, a mesh that is only drawn still lets go of its arrays.
    EXPECT_TRUE(rt.Find("Truck")->GetComponent<MeshFilter>()->arraysDropped());
}

// Index buffers are 16-bit while every vertex fits, and hold the mesh's own indices either way.
TEST_F(DrawingTest, IndexBuffersNarrowOnlyWhenEveryVertexFits) {
    GpuMeshCache cache;
    for (size_t vertices : {size_t{3}, size_t{0x10000}, size_t{0x10001}}) {
        SCOPED_TRACE(vertices);
        auto mesh = std::make_shared<Mesh>();
        for (size_t i = 0; i < vertices; ++i) mesh->vertices.push_back({static_cast<float>(i), 0.0f, 0.0f});
        const auto last = static_cast<uint32_t>(vertices - 1);
        mesh->triangles = {0, 1, last, last, 1, 0, last - 2, last - 1, last};
        const GpuMesh* gpu = cache.Get(mesh);
        ASSERT_NE(gpu, nullptr);
        const bool narrow = vertices <= 0x10000;
        EXPECT_EQ(gpu->indexType, narrow ? GLenum{GL_UNSIGNED_SHORT} : GLenum{GL_UNSIGNED_INT});
        std::vector<uint32_t> stored(mesh->triangles.size());
        glBindVertexArray(gpu->vao);
        if (narrow) {
            std::vector<uint16_t> raw(stored.size());
            glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(raw.size() * 2),
                               raw.data());
            stored.assign(raw.begin(), raw.end());
        } else {
            glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(stored.size() * 4),
                               stored.data());
        }
        glBindVertexArray(0);
        EXPECT_EQ(stored, mesh->triangles);
    }
}

// Once drawn, a mesh only drawn lets go of its arrays; one that is held, asked for or changed keeps them, and
// every way back gives the same arrays and the same picture.
TEST_F(DrawingTest, DrawnMeshesLetGoOfTheirArraysAndGetThemBack) {
    Runtime rt;
    test::BuildYard(rt);
    rt.Frame(1.0f / 60.0f);
    GameObject* truck = rt.Find("Truck");
    auto* filter = truck->GetComponent<MeshFilter>();
    const Mesh built = *Primitives::Build(filter->shape);
    const uint64_t version = filter->MeshToDraw().version;
    auto car = [&](const char* name, float x) {
        auto* f = test::AddModel(rt, name, test::CarParts(test::kTruckRed), {x, 0, 6})
                      ->template GetComponent<MeshFilter>();
        f->MeshToDraw();
        return f;
    };
    MeshFilter* held = car("Held", -6);
    const std::shared_ptr<Mesh> holder = held->mesh;  // as a mesh collider holds it
    MeshFilter* asked = car("Asked", 0);
    asked->GetMesh();
    MeshFilter* edited = car("Edited", 6);
    edited->mesh->RecalculateNormals();

    const Image first = renderer->RenderToImage(rt, 640, 360);
    ASSERT_TRUE(filter->arraysDropped());
    EXPECT_TRUE(filter->mesh->vertices.empty() && filter->mesh->triangles.empty());
    EXPECT_EQ(filter->mesh->version, version);
    EXPECT_EQ(filter->mesh->bounds.center, built.bounds.center);
    EXPECT_EQ(filter->mesh->bounds.extents, built.bounds.extents);
    for (MeshFilter* kept : {held, asked, edited}) {
        SCOPED_TRACE(kept->gameObject().name);
        EXPECT_FALSE(kept->arraysDropped());
        EXPECT_FALSE(kept->mesh->vertices.empty());
    }

    // A fresh renderer has no GPU copies: it builds the arrays again and draws the same picture.
    renderer = std::make_unique<Renderer>(*window);
    ASSERT_TRUE(renderer->ready());
    EXPECT_TRUE(renderer->RenderToImage(rt, 640, 360).pixels() == first.pixels()) << "not the same picture";
    EXPECT_TRUE(filter->arraysDropped());

    // A copy made while dropped is drawn, from the buffer its original uses.
    const size_t buffers = renderer->meshCache().bufferCount();
    const int drawn = renderer->stats().meshesDrawn;
    GameObject* twin = rt.Instantiate(*truck);
    twin->transform().SetLocalPosition({-8, 0, -6});
    Render(rt);
    EXPECT_EQ(renderer->stats().meshesDrawn, drawn + 1);
    EXPECT_EQ(renderer->meshCache().bufferCount(), buffers);
    EXPECT_TRUE(twin->GetComponent<MeshFilter>()->arraysDropped());

    // Asked for, the arrays come back as built, at the same version, and stay through the next frames.
    const Mesh& back = filter->GetMesh();
    EXPECT_EQ(back.vertices, built.vertices);
    EXPECT_EQ(back.normals, built.normals);
    EXPECT_EQ(back.colors, built.colors);
    EXPECT_EQ(back.triangles, built.triangles);
    EXPECT_EQ(back.version, version);
    const uint64_t uploads = renderer->meshCache().uploads();
    Render(rt);
    EXPECT_FALSE(filter->arraysDropped());
    EXPECT_EQ(renderer->meshCache().uploads(), uploads);
}

TEST_F(DrawingTest, SpritesFaceTheCameraAndBlend) {
    Runtime rt;
    Camera* cam = test::BuildYard(rt);
    GameObject* sign = rt.CreateObject("Sign");
    sign->transform().SetLocalPosition(cam->transform().position() + cam->transform().forward() * 4.0f);
    auto* sr = sign->AddComponent<SpriteRenderer>();
    sr->sprite = "circle";
    sr->color = Color(0.1f, 0.8f, 0.1f);
    sr->billboard = true;
    sr->size = {1, 1};
    Image img = Render(rt);
    img.WritePng(OutDir() + "/sprite.png");
    Color solid = img.At(320, 180);
    EXPECT_TRUE(Green(solid));
    EXPECT_FALSE(Green(img.At(320 + 150, 180)));  // round, and only a metre wide
    EXPECT_EQ(renderer->stats().sprites, 1);
    // Half see-through: half way between the sprite and what is behind it.
    sr->color.a = 0.5f;
    Color half = Render(rt).At(320, 180);
    sr->SetEnabled(false);
    Color behind = Render(rt).At(320, 180);
    EXPECT_EQ(renderer->stats().sprites, 0);
    EXPECT_NEAR(half.r, (solid.r + behind.r) * 0.5f, 0.03f);
    EXPECT_NEAR(half.g, (solid.g + behind.g) * 0.5f, 0.03f);
}

TEST_F(DrawingTest, ScreenshotIsTheLastFrameWithOverlays) {
    LogCapture log;
    std::string path = OutDir() + "/frame.png";
    std::filesystem::remove(path);
    EXPECT_FALSE(renderer->Screenshot(path));
    EXPECT_TRUE(log.Contains("no frame has been drawn yet"));

    Runtime rt;
    test::BuildYard(rt);
    std::vector<int> order;
    renderer->AddOverlay(
        [&] {
            order.push_back(2);
            renderer->FillRect(0, 0, 40, 30, Color(0.9f, 0.0f, 0.0f));  // drawn over the green
        },
        10);
    Renderer::OverlayId green = renderer->AddOverlay([&] {
        order.push_back(1);
        renderer->FillRect(0, 0, 80, 60, Color(0.0f, 0.9f, 0.0f));
    });
    rt.Frame(1.0f / 60.0f);
    renderer->Draw(rt);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    ASSERT_TRUE(renderer->Screenshot(path));

    // An offscreen render in between does not replace the last frame.
    renderer->RenderToImage(rt, 64, 64);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    auto at = [&](int x, int y) {
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
        return Color::Bytes(p[0], p[1], p[2]);
    };
    EXPECT_GT(at(10, 10).r, 0.8f);              // top-left: the later overlay on top
    EXPECT_TRUE(Green(at(60, 45)));             // the first overlay where the second is not
    EXPECT_FALSE(Green(at(kW - 10, kH - 10)));  // the scene elsewhere
    EXPECT_TRUE(SkyBlue(at(kW / 2, 2)));
    stbi_image_free(px);

    renderer->RemoveOverlay(green);
    order.clear();
    renderer->Draw(rt);
    EXPECT_EQ(order, (std::vector<int>{2}));
    EXPECT_FALSE(Green(renderer->LastFrame().At(60, 45)));

    // An overlay that takes itself off and puts up another while it runs: the frame finishes the list it
    // started with, and the next one runs the new list.
    Renderer::OverlayId once = 0;
    std::string big(64, 'x');  // a capture too large to sit inside the function object
    once = renderer->AddOverlay([&, big] {
        order.push_back(static_cast<int>(big.size()));
        renderer->RemoveOverlay(once);
        renderer->AddOverlay([&] { order.push_back(4); }, 20);
        order.push_back(3);
    });
    for (int frame = 0; frame < 2; ++frame) {
        order.clear();
        renderer->Draw(rt);
        EXPECT_EQ(order, frame == 0 ? (std::vector<int>{64, 3, 2}) : (std::vector<int>{2, 4}));
    }
}

// ---- drawing artefacts: surfaces fighting for the same depth, and NaN or black pixels

// What a sub-pixel camera nudge changes between two pictures of the same view. Edges move by a pixel at most
// (thin lines of change); two surfaces at one depth swap places in whole patches. A patch pixel differs and
// so does every pixel around it.
struct ArtefactReport {
    float patchShare = 0.0f;  // of the picture
    int blackPixels = 0;      // NaN shades come out black
};

ArtefactReport CompareNudged(const Image& a, const Image& b) {
    ArtefactReport r;
    const int w = a.width(), h = a.height();
    std::vector<uint8_t> differs(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color ca = a.At(x, y), cb = b.At(x, y);
            float d = std::max({std::fabs(ca.r - cb.r), std::fabs(ca.g - cb.g), std::fabs(ca.b - cb.b)});
            differs[static_cast<size_t>(y) * w + x] = d > 0.12f ? 1 : 0;
            for (const Color& c : {ca, cb})
                if (std::max({c.r, c.g, c.b}) < 4.0f / 255.0f) ++r.blackPixels;
        }
    int patch = 0;
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            bool all = true;
            for (int dy = -2; dy <= 2 && all; ++dy)
                for (int dx = -2; dx <= 2 && all; ++dx)
                    all = differs[static_cast<size_t>(y + dy) * w + x + dx];
            patch += all ? 1 : 0;
        }
    r.patchShare = static_cast<float>(patch) / static_cast<float>(w * h);
    return r;
}

// The quay as the level generator lays it today: the road piece (road_straight.json, its top at the object's
// height) at 0.02 m on the paved apron (level_pad.json, 0.02 m thick, placed at 0.01 m), over the land.
// `roadAbove` lifts the road clear of the apron the way layered surfaces must lie.
Camera* BuildQuayRoad(Runtime& rt, float roadTop, float apronTop) {
    test::AddModel(rt, "Land",
                   {test::Part(PrimitiveType::Box, {400, 4, 400}, Color(0.52f, 0.70f, 0.36f), {0, -2, 0})},
                   {});
    GameObject* apron = test::AddModel(
        rt, "Apron", {test::Part(PrimitiveType::Box, {1, 0.02f, 1}, Color(0.64f, 0.64f, 0.60f))},
        {0, apronTop - 0.01f, 40});
    apron->transform().SetLocalScale({30, 1, 200});
    apron->GetComponent<MeshRenderer>()->castShadows = false;
    // A bend: pieces turning away from the apron's grid, as the route's pieces do.
    const float kHeading = 24.0f;
    const Vec3 along{std::sin(kHeading * Mathf::kDeg2Rad), 0, std::cos(kHeading * Mathf::kDeg2Rad)};
    for (int i = 0; i < 4; ++i) {
        GameObject* road = test::AddModel(
            rt, "Road",
            {test::Part(PrimitiveType::Box, {10, 0.5f, 40}, Color(0.23f, 0.23f, 0.23f), {0, -0.25f, 0})},
            Vec3{-6, roadTop, 0} + along * (40.0f * static_cast<float>(i)), Color::White());
        road->transform().SetEulerAngles({0, kHeading, 0});
    }
    test::AddModel(rt, "Truck", test::TruckParts(test::kTruckRed), Vec3{-6, roadTop, 0} + along * 12.0f)
        ->transform()
        .SetEulerAngles({0, kHeading, 0});
    GameObject* sun = rt.CreateObject("Sun");
    sun->transform().SetEulerAngles({48, -35, 0});
    sun->AddComponent<Light>();
    GameObject* cam = rt.CreateObject("Main Camera");
    cam->transform().SetLocalPosition(Vec3{-6, 4.2f, 0} + along * 2.0f);
    cam->transform().LookAt(Vec3{-6, 1.0f, 0} + along * 30.0f);
    return cam->AddComponent<Camera>();
}

ArtefactReport RenderNudged(Renderer& renderer, Runtime& rt, Camera& cam, const std::string& png) {
    rt.Frame(1.0f / 60.0f);
    Image a = renderer.RenderToImage(rt, 640, 360);
    Transform& t = cam.transform();
    const Vec3 at = t.localPosition();
    t.SetLocalPosition(at + t.right() * 0.004f + t.up() * 0.003f);  // about a tenth of a pixel
    rt.Frame(1.0f / 60.0f);
    Image b = renderer.RenderToImage(rt, 640, 360);
    t.SetLocalPosition(at);
    a.WritePng(png);
    return CompareNudged(a, b);
}

TEST_F(DrawingTest, NoFightingSurfacesOrBlackPixels) {
    struct Case {
        const char* name;
        float roadTop, apronTop;
        bool fights;
    };
    // Today's quay road first: its top and the apron's top both at 0.02 m.
    for (Case c : {Case{"coplanar", 0.02f, 0.02f, true}, Case{"layered", 0.03f, 0.01f, false}}) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        Camera* cam = BuildQuayRoad(rt, c.roadTop, c.apronTop);
        for (GraphicsQualityLevel q : {GraphicsQualityLevel::High, GraphicsQualityLevel::Low}) {
            SCOPED_TRACE(GraphicsQuality::Name(q));
            renderer->SetQuality(q);
            ArtefactReport r = RenderNudged(
                *renderer, rt, *cam,
                OutDir() + "/quay-" + c.name + "-" + std::string(GraphicsQuality::Name(q)) + ".png");
            EXPECT_EQ(r.blackPixels, 0);
            if (c.fights)
                EXPECT_GT(r.patchShare, 0.002f) << "the road and the apron swap places";
            else
                EXPECT_LT(r.patchShare, 0.0005f);
        }
    }
}

// Shadow acne: a lone container's own faces are never in its shadow, so with sun shadows on they must look as
// they do with shadows off, at every turn against the sun (down to faces the light only grazes), for a high
// noon sun and a low evening one. The container is a plain box, then a rounded body of fine panels (which
// casts with its coarse stand-in).
TEST_F(DrawingTest, LitFacesShowNoShadowAcne) {
    const Color magenta{0.80f, 0.10f, 0.70f};
    auto isBox = [](Color c) { return c.r > 1.6f * c.g && c.b > 1.6f * c.g; };
    MeshPart shell = test::Part(PrimitiveType::Shell, {2.5f, 2.6f, 6.1f}, magenta, {0, 1.3f, 0}, {}, 40);
    shell.rounding = 0.3f;
    for (const MeshPart& body :
         {test::Part(PrimitiveType::Box, {2.5f, 2.6f, 6.1f}, magenta, {0, 1.3f, 0}), shell})
        for (float sunPitch : {48.0f, 18.0f})
            for (float yaw : {0.0f, 35.0f, 52.0f, 58.0f, 80.0f})
                for (GraphicsQualityLevel q : {GraphicsQualityLevel::High, GraphicsQualityLevel::Low}) {
                    SCOPED_TRACE(testing::Message()
                                 << (body.primitive == PrimitiveType::Shell ? "shell" : "box") << ", sun "
                                 << sunPitch << ", box " << yaw << ", " << GraphicsQuality::Name(q));
                    Runtime rt;
                    test::AddModel(
                        rt, "Land",
                        {test::Part(PrimitiveType::Box, {400, 4, 400}, test::kYardGrey, {0, -2, 0})}, {});
                    GameObject* box = test::AddModel(rt, "Container", {body}, {0, 0, 14});
                    box->transform().SetEulerAngles({0, yaw, 0});
                    GameObject* sun = rt.CreateObject("Sun");
                    sun->transform().SetEulerAngles({sunPitch, -35, 0});
                    sun->AddComponent<Light>();
                    GameObject* cam = rt.CreateObject("Main Camera");
                    cam->transform().SetLocalPosition({0, 3.5f, 0});
                    cam->transform().LookAt({0, 1.3f, 14});
                    cam->AddComponent<Camera>();
                    renderer->SetQuality(q);
                    Image lit = Render(rt);
                    renderer->settings().shadows = false;
                    Image plain = Render(rt);
                    renderer->settings().shadows = true;
                    int boxPixels = 0, darker = 0;
                    // Inside the container's outline: its edge pixels blend with the shadow beside it.
                    for (int y = 1; y < plain.height() - 1; ++y)
                        for (int x = 1; x < plain.width() - 1; ++x) {
                            Color p = plain.At(x, y);
                            if (!isBox(p) || !isBox(plain.At(x - 1, y)) || !isBox(plain.At(x + 1, y)) ||
                                !isBox(plain.At(x, y - 1)) || !isBox(plain.At(x, y + 1)))
                                continue;
                            ++boxPixels;
                            darker += lit.At(x, y).r < p.r - 0.06f ? 1 : 0;
                        }
                    ASSERT_GT(boxPixels, 2000);
                    if (darker > boxPixels / 200) lit.WritePng(OutDir() + "/acne.png");
                    EXPECT_LE(darker, boxPixels / 200) << "shadowed pixels on the container's own faces";
                }
}

// What stands still casts from a shadow map kept between frames. Every frame must show what a renderer
// drawing all shadows afresh shows: while the camera drives on and its lens widens (the shadowed area slides
// over the kept map), while a crate moves through it, and after a container that stood still has moved away
// (no shadow left behind where it stood). The kept map is drawn again only now and then.
TEST_F(DrawingTest, KeptShadowsMatchAFreshDrawing) {
    Runtime rt;
    test::AddModel(rt, "Land", {test::Part(PrimitiveType::Box, {400, 4, 400}, test::kYardGrey, {0, -2, 0})},
                   {});
    std::vector<GameObject*> containers;
    for (int i = 0; i < 6; ++i)
        containers.push_back(test::AddModel(
            rt, "Container",
            {test::Part(PrimitiveType::Box, {2.5f, 2.6f, 6.1f}, Color(0.2f, 0.4f, 0.8f), {0, 1.3f, 0})},
            {(i % 2 ? 5.0f : -5.0f), 0, 10.0f + 7.0f * static_cast<float>(i)}));
    GameObject* crate = test::AddModel(
        rt, "Crate", {test::Part(PrimitiveType::Box, {1.5f, 1.5f, 1.5f}, test::kTruckRed, {0, 0.75f, 0})},
        {0, 0, 12});
    GameObject* sun = rt.CreateObject("Sun");
    sun->transform().SetEulerAngles({40, -35, 0});
    sun->AddComponent<Light>();
    GameObject* cam = rt.CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    renderer->SetQuality(GraphicsQualityLevel::Medium);

    auto differing = [](const Image& a, const Image& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                Color p = a.At(x, y), q = b.At(x, y);
                n += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.02f ? 1 : 0;
            }
        return n;
    };
    int compared = 0, redrawn = 0;
    for (int f = 0; f < 90; ++f) {
        cam->transform().SetLocalPosition({0.0f, 5.0f, 0.15f * static_cast<float>(f)});
        cam->transform().SetEulerAngles({14.0f, 0.02f * static_cast<float>(f), 0});
        cam->GetComponent<Camera>()->fieldOfView = 60.0f + 0.05f * static_cast<float>(f);
        crate->transform().SetLocalPosition({-2.0f + 0.08f * static_cast<float>(f), 0, 14});
        if (f == 70)
            containers[2]->transform().SetLocalPosition(containers[2]->transform().localPosition() +
                                                        Vec3{3, 0, 0});
        Image kept = Render(rt);
        const RenderStats keptStats = renderer->stats();
        redrawn += f >= 30 && keptStats.stillShadowsDrawn ? 1 : 0;
        if (f % 15 != 14 && f != 70) continue;
        SCOPED_TRACE(testing::Message() << "frame " << f);
        Renderer fresh(*window);
        fresh.SetQuality(GraphicsQualityLevel::Medium);
        Image afresh = fresh.RenderToImage(rt, 640, 360);
        const int off = differing(kept, afresh);
        if (off > 0) {
            kept.WritePng(OutDir() + "/kept-shadows.png");
            afresh.WritePng(OutDir() + "/fresh-shadows.png");
        }
        EXPECT_LE(off, 640 * 360 / 2000) << "pixels unlike a fresh drawing's";
        // Once the containers have stood still a while, their shadows are no longer drawn every frame.
        if (f >= 44) {
            EXPECT_GE(keptStats.stillShadowCasters, 5);
            if (!keptStats.stillShadowsDrawn) {
                EXPECT_LT(keptStats.shadowTriangles, fresh.stats().shadowTriangles);
            }
        }
        ++compared;
    }
    EXPECT_EQ(compared, 7);
    EXPECT_LE(redrawn, 10) << "the kept map is drawn again only when it must be";
}

// The time of day as a scene sets it: at dusk the lamps light pools on the road, the sea's waves roll on by
// themselves, and clouds cover as much of the sky as the settings ask.
TEST_F(DrawingTest, DuskLampsWavesAndClouds) {
    Runtime rt;
    auto* env = rt.CreateObject("Render Settings")->AddComponent<RenderSettings>();
    env->skyTopColor = Color(0.16f, 0.20f, 0.42f);
    env->skyHorizonColor = Color(0.86f, 0.52f, 0.36f);
    env->fogColor = Color(0.62f, 0.46f, 0.42f);
    env->ambientIntensity = 0.35f;
    env->cloudCover = 0.0f;
    test::AddModel(rt, "Land", {test::Part(PrimitiveType::Box, {200, 4, 200}, test::kYardGrey, {0, -2, 0})},
                   {0, 0, -60});
    GameObject* sea = test::AddModel(
        rt, "Sea", {test::Part(PrimitiveType::Box, {400, 0.1f, 400}, Color(0.18f, 0.44f, 0.62f))},
        {0, -1.2f, 240});
    sea->GetComponent<MeshRenderer>()->water = true;
    sea->GetComponent<MeshRenderer>()->specular = 0.8f;
    GameObject* lamp = rt.CreateObject("Lamp");
    lamp->transform().SetLocalPosition({0, 7, 14});
    lamp->AddComponent<PointLight>()->range = 13.0f;
    GameObject* sun = rt.CreateObject("Sun");
    sun->transform().SetEulerAngles({12, -60, 0});
    sun->AddComponent<Light>()->intensity = 0.5f;
    GameObject* cam = rt.CreateObject("Main Camera");
    cam->transform().SetLocalPosition({0, 4, 0});
    cam->transform().SetEulerAngles({6, 0, 0});
    cam->AddComponent<Camera>();

    const int poolX = 320, poolY = 235;  // the ground under the lamp
    Image day = Render(rt);
    env->lampsOn = true;
    Image dusk = Render(rt);
    dusk.WritePng(OutDir() + "/dusk.png");
    EXPECT_GT(dusk.At(poolX, poolY).r, day.At(poolX, poolY).r + 0.15f)
        << "a pool of warm light under the lamp";
    EXPECT_NEAR(dusk.At(20, poolY).r, day.At(20, poolY).r, 0.02f) << "and none beyond its reach";

    // The sea a little later: the waves have moved on.
    for (int i = 0; i < 40; ++i) rt.Frame(1.0f / 60.0f);
    Image later = Render(rt);
    int moved = 0;
    for (int x = 0; x < 640; x += 2)
        moved += std::fabs(later.At(x, 162).b - dusk.At(x, 162).b) > 0.01f ? 1 : 0;
    EXPECT_GT(moved, 20) << "the sea's surface moves";

    env->cloudCover = 1.0f;
    Image overcast = Render(rt);
    overcast.WritePng(OutDir() + "/overcast.png");
    EXPECT_GT(overcast.At(320, 20).b - later.At(320, 20).b, 0.2f) << "clouds over the dark blue of the sky";
}

// Each batch of meshes is lit by the lamps that reach it: two crates of one mesh (drawn together) under a red
// and a blue lamp each take their own lamp's colour, and a post of another mesh by the blue lamp only blue.
TEST_F(DrawingTest, LampsLightEachMeshTheyReach) {
    Runtime rt;
    auto* env = rt.CreateObject("Render Settings")->AddComponent<RenderSettings>();
    env->ambientIntensity = 0.3f;
    env->fog = false;
    const Color grey{0.75f, 0.75f, 0.75f};
    test::AddModel(rt, "Land", {test::Part(PrimitiveType::Box, {200, 4, 200}, test::kYardGrey, {0, -2, 0})},
                   {});
    for (float x : {-6.0f, 6.0f})
        test::AddModel(rt, "Crate", {test::Part(PrimitiveType::Box, {3, 3, 3}, grey, {0, 1.5f, 0})},
                       {x, 0, 20});
    test::AddModel(rt, "Post", {test::Part(PrimitiveType::Box, {1, 3, 1}, grey, {0, 1.5f, 0})},
                   {8.5f, 0, 13});
    for (auto [x, color] : {std::pair{-6.0f, Color(1, 0, 0)}, std::pair{6.0f, Color(0, 0, 1)}}) {
        auto* lamp = rt.CreateObject("Lamp")->AddComponent<PointLight>();
        lamp->transform().SetLocalPosition({x, 3, 16});  // in front of its crate
        lamp->range = 8.0f;
        lamp->intensity = 2.0f;
        lamp->color = color;
    }
    GameObject* sun = rt.CreateObject("Sun");
    sun->transform().SetEulerAngles({40, 30, 0});
    sun->AddComponent<Light>()->intensity = 0.3f;
    GameObject* cam = rt.CreateObject("Main Camera");
    cam->transform().SetLocalPosition({0, 4, 0});
    cam->AddComponent<Camera>();

    Image unlit = Render(rt);
    env->lampsOn = true;
    Image lit = Render(rt);
    lit.WritePng(OutDir() + "/lamps.png");
    struct Spot {
        const char* name;
        int x, y;
        bool red, blue;  // lit by that lamp
    };
    for (Spot s : {Spot{"left crate", 219, 222, true, false}, Spot{"right crate", 421, 222, false, true},
                   Spot{"post, the side toward the lamp", 511, 245, false, true}}) {
        SCOPED_TRACE(s.name);
        const Color before = unlit.At(s.x, s.y), after = lit.At(s.x, s.y);
        if (s.red)
            EXPECT_GT(after.r - before.r, 0.08f);
        else
            EXPECT_LT(after.r - before.r, 0.03f);
        if (s.blue)
            EXPECT_GT(after.b - before.b, 0.08f);
        else
            EXPECT_LT(after.b - before.b, 0.03f);
    }
}

// Particles draw as soft round spots where they are, glowing ones adding light, one call per system.
TEST_F(DrawingTest, ParticlesDrawWhereTheyFly) {
    Runtime rt;
    Camera* cam = test::BuildYard(rt);
    GameObject* o = rt.CreateObject("Glow");
    o->transform().SetLocalPosition(cam->transform().position() + cam->transform().forward() * 5.0f);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->speed = 0.0f;
    ps->gravity = Vec3::Zero();
    ps->startSize = ps->endSize = 1.0f;
    ps->startColor = ps->endColor = Color(0.1f, 0.9f, 0.1f, 1.0f);
    ps->Emit(3);
    Image img = Render(rt);
    img.WritePng(OutDir() + "/particles.png");
    EXPECT_EQ(renderer->stats().particles, 3);
    EXPECT_TRUE(Green(img.At(320, 180))) << "in the middle of the spot";
    EXPECT_FALSE(Green(img.At(320 + 60, 180))) << "a metre wide, soft edged";
    ps->additive = true;
    ps->startColor = ps->endColor = Color(0.3f, 0.3f, 0.3f, 1.0f);
    Color behind = Render(rt, 640, 360).At(320 + 100, 180);
    Color glow = Render(rt).At(320, 180);
    EXPECT_GT(glow.r, 0.3f) << "adds its light";
    EXPECT_GT(glow.g + glow.b, behind.g + behind.b - 0.05f);
}

// The player's graphics quality rules the drawing once the renderer follows it: Auto measures once and keeps
// what it picked (and reports it for the settings), Low, Medium and High set their steps from the next frame.
// Each step draws a proper picture into the window, straight or through its offscreen scene.
TEST_F(DrawingTest, RequestedGraphicsQualityRulesTheDrawing) {
    LogCapture log;
    GraphicsQuality::Reset();
    Runtime rt;
    test::BuildYard(rt);
    renderer->FollowRequestedQuality();
    auto drawFrames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            rt.Frame(1.0f / 60.0f);
            renderer->Draw(rt);
        }
    };
    drawFrames(4);
    ASSERT_TRUE(GraphicsQuality::AutoPick()) << "measured behind the first frames";
    EXPECT_EQ(renderer->quality(), *GraphicsQuality::AutoPick());
    EXPECT_TRUE(log.Contains("Auto quality picked"));

    struct Step {
        GraphicsQualityLevel level;
        bool fxaa;
        int shadowMapSize;
        float scale;
    };
    for (Step step : {Step{GraphicsQualityLevel::Low, false, 1024, 0.75f},
                      Step{GraphicsQualityLevel::High, true, 2048, 1.0f},
                      Step{GraphicsQualityLevel::Medium, true, 1024, 1.0f}}) {
        SCOPED_TRACE(GraphicsQuality::Name(step.level));
        GraphicsQuality::Request(step.level);
        drawFrames(1);
        EXPECT_EQ(renderer->quality(), step.level);
        EXPECT_EQ(renderer->settings().fxaa, step.fxaa);
        EXPECT_EQ(renderer->settings().shadowMapSize, step.shadowMapSize);
        EXPECT_FLOAT_EQ(renderer->settings().resolutionScale, step.scale);
        Image frame = renderer->LastFrame();
        ASSERT_EQ(frame.width(), kW);
        EXPECT_GT(Share(frame, 0.45f, 0.45f, 0.55f, 0.55f, TruckRed), 0.5f);
        EXPECT_GT(Share(frame, 0.0f, 0.0f, 1.0f, 0.08f, SkyBlue), 0.9f);
    }
    // Back to Auto: what was picked, without measuring again.
    GraphicsQuality::Request(GraphicsQualityLevel::Auto);
    drawFrames(2);
    EXPECT_EQ(renderer->quality(), *GraphicsQuality::AutoPick());
    EXPECT_EQ(log.Count("Auto quality picked"), 1u);
    GraphicsQuality::Reset();
}

// Auto's pick outlives the run: a renderer with nothing stored measures and saves the pick with the
// conditions it was measured under; one given that text uses it without measuring; a text measured under
// other conditions, or one that is no pick at all, gets one line and a new measurement that replaces it.
TEST_F(DrawingTest, AutoPickIsStoredAndUsedWhileTheConditionsHold) {
    auto start = [&](std::optional<std::string> stored, std::optional<std::string>& saved) {
        GraphicsQuality::Reset();
        renderer = std::make_unique<Renderer>(*window);
        renderer->RememberAutoPick(
            {[stored] { return stored; }, [&saved](const std::string& text) { saved = text; }});
        renderer->FollowRequestedQuality();
        Runtime rt;
        test::BuildYard(rt);
        for (int i = 0; i < 4; ++i) {
            rt.Frame(1.0f / 60.0f);
            renderer->Draw(rt);
        }
    };
    std::optional<std::string> first;
    {
        LogCapture log;
        start(std::nullopt, first);
        EXPECT_EQ(log.Count("Auto quality picked"), 1u);
    }
    ASSERT_TRUE(first && GraphicsQuality::AutoPick());
    const GraphicsQualityLevel measured = *GraphicsQuality::AutoPick();
    const std::string conditions = renderer->MeasureConditions();
    EXPECT_EQ(*first, std::string(GraphicsQuality::Name(measured)) + ";" + conditions);
    EXPECT_NE(conditions.find(std::to_string(kW) + "x" + std::to_string(kH)), std::string::npos)
        << conditions;

    // A stored Low or High is taken as it stands, whatever this machine would measure now.
    for (GraphicsQualityLevel level : {GraphicsQualityLevel::Low, GraphicsQualityLevel::High}) {
        SCOPED_TRACE(GraphicsQuality::Name(level));
        LogCapture log;
        std::optional<std::string> saved;
        start(GraphicsQuality::FormatStoredPick(level, conditions), saved);
        EXPECT_EQ(log.Count("Auto quality picked"), 0u);
        EXPECT_EQ(log.Count("as measured before under the same conditions"), 1u);
        EXPECT_EQ(renderer->quality(), level);
        EXPECT_EQ(GraphicsQuality::AutoPick(), level);
        EXPECT_FALSE(saved) << "nothing new to keep";
    }

    struct Stale {
        std::string text;
        const char* line;
    };
    for (const Stale& c :
         {Stale{"High;640x480, another renderer, 1 threads", "under other conditions"},
          Stale{"High;" + conditions + " and more", "under other conditions"},
          Stale{"Ultra;" + conditions, "is not a quality pick ('Ultra' is not Low"},
          Stale{"Auto;" + conditions, "is not a quality pick"},
          Stale{"High", "is not a quality pick (no ';'"},
          Stale{"High;", "is not a quality pick (no conditions"}, Stale{"int 3", "is not a quality pick"},
          Stale{std::string("Low;\n\x01") + std::string(300, 'x'), "under other conditions"}}) {
        SCOPED_TRACE(c.text.substr(0, 60));
        LogCapture log;
        std::optional<std::string> saved;
        start(c.text, saved);
        EXPECT_EQ(log.Count(c.line), 1u);
        EXPECT_EQ(log.Count("measuring again"), 1u);
        EXPECT_EQ(log.Count("Auto quality picked"), 1u);
        ASSERT_TRUE(GraphicsQuality::AutoPick());
        EXPECT_EQ(saved, GraphicsQuality::FormatStoredPick(*GraphicsQuality::AutoPick(), conditions))
            << "measured again and replaced";
        for (const std::string& line : log.Lines())
            EXPECT_LT(line.size(), 700u) << "a long stored text is shortened in the log";
    }
    GraphicsQuality::Reset();
}

TEST_F(DrawingTest, LevelSizedHarbour) {
    Runtime rt;
    test::BuildHarbor(rt);
    Image img = Render(rt, 1280, 720);
    img.WritePng(OutDir() + "/harbor.png");
    const RenderStats& st = renderer->stats();
    EXPECT_GT(st.meshesDrawn, 50);
    EXPECT_GT(st.meshesCulled, 0);
    EXPECT_LT(st.batches, st.meshesDrawn + st.shadowCasters) << "instances share draw calls";
    EXPECT_GT(Share(img, 0.0f, 0.0f, 1.0f, 0.05f, SkyBlue), 0.9f);
}

}  // namespace
}  // namespace hh
