// The whole frame on a real GLES 3.0 context (Xvfb with Mesa's software driver, a window of more
// pixels than the budget): a picture kept under a full-screen backdrop is the picture drawn afresh,
// the scene is not drawn again while the backdrop stays (nor anything at all where the platform
// keeps showing the last frame), a rebuilt context draws the same frame, and so does a renderer
// whose shaders and font came in steps. The size of a framebuffer the platform stretches itself.
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/VirtualDisplay.h"
#include "engine/render/backends/gl/FrameRenderer.h"
#include "engine/render/backends/gl/GlProgram.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "render/RenderTest.h"

// Mesa's driver keeps some allocations to the end of the process.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// 1.6 million pixels: over the 1.4 million of the budget, so the frame is drawn smaller and stretched.
constexpr int kWidth = 1000, kHeight = 1600;

class FrameRendererTest : public render_test::RenderTest {
protected:
    static void SetUpTestSuite() {
        display = std::make_unique<VirtualDisplay>("1200x1800");
        ::setenv("DISPLAY", display->Name().c_str(), 1);
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        window = glfwCreateWindow(kWidth, kHeight, "frame", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
    }
    static void TearDownTestSuite() {
        glfwDestroyWindow(window);
        glfwTerminate();
        display.reset();
    }

    FrameRendererTest() {
        LoadCode([this](engine::Scene& scene) {
            engine::SceneObject& eye = scene.CreateObject("Camera");
            eye.SetTag("MainCamera");
            eye.AddComponent<engine::Camera>();
            engine::SceneObject& box = scene.CreateObject("Box");
            box.GetTransform().SetPosition({0, 0, 8});
            auto r = box.AddComponent<engine::MeshRenderer>();
            r->Mesh = "building";
            r->SetSharedMaterial(engine::MaterialLibrary::Shared().Get("building"));
            auto& canvas = scene.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            bar = AddImage(scene, canvas, {0.1f, 0.85f}, {0.9f, 0.9f}, {0, 0}, "rounded", {1, 0.6f, 0.1f, 1});  // a HUD bar, under the dim
            dim = AddImage(scene, canvas, {0, 0}, {1, 1}, {0, 0}, "rect", {0.03f, 0.04f, 0.1f, 0.6f});
            panel = AddImage(scene, canvas, {0.2f, 0.3f}, {0.8f, 0.7f}, {0, 0}, "rounded", {1, 1, 1, 1});
            dim->Owner().SetActive(false);
            panel->Owner().SetActive(false);
        });
        runtime.GetScreen().Set(kWidth, kHeight);
        Frames(1);
    }

    static engine::Ref<engine::Image> AddImage(engine::Scene& scene, engine::SceneObject& parent, engine::Vec2 min, engine::Vec2 max,
                                               engine::Vec2 size, const char* shape, engine::Color color) {
        auto& o = scene.CreateObject("Image", &parent);
        auto rect = o.AddComponent<engine::UiRect>();
        rect->AnchorMin = min;
        rect->AnchorMax = max;
        rect->Size = size;
        auto image = o.AddComponent<engine::Image>();
        image->Shape = shape;
        image->Color = color;
        return image;
    }

    // A frame of the screen, read back over `width` x `height` pixels of the window (a smaller
    // framebuffer that the platform would stretch: its lower-left part).
    std::vector<unsigned char> Draw(int width = kWidth, int height = kHeight, bool swap = true) {
        renderer->Render(Scene(), runtime.GetInput(), kWidth, kHeight);
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (swap) glfwSwapBuffers(window);
        return pixels;
    }

    static inline std::unique_ptr<VirtualDisplay> display;
    static inline GLFWwindow* window = nullptr;
    std::unique_ptr<engine::FrameRenderer> renderer =
        std::make_unique<engine::FrameRenderer>(std::vector<std::string>{std::string(CROWD_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf"});
    engine::Ref<engine::Image> bar, dim, panel;
};

// How many bytes of two pictures differ by more than a step of rounding.
int Differences(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += std::abs(a[i] - b[i]) > 2 ? 1 : 0;
    return n;
}

TEST_F(FrameRendererTest, UnderABackdropTheKeptPictureIsTheSceneDrawnAfresh) {
    const auto level = Draw();
    EXPECT_FALSE(renderer->Stats().sceneKept);
    const int sceneDraws = renderer->Stats().drawCalls;
    EXPECT_GT(renderer->Stats().triangles, 10);

    dim->Owner().SetActive(true);
    panel->Owner().SetActive(true);
    const auto first = Draw();  // drawn afresh and kept
    EXPECT_FALSE(renderer->Stats().sceneKept);
    EXPECT_GT(Differences(first, level), kWidth * kHeight) << "the dim and the panel show";
    const auto second = Draw();  // the kept picture under the same UI: the last frame copied
    EXPECT_TRUE(renderer->Stats().sceneKept);
    EXPECT_LT(renderer->Stats().drawCalls, sceneDraws);
    EXPECT_EQ(renderer->Stats().uiCoverage, 0) << "nothing of the UI is shaded again";
    EXPECT_EQ(Differences(second, first), 0);

    // The UI over the backdrop changes: drawn over the kept picture, the scene still not drawn.
    panel->Color = {0.2f, 0.8f, 0.3f, 1};
    const auto green = Draw();
    EXPECT_TRUE(renderer->Stats().sceneKept);
    EXPECT_GT(renderer->Stats().uiCoverage, 0);
    EXPECT_LE(renderer->Stats().uiCoverage, 0.5);
    EXPECT_GT(Differences(green, first), kWidth * kHeight / 10) << "the panel turned green";
    panel->Color = {1, 1, 1, 1};
    EXPECT_EQ(Differences(Draw(), first), 0) << "the same UI over the kept picture is the fresh frame";

    // The backdrop goes: the scene is drawn again.
    dim->Owner().SetActive(false);
    panel->Owner().SetActive(false);
    EXPECT_EQ(Differences(Draw(), level), 0);
    EXPECT_FALSE(renderer->Stats().sceneKept);
}

TEST_F(FrameRendererTest, WhatTheUiShowsUnderTheBackdropChangingTakesThePictureAgain) {
    dim->Owner().SetActive(true);
    panel->Owner().SetActive(true);
    const auto withBar = Draw();
    (void)Draw();
    ASSERT_TRUE(renderer->Stats().sceneKept);

    // The bar under the dim is hidden as the panel stands (a result screen hides the HUD's bar).
    bar->Owner().SetActive(false);
    const auto hidden = Draw();
    EXPECT_FALSE(renderer->Stats().sceneKept) << "the kept picture still held the hidden bar";
    EXPECT_GT(Differences(hidden, withBar), 0);
    const auto again = Draw();
    EXPECT_TRUE(renderer->Stats().sceneKept) << "kept again once the UI under the dim stands still";
    EXPECT_EQ(Differences(again, hidden), 0);
}

TEST_F(FrameRendererTest, InAFramebufferWithinTheBudgetTheKeptPictureIsTheFreshOneAndAShownFrameIsNotDrawnAgain) {
    // The size a page's canvas gets on this screen: within the budget, so no frame of the screen's
    // size is copied; the UI, laid out on the screen, is drawn at that size.
    const engine::FrameSize size = renderer->FitBacking(kWidth, kHeight, 2);
    ASSERT_LT(size.width, kWidth);
    ASSERT_LE(static_cast<double>(size.width) * size.height, engine::FrameRenderer::kPixelBudget);
    dim->Owner().SetActive(true);
    panel->Owner().SetActive(true);
    const auto first = Draw(size.width, size.height);
    EXPECT_FALSE(renderer->Stats().sceneKept);
    const auto second = Draw(size.width, size.height);
    EXPECT_TRUE(renderer->Stats().sceneKept);
    EXPECT_EQ(Differences(second, first), 0) << "the kept picture and the UI over it are the fresh frame";

    // Where the platform shows the last frame until another is drawn, a still frame draws nothing;
    // what the framebuffer holds (here, without a swap) is still that frame.
    renderer->SetKeepsShownFrame(true);
    (void)Draw(size.width, size.height, false);
    const auto shown = Draw(size.width, size.height, false);
    EXPECT_EQ(renderer->Stats().drawCalls, 0);
    EXPECT_EQ(renderer->Stats().uiCoverage, 0);
    EXPECT_EQ(Differences(shown, first), 0);
    panel->Color = {0.2f, 0.8f, 0.3f, 1};
    EXPECT_GT(Differences(Draw(size.width, size.height), first), size.width * size.height / 10) << "a changed UI is drawn";
    EXPECT_GT(renderer->Stats().drawCalls, 0);
    dim->Owner().SetActive(false);
    panel->Owner().SetActive(false);
    (void)Draw(size.width, size.height);
    EXPECT_FALSE(renderer->Stats().sceneKept) << "without the backdrop every frame is drawn";
    EXPECT_GT(renderer->Stats().drawCalls, 1);
}

TEST(FrameBacking, TheBudgetFirstThenTheFramebufferDownToAPixelAPointThenTheSceneToHalfOfThat) {
    struct Case {
        const char* what;
        double width, height, ratio;
        float scale;
        int backingWidth, backingHeight;
        float sceneScale;
    };
    const Case cases[] = {
        // 1170 x 2532 is 2.96 Mpx: a linear factor of 0.6877 brings it to the budget.
        {"a phone at scale 3, full scale: the budget", 1170, 2532, 3, 1, 804, 1740, 1},
        {"... three quarters: the framebuffer shrinks", 1170, 2532, 3, 0.75f, 499, 1081, 1},
        {"... five eighths: a pixel a point, the scene below it", 1170, 2532, 3, 0.625f, 390, 844, 0.8906f},
        {"... at the floor: what a phone at scale 1 draws at its floor", 1170, 2532, 3, 0.5f, 390, 844, 0.5f},
        {"a phone at scale 1: the scale is the scene's", 390, 844, 1, 0.75f, 390, 844, 0.75f},
        {"... at the floor", 390, 844, 1, 0.5f, 390, 844, 0.5f},
        {"a phone at scale 2 (1.3 Mpx, within the budget)", 780, 1688, 2, 1, 780, 1688, 1},
        {"... three quarters", 780, 1688, 2, 0.75f, 487, 1055, 1},
        {"... at the floor", 780, 1688, 2, 0.5f, 390, 844, 0.5f},
        {"a screen of fewer pixels than points", 300, 600, 0.5, 0.5f, 300, 600, 0.5f},
        {"a 4K screen at scale 4", 2160, 3840, 4, 0.5f, 540, 960, 0.5f},
        {"a scale below the floor counts as the floor", 390, 844, 1, 0.1f, 390, 844, 0.5f},
    };
    for (const Case& c : cases) {
        const engine::Backing b = engine::FrameRenderer::BackingFor(c.width, c.height, c.ratio, c.scale);
        EXPECT_EQ(b.size.width, c.backingWidth) << c.what;
        EXPECT_EQ(b.size.height, c.backingHeight) << c.what;
        EXPECT_NEAR(b.sceneScale, c.sceneScale, 1e-3) << c.what;
        EXPECT_LE(static_cast<double>(b.size.width) * b.size.height, engine::FrameRenderer::kPixelBudget) << c.what;
    }
}

TEST_F(FrameRendererTest, AfterTheContextIsRebuiltTheSameFrameIsDrawn) {
    dim->Owner().SetActive(true);
    panel->Owner().SetActive(true);
    renderer->SetStatsShown(true);
    const auto before = Draw();
    renderer->ContextRestored();
    const auto after = Draw();
    EXPECT_FALSE(renderer->Stats().sceneKept) << "the kept picture went with the context";
    // The overlay's figures may differ; the rest of the frame may not.
    int differing = 0;
    for (int y = kHeight / 8; y < kHeight; ++y)
        for (int x = 0; x < kWidth * 4; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kWidth * 4 + static_cast<std::size_t>(x);
            differing += std::abs(before[i] - after[i]) > 2 ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(FrameRendererTest, ARendererBuiltInStepsDrawsTheSameFrame) {
    dim->Owner().SetActive(true);
    panel->Owner().SetActive(true);
    const auto atOnce = Draw();

    renderer = std::make_unique<engine::FrameRenderer>();
    EXPECT_TRUE(renderer->ProgramsPending()) << "the shaders are started, not yet asked about";
    renderer->LoadFont({"/no/such/font.ttf", std::string(CROWD_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf"});
    int finished = 0;
    while (renderer->ProgramsPending() && finished < 50) finished += renderer->FinishReadyProgram() ? 1 : 0;
    EXPECT_FALSE(renderer->ProgramsPending());
    EXPECT_EQ(finished, 5) << "the scene's three, the marks' and the UI's, one a call";
    EXPECT_FALSE(renderer->FinishReadyProgram()) << "nothing is left to ask about";
    EXPECT_EQ(Differences(Draw(), atOnce), 0);

    // Drawn before any was asked about, the first frame asks about them all.
    renderer = std::make_unique<engine::FrameRenderer>();
    renderer->LoadFont({std::string(CROWD_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf"});
    EXPECT_EQ(Differences(Draw(), atOnce), 0);
    EXPECT_FALSE(renderer->ProgramsPending());
}

TEST_F(FrameRendererTest, AShaderThatDoesNotBuildIsNamedWhenItIsAskedAbout) {
    constexpr const char* kVertex = "in vec2 a;\nout vec2 v;\nvoid main() { v = a; gl_Position = vec4(a, 0, 1); }\n";
    constexpr const char* kFragment =
        "in vec2 v;\nout vec4 c;\nvoid main() { c = vec4(v, 0, 1); }\n";
    struct Case {
        const char *vertex, *fragment, *message;
    };
    const Case cases[] = {
        {"void main() { gl_Position = nothing; }\n", kFragment, "the probe vertex shader does not compile"},
        {kVertex, "out vec4 c;\nvoid main() { c = 1; }\n", "the probe fragment shader does not compile"},
        // Each stage compiles; the pair disagrees on the varying's type.
        {kVertex, "in vec3 v;\nout vec4 c;\nvoid main() { c = vec4(v, 1); }\n",
         "the probe shaders do not link"},
    };
    for (const Case& c : cases) {
        engine::gl::PendingProgram pending = engine::gl::StartProgram(c.vertex, c.fragment, "probe");
        EXPECT_FALSE(pending.Empty()) << "starting asks GL nothing, so it cannot fail yet";
        try {
            (void)engine::gl::FinishProgram(pending);
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(pending.Empty()) << "nothing is left behind";
        EXPECT_THROW((void)engine::gl::LinkProgram(c.vertex, c.fragment, "probe"), std::runtime_error);
    }
    engine::gl::PendingProgram good = engine::gl::StartProgram(kVertex, kFragment, "probe");
    EXPECT_TRUE(engine::gl::ProgramDone(good)) << "with no way to ask, a program counts as done";
    const unsigned program = engine::gl::FinishProgram(good);
    EXPECT_NE(program, 0u);
    EXPECT_TRUE(good.Empty());
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
