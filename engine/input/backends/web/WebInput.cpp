/*
 * Touch and mouse share one pointer: whichever presses first owns it, and presses of the other are
 * ignored until it lets go, as _touchId and _mouseDown record. Positions go through ToPixels,
 * which chooses the target size and leaves the scaling and the flip of y to CssToPixels. The sizes
 * last set are read at each event, so a change applies from the next one.
 */
#include "engine/input/backends/web/WebInput.h"

#include <array>
#include <cmath>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<std::string_view, Key>, 12> kCodes{{
    {"KeyW", Key::W}, {"KeyA", Key::A}, {"KeyS", Key::S}, {"KeyD", Key::D},
    {"Space", Key::Space}, {"Escape", Key::Escape}, {"Enter", Key::Enter}, {"NumpadEnter", Key::Enter},
    {"ArrowUp", Key::Up}, {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
}};

}  // namespace

Vec2 CssToPixels(double x, double y, const CanvasSize& canvas) noexcept {
    // The backing store's own ratio rather than devicePixelRatio: it is what the pixels really are
    // after the page rounded the canvas's size.
    const double fallback = canvas.pixelRatio;
    // A canvas of 400 x 300 CSS pixels over 600 x 450 real ones scales by 1.5, so (100, 50)
    // becomes (150, 450 - 75) = (150, 375).
    const double sx = canvas.cssWidth > 0 ? canvas.width / canvas.cssWidth : fallback;
    const double sy = canvas.cssHeight > 0 ? canvas.height / canvas.cssHeight : fallback;
    return {static_cast<float>(x * sx), static_cast<float>(canvas.height - y * sy)};
}

Key KeyFromDomCode(std::string_view code) noexcept {
    for (const auto& [name, key] : kCodes)
        if (name == code) return key;
    return Key::Other;
}

std::string NamedKeyCodes() {
    std::string list;
    for (const auto& [name, key] : kCodes) {
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

std::string_view NamedKeyCode(int index) noexcept {
    // The range is checked while the index is still signed, so a negative one also gives an empty
    // view. The view points at a string literal and never dangles.
    return index >= 0 && index < static_cast<int>(kCodes.size()) ? kCodes[static_cast<std::size_t>(index)].first : std::string_view();
}

Vec2 WebInput::ToPixels(double x, double y) const {
    CanvasSize canvas{_cssWidth, _cssHeight, 0, 0, _pixelRatio};
    // Both sides must be above 0, or the size is worked out from the CSS size: 333.5 at ratio 1.5
    // is 500.25, rounded to 500.
    const bool screenSet = _screenWidth > 0 && _screenHeight > 0;
    canvas.width = screenSet ? _screenWidth : static_cast<int>(std::lround(_cssWidth * _pixelRatio));
    canvas.height = screenSet ? _screenHeight : static_cast<int>(std::lround(_cssHeight * _pixelRatio));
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
        // PointerUp carries the position too, so no separate move is queued.
        Release(at);
        return;
    }
    _input.PointerMove(at);
}

void WebInput::MouseUp(double x, double y) {
    // Queues nothing when MouseMoved has already ended the press, or when MouseDown ignored it
    // because a finger was the pointer.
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
    // Unnamed keys are queued as well, as Key::Other, so AnyKeyHeld sees them.
    return key != Key::Other;
}

}  // namespace engine
