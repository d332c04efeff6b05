#include "engine/render/backends/gl/FrameRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/core/Time.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

// The overlay's figures are averaged over this long: a developer reads them, a frame's jitter hides them.
constexpr double kStatsPeriod = 0.5;
// The most UI, in pixels per screen pixel, drawn at the screen's own size; more goes into the
// smaller frame with the scene.
constexpr double kFullSizeUi = 0.5;
// A frame this long is a pause (a hidden page, a debugger), not a frame time.
constexpr double kLongestFrame = 1.0;

int Scaled(int size, double scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

}  // namespace

Backing FrameRenderer::BackingFor(double screenWidth, double screenHeight, double pixelsPerPoint, float scale) noexcept {
    // Linear factors of the screen's size: what the budget allows, and the least the framebuffer
    // is given (a pixel a point; the budget's, were it less). The scale runs from the budget at 1
    // to half of that least at the floor, so that at its floor a phone of any device scale draws
    // what one of scale 1 draws at its own: the framebuffer stops shrinking at a pixel a point, and
    // the scene inside it goes on down to half of that.
    const double pixels = screenWidth * screenHeight;
    const double budget = pixels > kPixelBudget ? std::sqrt(kPixelBudget / pixels) : 1.0;
    const double least = std::min(budget, pixelsPerPoint > 1 ? 1 / pixelsPerPoint : 1.0);
    constexpr double kFloor = ResolutionController::kFloor;
    const double lowest = least * kFloor;
    const double wanted = lowest + (budget - lowest) * (std::clamp(static_cast<double>(scale), kFloor, 1.0) - kFloor) / (1 - kFloor);
    const double backing = std::max(wanted, least);
    // Rounded down when scaled, so that the result never lies past the budget (the frame would
    // then be drawn smaller still and copied up).
    const auto side = [backing](double size) {
        return std::max(1, static_cast<int>(backing < 1 ? std::floor(size * backing) : std::lround(size)));
    };
    return {{side(screenWidth), side(screenHeight)}, static_cast<float>(std::min(1.0, wanted / backing))};
}

FrameSize FrameRenderer::FitBacking(double screenWidth, double screenHeight, double pixelsPerPoint) noexcept {
    const Backing backing = BackingFor(screenWidth, screenHeight, pixelsPerPoint, _dynamic ? _resolution.Scale() : 1.0f);
    _sceneInBacking = backing.sceneScale;
    _backing = backing.size;
    return backing.size;
}

FrameRenderer::FrameRenderer(const std::vector<std::string>& fontPaths) : _ui(fontPaths) {}

void FrameRenderer::ContextRestored() {
    _scene.ContextRestored();
    _ui.ContextRestored();
    _frame.Forget();
    _small.Forget();
    _kept.Forget();
    _keptFor = {};
    _shownValid = false;
    _timed = false;  // the time lost is no frame's
}

void FrameRenderer::Time() {
    const Clock::time_point now = Clock::now();
    const double seconds = _timed ? std::chrono::duration<double>(now - _last).count() : 0;
    _last = now;
    const bool counted = _timed && seconds < kLongestFrame;
    _timed = true;
    if (!counted) return;
    const int fps = engine::Time::TargetFrameRate();
    _resolution.SetTargetFrameTime(fps > 0 ? 1.0 / fps : 1.0 / 60);
    if (_dynamic) _resolution.Update(seconds);
    ++_windowFrames;
    _windowSeconds += seconds;
    if (_windowSeconds < kStatsPeriod) return;
    _stats.fps = _windowFrames / _windowSeconds;
    _stats.frameMs = 1000 * _windowSeconds / _windowFrames;
    _windowFrames = 0;
    _windowSeconds = 0;
}

void FrameRenderer::DrawSceneOnto(GlFrameTarget* target, int width, int height, int sceneWidth, int sceneHeight) {
    if (sceneWidth == width && sceneHeight == height) {
        if (target) target->Bind();
        else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
        }
        _scene.DrawSceneInto(width, height);
        return;
    }
    _small.Fit(sceneWidth, sceneHeight);
    _small.Bind();
    _scene.DrawSceneInto(sceneWidth, sceneHeight);
    _small.CopyTo(target, width, height);
}

void FrameRenderer::Render(Scene& scene, const InputState& input, int width, int height) {
    Time();
    const bool view = _scene.Prepare(&scene, input, width, height);
    if (width <= 0 || height <= 0) return;  // a minimised window has no pixels to draw
    _ui.Build(scene, width, height);
    const std::size_t uiQuads = _ui.Quads().size();
    if (_statsShown) AddStatsOverlay(width, height);
    const std::size_t quads = _ui.Quads().size();
    const double screen = static_cast<double>(width) * height;
    // The default framebuffer: the screen, or the smaller backing store the platform stretches onto it.
    const bool backed = _sceneInBacking >= 0;
    const int outWidth = backed ? _backing.width : width, outHeight = backed ? _backing.height : height;
    const double outPixels = static_cast<double>(outWidth) * outHeight / screen;

    if (!view) {
        // A scene without a camera (a boot screen): the cleared frame and the pointer, at full size.
        _keptFor = {};
        _scene.DrawMarks(width, height, outWidth, outHeight);
        _ui.Draw(0, quads, outWidth, outHeight);
        _stats = {_stats.fps, _stats.frameMs, _ui.DrawCalls(), static_cast<std::int64_t>(2 * quads), 1,
                  CoveredPixels(_ui.Quads(), 0, uiQuads, width, height) * outPixels / screen, false};
        return;
    }

    const double budget = screen > kPixelBudget ? std::sqrt(kPixelBudget / screen) : 1.0;
    const int frameWidth = backed ? outWidth : Scaled(width, budget), frameHeight = backed ? outHeight : Scaled(height, budget);
    const float scale = _sceneInBacking >= 0 ? _sceneInBacking : _dynamic ? _resolution.Scale() : 1.0f;
    const int sceneWidth = Scaled(frameWidth, scale), sceneHeight = Scaled(frameHeight, scale);
    GlFrameTarget* frame = frameWidth != outWidth || frameHeight != outHeight ? &_frame : nullptr;
    if (frame) frame->Fit(frameWidth, frameHeight);

    const int backdrop = FullScreenBackdrop(_ui.Quads(), width, height);
    const std::size_t over = backdrop >= 0 ? static_cast<std::size_t>(backdrop) + 1 : 0;  // the UI drawn each frame
    // A light UI is drawn at the screen's own size, straight over the stretched scene (one copy
    // fewer); one that covers much of the screen is drawn into the smaller frame with the scene.
    const bool uiOnScreen = !frame || CoveredPixels(_ui.Quads(), over, quads, width, height) <= kFullSizeUi * screen;
    FrameStats drawn{_stats.fps, _stats.frameMs, 0, 0, _dynamic ? _resolution.Scale() : 1.0f, 0, false};
    const auto sceneDrawn = [&] {
        drawn.drawCalls += _scene.DrawCalls();
        drawn.triangles += _scene.Triangles();
    };
    const auto uiDrawn = [&](std::size_t first, std::size_t last, double pixelsPerScreenPixel) {
        drawn.drawCalls += first < last ? 1 : 0;
        drawn.triangles += static_cast<std::int64_t>(2 * (last - std::min(first, last)));
        drawn.uiCoverage += CoveredPixels(_ui.Quads(), first, std::min(last, uiQuads), width, height) * pixelsPerScreenPixel / screen;
    };
    const double framePixels = static_cast<double>(frameWidth) * frameHeight / screen;
    const auto toScreen = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, outWidth, outHeight);
    };

    if (backdrop < 0) {
        _keptFor = {};
        _shownValid = false;
        if (uiOnScreen) {
            DrawSceneOnto(nullptr, outWidth, outHeight, sceneWidth, sceneHeight);
            sceneDrawn();
            toScreen();
            _ui.Draw(0, quads, outWidth, outHeight);
            uiDrawn(0, quads, outPixels);
        } else {
            DrawSceneOnto(frame, frameWidth, frameHeight, sceneWidth, sceneHeight);
            sceneDrawn();
            frame->Bind();
            _ui.Draw(0, quads, frameWidth, frameHeight);
            uiDrawn(0, quads, framePixels);
            frame->CopyTo(nullptr, outWidth, outHeight);
            ++drawn.drawCalls;
        }
        const int targetWidth = uiOnScreen ? outWidth : frameWidth, targetHeight = uiOnScreen ? outHeight : frameHeight;
        drawn.drawCalls += sceneWidth != targetWidth || sceneHeight != targetHeight ? 1 : 0;  // the scene's stretch
        _stats = drawn;
        return;
    }

    // Under a backdrop: the scene and what lies under the backdrop are one kept picture, taken
    // again when a size or the UI under it changes (a bar hidden as the panel opens): the scene
    // under it stands still, what the game shows or hides there does not.
    const auto under = _ui.Quads().begin() + static_cast<std::ptrdiff_t>(over);
    const bool keptAgain = _keptFor.width != frameWidth || _keptFor.height != frameHeight ||
                           _keptFor.sceneWidth != sceneWidth || _keptFor.sceneHeight != sceneHeight ||
                           !std::equal(_ui.Quads().begin(), under, _keptFor.under.begin(), _keptFor.under.end());
    if (keptAgain) {
        _kept.Fit(frameWidth, frameHeight);
        DrawSceneOnto(&_kept, frameWidth, frameHeight, sceneWidth, sceneHeight);
        sceneDrawn();
        _kept.Bind();
        _ui.Draw(0, over, frameWidth, frameHeight);
        uiDrawn(0, over, framePixels);
        _keptFor.width = frameWidth;
        _keptFor.height = frameHeight;
        _keptFor.sceneWidth = sceneWidth;
        _keptFor.sceneHeight = sceneHeight;
        _keptFor.under.assign(_ui.Quads().begin(), under);
        _shownValid = false;
    }
    drawn.sceneKept = !keptAgain;
    // Over it the UI goes into the smaller frame, whose picture is kept too: while that UI stands
    // still (a result screen that has counted up), the last frame is copied again, not drawn, or
    // not even copied where the platform keeps showing the last frame.
    const bool still = _shownValid && std::equal(_ui.Quads().begin() + static_cast<std::ptrdiff_t>(over),
                                                 _ui.Quads().end(), _shown.begin(), _shown.end());
    if (still && _keepsShownFrame) {
        // Nothing drawn: the screen shows the last frame.
    } else if (still && frame) {
        frame->CopyTo(nullptr, outWidth, outHeight);
        ++drawn.drawCalls;
    } else if (!frame) {
        _kept.CopyTo(nullptr, outWidth, outHeight);
        ++drawn.drawCalls;
        toScreen();
        _ui.Draw(over, quads, outWidth, outHeight);
        uiDrawn(over, quads, outPixels);
        _shown.assign(_ui.Quads().begin() + static_cast<std::ptrdiff_t>(over), _ui.Quads().end());
        _shownValid = true;
    } else {
        _kept.CopyTo(frame, frameWidth, frameHeight);
        frame->Bind();
        _ui.Draw(over, quads, frameWidth, frameHeight);
        uiDrawn(over, quads, framePixels);
        frame->CopyTo(nullptr, outWidth, outHeight);
        drawn.drawCalls += 2;
        _shown.assign(_ui.Quads().begin() + static_cast<std::ptrdiff_t>(over), _ui.Quads().end());
        _shownValid = true;
    }
    _stats = drawn;
}

void FrameRenderer::AddStatsOverlay(int width, int height) {
    // Three lines at the bottom left, on a dark band, sized for the screen's short side.
    const float size = std::max(14.0f, static_cast<float>(std::min(width, height)) / 26.0f);
    const float pad = size * 0.4f;
    const UiBox band{0, 0, size * 13.5f, size * 3 + pad * 2};
    _ui.AddQuad({UiQuad::Shape::Rect, band, {0.02f, 0.03f, 0.08f, 0.72f}});
    char line[96];
    const Color text{0.86f, 1.0f, 0.62f, 1};
    std::snprintf(line, sizeof line, "%.1f fps  %.1f ms", _stats.fps, _stats.frameMs);
    _ui.AddText(line, {pad, pad + size * 2, band.width - pad, size}, size * 0.9f, text);
    std::snprintf(line, sizeof line, "%d draws  %.1fk tris", _stats.drawCalls, static_cast<double>(_stats.triangles) / 1000);
    _ui.AddText(line, {pad, pad + size, band.width - pad, size}, size * 0.9f, text);
    std::snprintf(line, sizeof line, "scale %.2f%s", _stats.resolutionScale, _stats.sceneKept ? "  (kept)" : "");
    _ui.AddText(line, {pad, pad, band.width - pad, size}, size * 0.9f, text);
}

}  // namespace engine
