#pragma once
// One whole frame on OpenGL ES 3.0 / WebGL2: the scene, its UI over it, and what keeps the pair
// within a phone's fill rate. Every pixel drawn counts against one budget:
//   - a screen of more than kPixelBudget pixels is drawn as a smaller picture and stretched onto
//     it, the UI's pixels with the scene's;
//   - the scene takes a resolution scale of its own under that, from 1/2 to 1, stepped by how
//     long frames take (ResolutionController), when dynamic resolution is on; where the platform
//     stretches the framebuffer itself (FitBacking), the framebuffer shrinks with that scale first;
//   - a light UI (a HUD) is drawn at the screen's size over the stretched scene; one that covers
//     much of the screen goes into the smaller picture with the scene;
//   - under a full-screen backdrop (a result screen, a modal panel) the scene and what is drawn
//     under the backdrop are kept as one picture and drawn again only when the backdrop, the UI
//     under it or the picture's size changes; while the UI over it stands still, the last frame is copied again,
//     or, where the platform keeps showing the last frame when none is drawn (a page's canvas,
//     SetKeepsShownFrame), nothing is drawn at all.
// Needs a current GLES 3.0 / WebGL2 context (throws std::runtime_error when it refuses a shader).
//
//   FrameRenderer(fontPaths)   the scene's and the UI's drawers (see UiRenderer for the font)
//   FrameRenderer() / LoadFont the same in two steps: the drawers (their shaders start compiling),
//                              then the UI's font and glyph atlas (or UseAtlas: one made
//                              without GL, UiRenderer::ReadAtlas)
//   FinishReadyProgram         asks GL about one started shader program whose compile is done
//                              (true when it did); the first frame finishes the rest
//   ProgramsPending            some started program is not asked about yet
//   StartProgramsFor(scene, w, h)  starts compiling the shader variants the scene's first frame
//                              on a w x h screen draws
//   Render(scene, input, w, h) one frame into the default framebuffer of w x h pixels
//   FitBacking(w, h, ratio)    the size for a framebuffer that the platform itself stretches onto
//                              a w x h screen of `ratio` pixels a point (a page's canvas): the
//                              screen's pixels within kPixelBudget and, with dynamic resolution
//                              on, as much fewer as the frame time asks, down to one pixel a
//                              point; below that the scene's scale goes on down to a half (at
//                              the floor a phone draws what one of scale 1 does at its). The UI is then
//                              drawn at the framebuffer's size, and no frame is copied up to the
//                              screen's size on top of the platform's own stretch. Render is still
//                              given the screen's size (the UI's and the pointer's pixels) and
//                              draws into a default framebuffer of the last size fitted.
//   ContextRestored            the GL context was lost and is back: every GL object made again
//   SetDynamicResolution       on: the scene's scale follows the frame time (off: always 1)
//   SetKeepsShownFrame         the default framebuffer keeps showing the last frame when a frame
//                              draws nothing into it (true of a page's canvas, not of a swapped window)
//   SetStatsShown / StatsShown the developer's overlay: fps, frame time, draws, triangles, scale
//   Stats                      the same figures, and the UI's shaded pixels per screen pixel
//   SceneDrawer                the scene's drawer (its last draw list, its marks)

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ResolutionController.h"
#include "engine/render/backends/gl/GlFrameTarget.h"
#include "engine/render/backends/gl/GlRenderer.h"
#include "engine/render/backends/gl/UiRenderer.h"

namespace engine {

struct FrameStats {
    double fps = 0, frameMs = 0;  // over the last half second
    int drawCalls = 0;            // the last frame's
    std::int64_t triangles = 0;   // the last frame's
    float resolutionScale = 1;    // the scene's, under the pixel budget
    double uiCoverage = 0;        // pixels the UI shaded in the last frame, per screen pixel
    bool sceneKept = false;       // the last frame drew the kept picture, not the scene
};

struct FrameSize {
    int width = 0, height = 0;
};

// A framebuffer the platform stretches onto the screen, and the scene's scale inside it.
struct Backing {
    FrameSize size;
    float sceneScale = 1;
};

class FrameRenderer {
public:
    static constexpr double kPixelBudget = GlSceneRenderer::kPixelBudget;

    [[nodiscard]] FrameSize FitBacking(double screenWidth, double screenHeight, double pixelsPerPoint) noexcept;
    // FitBacking's arithmetic, for a resolution scale from ResolutionController::kFloor to 1.
    [[nodiscard]] static Backing BackingFor(double screenWidth, double screenHeight, double pixelsPerPoint, float scale) noexcept;

    FrameRenderer() = default;
    explicit FrameRenderer(const std::vector<std::string>& fontPaths);

    void LoadFont(const std::vector<std::string>& fontPaths) { _ui.LoadFont(fontPaths); }
    void UseAtlas(std::unique_ptr<GlyphAtlas> atlas) { _ui.UseAtlas(std::move(atlas)); }
    [[nodiscard]] bool FinishReadyProgram() { return _scene.FinishReadyProgram() || _ui.FinishReadyProgram(); }
    [[nodiscard]] bool ProgramsPending() const noexcept { return _scene.ProgramsPending() || _ui.ProgramPending(); }
    void StartProgramsFor(const Scene& scene, int width, int height) { _scene.StartProgramsFor(scene, width, height); }

    void Render(Scene& scene, const InputState& input, int width, int height);
    void ContextRestored();
    void SetDynamicResolution(bool on) noexcept { _dynamic = on; }
    void SetKeepsShownFrame(bool kept) noexcept { _keepsShownFrame = kept; }
    void SetStatsShown(bool shown) noexcept { _statsShown = shown; }
    [[nodiscard]] bool StatsShown() const noexcept { return _statsShown; }
    [[nodiscard]] const FrameStats& Stats() const noexcept { return _stats; }
    [[nodiscard]] const GlRenderer& SceneDrawer() const noexcept { return _scene; }

private:
    using Clock = std::chrono::steady_clock;
    // What the kept picture was drawn for: its sizes and the UI under the backdrop, the backdrop
    // last (so its place and colour too).
    struct Kept {
        int width = 0, height = 0, sceneWidth = 0, sceneHeight = 0;  // 0: nothing kept
        std::vector<UiQuad> under;
    };

    void Time();
    void DrawSceneOnto(GlFrameTarget* target, int width, int height, int sceneWidth, int sceneHeight);
    void AddStatsOverlay(int width, int height);

    GlRenderer _scene;
    UiRenderer _ui;
    GlFrameTarget _frame;   // the screen's picture under the budget
    GlFrameTarget _small;   // the scene below the frame's size
    GlFrameTarget _kept;    // the scene and the UI under a backdrop
    Kept _keptFor;          // what _kept shows
    std::vector<UiQuad> _shown;  // the UI over the backdrop in _frame's last picture
    bool _shownValid = false;
    ResolutionController _resolution;
    bool _dynamic = false;
    bool _keepsShownFrame = false;
    float _sceneInBacking = -1;  // the scene's scale inside FitBacking's framebuffer (-1: none fitted)
    FrameSize _backing;          // FitBacking's framebuffer
    bool _statsShown = false;
    FrameStats _stats;
    Clock::time_point _last{};
    bool _timed = false;
    int _windowFrames = 0;
    double _windowSeconds = 0;
    std::string _statsText;
};

}  // namespace engine
