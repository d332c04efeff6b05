#pragma once
// The renderer on OpenGL ES 3.0, which is also WebGL2: one code path for the desktop window and the
// browser canvas. A scene with a main camera is drawn through its draw list (GlSceneRenderer.h);
// a scene without one (a boot or loading screen) shows the cleared frame with a disc under the held
// pointer, and a faint one where the pointer was last released, so that input can still be seen.
//
//   GlRenderer       compiles its shaders; needs a current GLES 3.0 / WebGL2 context (throws
//                    std::runtime_error when the context refuses them)
//   Render           draws one frame of the scene (or of none) into the current framebuffer of
//                    width × height pixels; the camera's aspect follows that size
//   Prepare / DrawSceneInto / DrawMarks   the same frame in steps, for a caller that picks the
//                    framebuffer: Prepare builds the draw list (true when the scene has a view)
//   ContextRestored  the GL context was lost and is back: every GL object made again
//   FinishReadyProgram / ProgramsPending   the shaders compile while the caller goes on: asks GL
//                    about one whose compile is done (true when it did); Prepare finishes the rest
//   StartProgramsFor(scene, w, h)   starts compiling the variants the scene's first frame draws
//   LastDrawList / DrawCalls / Triangles   what the last frame drew, for tests and tools
//   MarkerRadius     the disc's radius in pixels for a framebuffer of that size
//   kClearColor, kMarkerColor, kReleasedAlpha   what a frame shows; tests look for these

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include <cstdint>
#include <memory>

#include "engine/render/DrawList.h"
#include "engine/render/backends/gl/GlSceneRenderer.h"
#include "engine/render/backends/gl/PointerMarks.h"

namespace engine {

class GlRenderer {
public:
    // Colours are whole 8-bit steps so that a read-back pixel can be compared exactly.
    static constexpr Color kClearColor{24.0f / 255, 28.0f / 255, 40.0f / 255, 1};
    static constexpr Color kMarkerColor{255.0f / 255, 136.0f / 255, 0.0f / 255, 1};
    static constexpr float kReleasedAlpha = 0.35f;

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(const Scene* scene, const InputState& input, int width, int height);
    void Render(const InputState& input, int width, int height) { Render(nullptr, input, width, height); }
    [[nodiscard]] const DrawList& LastDrawList() const noexcept { return _list; }
    [[nodiscard]] bool Prepare(const Scene* scene, const InputState& input, int width, int height);
    void DrawSceneInto(int targetWidth, int targetHeight) { _scene->DrawInto(_list, targetWidth, targetHeight); }
    // The marks of a width x height screen, into a target of targetWidth x targetHeight (-1: the same).
    void DrawMarks(int width, int height, int targetWidth = -1, int targetHeight = -1) const;
    void ContextRestored();
    [[nodiscard]] bool FinishReadyProgram();
    void StartProgramsFor(const Scene& scene, int width, int height);
    [[nodiscard]] bool ProgramsPending() const noexcept { return !_pending.Empty() || _scene->ProgramsPending(); }
    [[nodiscard]] int DrawCalls() const noexcept { return _list.GetView().valid ? _scene->DrawCalls() : 0; }
    [[nodiscard]] std::int64_t Triangles() const noexcept { return _list.GetView().valid ? _scene->Triangles() : 0; }

    [[nodiscard]] static float MarkerRadius(int width, int height) noexcept;

private:
    void MakeGlObjects();
    void FinishMarkProgram();
    void DrawMark(Vec2 center, float radius, float alpha) const;

    unsigned _program = 0;
    gl::PendingProgram _pending;  // the marks' program, started, not yet asked about
    unsigned _vertexArray = 0;
    int _centerLocation = -1;
    int _radiusLocation = -1;
    int _viewportLocation = -1;
    int _colorLocation = -1;
    PointerMarks _marks;
    DrawList _list;
    std::unique_ptr<GlSceneRenderer> _scene;
};

}  // namespace engine
