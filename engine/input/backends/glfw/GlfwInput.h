#pragma once
// Feeds a GLFW window's mouse and keyboard into an InputState. Mouse button 1 is the pointer; its
// position is turned from window coordinates (origin top-left, in screen units) into framebuffer
// pixels with the origin bottom-left, so that high-density displays report real pixels.
//
//   GlfwInput        installs the window's callbacks (the window's user pointer is ours while it lives)
//   UpdateScreenSize once a frame: the framebuffer size becomes the screen's size
//   CursorMoved      a cursor position in window coordinates; what the cursor callback calls
//   ButtonChanged    the pointer button went down or up; what the mouse button callback calls
//   WindowToPixels   the conversion itself
//   KeyFromGlfw      a GLFW key code as our key (Key::Other for keys the game does not name)

#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

struct GLFWwindow;

namespace engine {

struct PixelSize {
    int width = 0, height = 0;
};

class GlfwInput {
public:
    GlfwInput(GLFWwindow* window, InputState& input);
    ~GlfwInput();
    GlfwInput(const GlfwInput&) = delete;
    GlfwInput& operator=(const GlfwInput&) = delete;

    void UpdateScreenSize(ScreenSize& screen) const;
    void CursorMoved(double x, double y);
    void ButtonChanged(bool down);
    void KeyChanged(int glfwKey, bool down);

private:
    [[nodiscard]] Vec2 ToPixels(double x, double y) const;

    GLFWwindow* _window;
    InputState& _input;
    Vec2 _pointer{};
    bool _down = false;
};

[[nodiscard]] Vec2 WindowToPixels(double x, double y, PixelSize window, PixelSize framebuffer) noexcept;
[[nodiscard]] Key KeyFromGlfw(int glfwKey) noexcept;

}  // namespace engine
