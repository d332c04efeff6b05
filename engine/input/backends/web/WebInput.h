#pragma once
// Feeds the browser's touch, mouse and keyboard events into an InputState (web build only).
//
// The page listens to the canvas's events and hands them on as they come (apps/web: directly
// where the game runs on the page's thread, by message where it runs in a worker, which has no
// events of its own). Touch: the first finger down is the pointer until it lifts, other fingers
// are ignored; the page claims touch events, so the browser sends no emulated mouse events after
// them, and real mice (desktop browsers) come as mouse events. Event positions are CSS pixels
// from the canvas's top-left; the pointer is in canvas pixels (CSS size × devicePixelRatio) with
// the origin bottom-left, or in the screen's pixels where the game set them apart from a backing
// store the browser stretches (SetScreenPixels).
//
//   SetCanvas       the canvas's size on the page and the device pixel ratio, as the page says
//   SetScreenPixels the pixels the pointer is reckoned in, over the canvas's CSS size (0 x 0:
//                   the canvas's CSS size × the device pixel ratio)
//   CssToPixels     the position conversion
//   KeyFromDomCode  a KeyboardEvent.code as our key (Key::Other for keys the game does not name)
//   NamedKeyCodes   the codes KeyFromDomCode names, comma-separated (the page claims those keys);
//                   NamedKeyCode(i) the i-th of them ("" past the end)

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

struct CanvasSize {
    double cssWidth = 0, cssHeight = 0;  // the canvas's size on the page
    int width = 0, height = 0;           // its backing store in pixels
    double pixelRatio = 1;               // devicePixelRatio, where the CSS size is not known yet
};

class WebInput {
public:
    explicit WebInput(InputState& input) : _input(input) {}
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // What the handlers report, positions in CSS pixels from the canvas's top-left.
    void TouchStarted(long id, double x, double y);
    void TouchMoved(long id, double x, double y);
    void TouchEnded(long id, double x, double y);
    void MouseDown(double x, double y);
    void MouseMoved(double x, double y, bool primaryButtonHeld);
    void MouseUp(double x, double y);
    [[nodiscard]] bool KeyChanged(std::string_view code, bool down);  // true when the game names the key
    void SetCanvas(double cssWidth, double cssHeight, double pixelRatio) noexcept {
        _cssWidth = cssWidth;
        _cssHeight = cssHeight;
        _pixelRatio = pixelRatio;
    }
    void SetScreenPixels(int width, int height) noexcept {
        _screenWidth = width;
        _screenHeight = height;
    }

private:
    [[nodiscard]] Vec2 ToPixels(double x, double y) const;
    void Release(Vec2 at);

    InputState& _input;
    double _cssWidth = 0, _cssHeight = 0, _pixelRatio = 1;
    long _touchId = -1;  // the finger that is the pointer, -1 when none
    bool _mouseDown = false;
    int _screenWidth = 0, _screenHeight = 0;
};

[[nodiscard]] Vec2 CssToPixels(double x, double y, const CanvasSize& canvas) noexcept;
[[nodiscard]] Key KeyFromDomCode(std::string_view code) noexcept;
[[nodiscard]] std::string NamedKeyCodes();
[[nodiscard]] std::string_view NamedKeyCode(int index) noexcept;

}  // namespace engine
