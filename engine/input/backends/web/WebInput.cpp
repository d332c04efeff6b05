#include "engine/input/backends/web/WebInput.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <utility>

namespace engine {
namespace {

WebInput& Of(void* userData) { return *static_cast<WebInput*>(userData); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* userData) {
    WebInput& input = Of(userData);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!t.isChanged) continue;
        const auto x = static_cast<double>(t.targetX), y = static_cast<double>(t.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: input.TouchStarted(t.identifier, x, y); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: input.TouchMoved(t.identifier, x, y); break;
            default: input.TouchEnded(t.identifier, x, y); break;  // touchend, touchcancel
        }
    }
    return EM_TRUE;  // no emulated mouse events, no page scrolling or zooming
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* userData) {
    WebInput& input = Of(userData);
    const auto x = static_cast<double>(event->targetX), y = static_cast<double>(event->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (event->button != 0) return EM_FALSE;
            input.MouseDown(x, y);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (event->button != 0) return EM_FALSE;
            input.MouseUp(x, y);
            return EM_TRUE;
        default: input.MouseMoved(x, y, (event->buttons & 1) != 0); return EM_FALSE;
    }
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* userData) {
    if (event->repeat) return EM_FALSE;
    // Keys the game does not name keep their browser meaning (reload, developer tools, ...).
    return Of(userData).KeyChanged(event->code, type == EMSCRIPTEN_EVENT_KEYDOWN) ? EM_TRUE : EM_FALSE;
}

CanvasSize MeasureCanvas(const std::string& selector) {
    CanvasSize size;
    emscripten_get_element_css_size(selector.c_str(), &size.cssWidth, &size.cssHeight);
    emscripten_get_canvas_element_size(selector.c_str(), &size.width, &size.height);
    return size;
}

void Register(const char* canvas, void* self, bool on) {
    const auto touch = on ? OnTouch : nullptr;
    const auto mouse = on ? OnMouse : nullptr;
    const auto key = on ? OnKey : nullptr;
    emscripten_set_touchstart_callback(canvas, self, EM_FALSE, touch);
    emscripten_set_touchmove_callback(canvas, self, EM_FALSE, touch);
    emscripten_set_touchend_callback(canvas, self, EM_FALSE, touch);
    emscripten_set_touchcancel_callback(canvas, self, EM_FALSE, touch);
    emscripten_set_mousedown_callback(canvas, self, EM_FALSE, mouse);
    emscripten_set_mousemove_callback(canvas, self, EM_FALSE, mouse);
    emscripten_set_mouseup_callback(canvas, self, EM_FALSE, mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, key);
}

}  // namespace

Vec2 CssToPixels(double x, double y, const CanvasSize& canvas) noexcept {
    // The backing store's own ratio rather than devicePixelRatio: it is what the pixels really are
    // after the page rounded the canvas's size.
    const double fallback = emscripten_get_device_pixel_ratio();
    const double sx = canvas.cssWidth > 0 ? canvas.width / canvas.cssWidth : fallback;
    const double sy = canvas.cssHeight > 0 ? canvas.height / canvas.cssHeight : fallback;
    return {static_cast<float>(x * sx), static_cast<float>(canvas.height - y * sy)};
}

Key KeyFromDomCode(std::string_view code) noexcept {
    static constexpr std::array<std::pair<std::string_view, Key>, 12> kCodes{{
        {"KeyW", Key::W}, {"KeyA", Key::A}, {"KeyS", Key::S}, {"KeyD", Key::D},
        {"Space", Key::Space}, {"Escape", Key::Escape}, {"Enter", Key::Enter}, {"NumpadEnter", Key::Enter},
        {"ArrowUp", Key::Up}, {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
    }};
    for (const auto& [name, key] : kCodes)
        if (name == code) return key;
    return Key::Other;
}

WebInput::WebInput(std::string canvasSelector, InputState& input) : _canvas(std::move(canvasSelector)), _input(input) {
    Register(_canvas.c_str(), this, true);
}

WebInput::~WebInput() { Register(_canvas.c_str(), this, false); }

Vec2 WebInput::ToPixels(double x, double y) const {
    CanvasSize canvas = MeasureCanvas(_canvas);
    if (_screenWidth > 0 && _screenHeight > 0) {
        canvas.width = _screenWidth;
        canvas.height = _screenHeight;
    }
    return CssToPixels(x, y, canvas);
}

void WebInput::TouchStarted(long id, double x, double y) {
    if (_touchId >= 0 || _mouseDown) return;
    _touchId = id;
    _input.PointerDown(ToPixels(x, y));
}

void WebInput::TouchMoved(long id, double x, double y) {
    if (id == _touchId) _input.PointerMove(ToPixels(x, y));
}

void WebInput::TouchEnded(long id, double x, double y) {
    if (id != _touchId) return;
    _touchId = -1;
    _input.PointerUp(ToPixels(x, y));
}

void WebInput::MouseDown(double x, double y) {
    if (_touchId >= 0 || _mouseDown) return;
    _mouseDown = true;
    _input.PointerDown(ToPixels(x, y));
}

void WebInput::MouseMoved(double x, double y, bool primaryButtonHeld) {
    if (_touchId >= 0) return;
    const Vec2 at = ToPixels(x, y);
    // A release outside the canvas never reaches it; the next move over it shows the button is up.
    if (_mouseDown && !primaryButtonHeld) {
        Release(at);
        return;
    }
    _input.PointerMove(at);
}

void WebInput::MouseUp(double x, double y) {
    if (_mouseDown) Release(ToPixels(x, y));
}

void WebInput::Release(Vec2 at) {
    _mouseDown = false;
    _input.PointerUp(at);
}

bool WebInput::KeyChanged(std::string_view code, bool down) {
    const Key key = KeyFromDomCode(code);
    if (down)
        _input.KeyDown(key);
    else
        _input.KeyUp(key);
    return key != Key::Other;
}

}  // namespace engine
