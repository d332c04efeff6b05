#pragma once
// The desktop window: GLFW with an OpenGL ES 3.0 context made through EGL, current on this thread
// while the window lives.
//
//   DesktopWindow     opens it (throws std::runtime_error with GLFW's reason when it cannot); with
//                     fitToScreen, a size larger than the primary monitor's work area is made
//                     smaller, of the same shape (FitToArea); a size larger than the GL driver
//                     draws throws WindowTooLarge, naming the driver's limit
//   Handle            the GLFW window, for the input backend
//   FramebufferSize   its size in pixels
//   ShouldClose       the user asked to close it
//   SetSwapInterval   0: swap at once; 1: wait for the display
//   Present           show the frame just drawn; then poll the window's events

#include <stdexcept>

#include "engine/input/backends/glfw/GlfwInput.h"

struct GLFWwindow;

namespace app {

class WindowTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DesktopWindow {
public:
    DesktopWindow(int width, int height, const char* title, bool fitToScreen = false);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    [[nodiscard]] GLFWwindow* Handle() const noexcept { return _window; }
    [[nodiscard]] engine::PixelSize FramebufferSize() const;
    [[nodiscard]] bool ShouldClose() const;
    void SetSwapInterval(int interval);
    void Present();

private:
    GLFWwindow* _window = nullptr;
    int _swapInterval = -1;
};

}  // namespace app
