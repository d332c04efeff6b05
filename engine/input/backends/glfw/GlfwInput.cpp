/*
 * GLFW's callbacks find their GlfwInput through the window's user pointer and call its methods,
 * which translate the event and queue it on the InputState. Button events carry no position, so
 * the last converted cursor position is kept in _pointer and reused for them. The window must
 * outlive this object, whose destructor still calls GLFW with it.
 */
#include "engine/input/backends/glfw/GlfwInput.h"

#include <GLFW/glfw3.h>

namespace engine {
namespace {

GlfwInput& Of(GLFWwindow* window) { return *static_cast<GlfwInput*>(glfwGetWindowUserPointer(window)); }

void OnCursor(GLFWwindow* window, double x, double y) { Of(window).CursorMoved(x, y); }

void OnButton(GLFWwindow* window, int button, int action, int /*mods*/) {
    if (button == GLFW_MOUSE_BUTTON_1 && action != GLFW_REPEAT) Of(window).ButtonChanged(action == GLFW_PRESS);
}

void OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    // Held keys repeat; the input state already knows they are held.
    if (action != GLFW_REPEAT) Of(window).KeyChanged(key, action == GLFW_PRESS);
}

PixelSize WindowSize(GLFWwindow* window) {
    PixelSize size;
    glfwGetWindowSize(window, &size.width, &size.height);
    return size;
}

PixelSize FramebufferSize(GLFWwindow* window) {
    PixelSize size;
    glfwGetFramebufferSize(window, &size.width, &size.height);
    return size;
}

}  // namespace

Vec2 WindowToPixels(double x, double y, PixelSize window, PixelSize framebuffer) noexcept {
    // A window of 800 x 600 over a framebuffer of 1600 x 1200 scales by 2, so the cursor at (100,
    // 50) becomes (200, 1200 - 100) = (200, 1100). A window side of 0 would divide by zero and
    // takes scale 1 instead.
    const double sx = window.width > 0 ? static_cast<double>(framebuffer.width) / window.width : 1.0;
    const double sy = window.height > 0 ? static_cast<double>(framebuffer.height) / window.height : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(framebuffer.height - y * sy)};
}

Key KeyFromGlfw(int glfwKey) noexcept {
    switch (glfwKey) {
        case GLFW_KEY_W: return Key::W;
        case GLFW_KEY_A: return Key::A;
        case GLFW_KEY_S: return Key::S;
        case GLFW_KEY_D: return Key::D;
        case GLFW_KEY_SPACE: return Key::Space;
        case GLFW_KEY_ESCAPE: return Key::Escape;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return Key::Enter;
        case GLFW_KEY_UP: return Key::Up;
        case GLFW_KEY_DOWN: return Key::Down;
        case GLFW_KEY_LEFT: return Key::Left;
        case GLFW_KEY_RIGHT: return Key::Right;
        default: return Key::Other;
    }
}

GlfwInput::GlfwInput(GLFWwindow* window, InputState& input) : _window(window), _input(input) {
    // Set before the callbacks are installed, because each of them dereferences it.
    glfwSetWindowUserPointer(_window, this);
    glfwSetCursorPosCallback(_window, OnCursor);
    glfwSetMouseButtonCallback(_window, OnButton);
    glfwSetKeyCallback(_window, OnKey);
    // The cursor callback reports only moves. Without this first reading, a click before any move
    // would land at (0, 0), the bottom-left corner.
    double x = 0, y = 0;
    glfwGetCursorPos(_window, &x, &y);
    _pointer = ToPixels(x, y);
}

GlfwInput::~GlfwInput() {
    // The callbacks go before the user pointer, so none can run with a null one.
    glfwSetCursorPosCallback(_window, nullptr);
    glfwSetMouseButtonCallback(_window, nullptr);
    glfwSetKeyCallback(_window, nullptr);
    glfwSetWindowUserPointer(_window, nullptr);
}

void GlfwInput::UpdateScreenSize(ScreenSize& screen) const {
    const PixelSize size = FramebufferSize(_window);
    screen.Set(size.width, size.height);
}

Vec2 GlfwInput::ToPixels(double x, double y) const {
    // Both sizes are asked for at each conversion, so a resize counts from the next event on.
    return WindowToPixels(x, y, WindowSize(_window), FramebufferSize(_window));
}

void GlfwInput::CursorMoved(double x, double y) {
    _pointer = ToPixels(x, y);
    _input.PointerMove(_pointer);
}

void GlfwInput::ButtonChanged(bool down) {
    // Drops a repeat of the known state, and also the release of a press made before this object
    // existed, since _down starts false.
    if (down == _down) return;
    _down = down;
    if (down)
        _input.PointerDown(_pointer);
    else
        _input.PointerUp(_pointer);
}

void GlfwInput::KeyChanged(int glfwKey, bool down) {
    // Keys without a name share Key::Other: with two of them down, the first release already ends
    // it.
    const Key key = KeyFromGlfw(glfwKey);
    if (down)
        _input.KeyDown(key);
    else
        _input.KeyUp(key);
}

}  // namespace engine
