// The renderer's CPU side: building a frame's draw list from the render data, and building plus
// submitting it to GLES 3.0 (Mesa's software driver through a surfaceless EGL context, so the
// submission figure is our calls into the driver, not a GPU's work). Scenes: the showcase street
// (a level's size) and a generated street of 2,000 walking characters with shadows.
#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderData.h"
#include "engine/render/backends/gl/GlRenderer.h"
#include "engine/runtime/EngineComponents.h"

namespace {

constexpr int kWidth = 1170, kHeight = 2532;  // a phone upright at three device pixels per point

std::string Showcase() { return std::string(CROWD_SOURCE_DIR) + "/tests/render/showcase"; }

// A street of buildings with `characters` people walking on it in rows, each with its shadow and
// its animation controller, under a camera high behind them.
void BuildCrowd(engine::Scene& scene, int characters) {
    engine::SceneObject& eye = scene.CreateObject("Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0, 40, -30});
    eye.GetTransform().SetRotation(engine::Quat::Euler(40, 0, 0));
    auto camera = eye.AddComponent<engine::Camera>();
    camera->FarClip = 300;
    const auto add = [&scene](const char* name, const char* mesh, const char* material, engine::Vec3 at, engine::Vec3 size) {
        engine::SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto r = o.AddComponent<engine::MeshRenderer>();
        r->Mesh = mesh;
        r->Size = size;
        r->SetSharedMaterial(engine::MaterialLibrary::Shared().Get(material));
        return r;
    };
    add("Ground", "plane", "ground", {0, 0, 60}, {400, 1, 400});
    add("Street", "plane", "street", {0, 0.02f, 60}, {40, 1, 300});
    for (int i = 0; i < 40; ++i)
        add("Building", "building", "building", {i % 2 ? 30.0f : -30.0f, 0, -20.0f + 8.0f * static_cast<float>(i / 2)}, {12, 16, 7})
            ->Tint = {1, 0.8f, 0.85f, 1};
    for (int i = 0; i < characters; ++i) {
        const float x = -18.0f + 0.9f * static_cast<float>(i % 40);
        const float z = 0.9f * static_cast<float>(i / 40);
        auto r = add("Character", "character", i % 3 ? "character_bystander" : "character_follower", {x, 0, z}, {1, 1, 1});
        r->CastShadow = true;
        auto anim = r->Owner().AddComponent<engine::AnimationController>();
        anim->Rules = {"Run=Run", "Walk=Walk"};
        anim->SetBool(i % 2 ? "Run" : "Walk", true);
    }
}

struct Fixture {
    explicit Fixture(int characters) {
        engine::RegisterEngineComponents(runtime.Registry());
        engine::InstallAnimation(runtime.Phases(), runtime.Registry());
        engine::InstallRender(runtime.Phases(), runtime.Registry());
        runtime.GetScreen().Set(kWidth, kHeight);
        if (characters > 0) {
            runtime.SetBuildList({{"crowd", "", [characters](engine::Scene& s) { BuildCrowd(s, characters); }}});
        } else {
            engine::MaterialLibrary::Shared().LoadFolder(Showcase() + "/materials");
            runtime.SetBuildList({{"showcase", Showcase() + "/showcase.json", {}}});
        }
        runtime.LoadSceneNow(0);
        runtime.RunFrame(1.0f / 60);
    }
    engine::Runtime runtime;
};

// A surfaceless GLES 3.0 context of Mesa's, current for the benchmarks that submit.
class HeadlessContext {
public:
    HeadlessContext() {
        setenv("EGL_PLATFORM", "surfaceless", 0);
        _display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, nullptr, nullptr)) return;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint config[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig chosen;
        EGLint count = 0;
        if (!eglChooseConfig(_display, config, &chosen, 1, &count) || count == 0) return;
        const EGLint context[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        _context = eglCreateContext(_display, chosen, EGL_NO_CONTEXT, context);
        if (_context == EGL_NO_CONTEXT) return;
        const EGLint surface[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};
        _surface = eglCreatePbufferSurface(_display, chosen, surface);
        _ok = eglMakeCurrent(_display, _surface, _surface, _context);
    }
    ~HeadlessContext() {
        if (_display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_surface != EGL_NO_SURFACE) eglDestroySurface(_display, _surface);
        if (_context != EGL_NO_CONTEXT) eglDestroyContext(_display, _context);
        eglTerminate(_display);
    }
    [[nodiscard]] bool Ok() const { return _ok; }

private:
    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
    EGLSurface _surface = EGL_NO_SURFACE;
    bool _ok = false;
};

void BM_BuildDrawList(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    engine::DrawList list;
    for (auto _ : state) {
        list.Build(f.runtime.ActiveScene(), kWidth, kHeight);
        benchmark::DoNotOptimize(list.LastStats().instances);
    }
    state.counters["instances"] = list.LastStats().instances;
    state.counters["batches"] = list.LastStats().batches;
}
BENCHMARK(BM_BuildDrawList)->ArgName("characters")->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

// Build and submit: the renderer's whole CPU side of a frame for the phone's size. The driver's
// own drawing (glFinish) is left out of the figure: it is the GPU's work on a phone. Mesa's
// software driver runs vertex shaders inside the draw calls, though, so with it this figure is an
// upper bound that holds the posing of every character's vertices.
void BM_BuildAndSubmit(benchmark::State& state) {
    static HeadlessContext context;
    if (!context.Ok()) {
        state.SkipWithError("no surfaceless EGL context with GLES 3.0 here");
        return;
    }
    Fixture f(static_cast<int>(state.range(0)));
    engine::GlRenderer renderer;
    // The first frame links the shader variants and uploads the pictures it meets.
    renderer.Render(&f.runtime.ActiveScene(), f.runtime.GetInput(), kWidth, kHeight);
    glFinish();
    for (auto _ : state) {
        renderer.Render(&f.runtime.ActiveScene(), f.runtime.GetInput(), kWidth, kHeight);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = renderer.DrawCalls();
    state.counters["instances"] = renderer.LastDrawList().LastStats().instances;
}
BENCHMARK(BM_BuildAndSubmit)->ArgName("characters")->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

// The Animation phase for the same scenes, for scale.
void BM_AnimateScene(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) engine::AnimateScene(f.runtime.ActiveScene(), 1.0f / 60);
}
BENCHMARK(BM_AnimateScene)->ArgName("characters")->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
