#pragma once
// Feeds the browser's touch, mouse and keyboard events into an InputState (web build only).
//
// Touch comes from the canvas's own touch events: the first finger down is the pointer until it
// lifts, other fingers are ignored. The touch handlers claim their events, so the browser sends
// no emulated mouse events after them; real mice (desktop browsers) use the mouse handlers.
// Event positions are CSS pixels from the canvas's top-left; the pointer is in canvas pixels
// (CSS size × devicePixelRatio) with the origin bottom-left, or in the screen's pixels where the
// game set them apart from a backing store the browser stretches (SetScreenPixels).
//
//   WebInput        registers the handlers on the canvas (and keys on the window)
//   ~WebInput       removes them
//   SetScreenPixels the pixels the pointer is reckoned in, over the canvas's CSS size (0 x 0:
//                   the canvas's own backing store, the default)
//   CssToPixels     the position conversion
//   KeyFromDomCode  a KeyboardEvent.code as our key (Key::Other for keys the game does not name)

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

struct CanvasSize {
    double cssWidth = 0, cssHeight = 0;  // the canvas's size on the page
    int width = 0, height = 0;           // its backing store in pixels
};

class WebInput {
public:
    WebInput(std::string canvasSelector, InputState& input);
    ~WebInput();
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
    void SetScreenPixels(int width, int height) noexcept {
        _screenWidth = width;
        _screenHeight = height;
    }

private:
    [[nodiscard]] Vec2 ToPixels(double x, double y) const;
    void Release(Vec2 at);

    std::string _canvas;
    InputState& _input;
    long _touchId = -1;  // the finger that is the pointer, -1 when none
    bool _mouseDown = false;
    int _screenWidth = 0, _screenHeight = 0;
};

[[nodiscard]] Vec2 CssToPixels(double x, double y, const CanvasSize& canvas) noexcept;
[[nodiscard]] Key KeyFromDomCode(std::string_view code) noexcept;

}  // namespace engine
