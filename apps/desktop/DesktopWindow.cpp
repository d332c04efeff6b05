/*
 * Holds the GLFW library and one window with an OpenGL ES 3.0 context for the object's lifetime.
 * The constructor starts GLFW, may shrink the size to the screen, opens the window, makes its
 * context current and then checks the size against the driver's limits. A failure on the way shuts
 * down what was started and throws, with GLFW's last error text where a GLFW call failed.
 */
#include "apps/desktop/DesktopWindow.h"

#include <GLFW/glfw3.h>

#include "apps/desktop/DesktopOptions.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace app {
namespace {

std::string g_lastError;

// The text is copied because GLFW's pointer need not outlive the callback.
void RememberError(int /*code*/, const char* description) { g_lastError = description ? description : "unknown"; }

[[noreturn]] void Fail(const std::string& step) {
    throw std::runtime_error(step + ": " + (g_lastError.empty() ? std::string("no reason given") : g_lastError));
}

}  // namespace

DesktopWindow::DesktopWindow(int width, int height, const char* title, bool fitToScreen) {
    // GLFW allows this before glfwInit, so an error from starting up is recorded too.
    glfwSetErrorCallback(RememberError);
    if (glfwInit() != GLFW_TRUE) Fail("cannot start GLFW (is there a display?)");
    if (GLFWmonitor* monitor = fitToScreen ? glfwGetPrimaryMonitor() : nullptr) {
        WindowSize area;
        int x = 0, y = 0;
        glfwGetMonitorWorkarea(monitor, &x, &y, &area.width, &area.height);
        if (area.width > 0 && area.height > 0) {
            const WindowSize fitted = FitToArea({width, height}, area);
            width = fitted.width;
            height = fitted.height;
        }
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    _window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (!_window) {
        // The destructor does not run when a constructor throws, so GLFW is shut down here by
        // hand.
        glfwTerminate();
        Fail("cannot open an OpenGL ES 3.0 window");
    }
    glfwMakeContextCurrent(_window);
    // A framebuffer larger than the driver draws overruns its buffers inside the driver: the size
    // is refused before anything is drawn.
    const auto getIntegerv = reinterpret_cast<void (*)(unsigned, int*)>(glfwGetProcAddress("glGetIntegerv"));
    int viewport[2] = {0, 0}, renderbuffer = 0;
    if (getIntegerv) {
        constexpr unsigned kMaxViewportDims = 0x0D3A, kMaxRenderbufferSize = 0x84E8;
        getIntegerv(kMaxViewportDims, viewport);
        getIntegerv(kMaxRenderbufferSize, &renderbuffer);
    }
    int frameWidth = 0, frameHeight = 0;
    glfwGetFramebufferSize(_window, &frameWidth, &frameHeight);
    // The tighter limit wins: a viewport limit of 8192 with a renderbuffer limit of 4096 gives
    // 4096. A limit still at 0, because nothing was reported, counts as kLargestWindowSide.
    const int mostWide = std::min(viewport[0] > 0 ? viewport[0] : kLargestWindowSide, renderbuffer > 0 ? renderbuffer : kLargestWindowSide);
    const int mostHigh = std::min(viewport[1] > 0 ? viewport[1] : kLargestWindowSide, renderbuffer > 0 ? renderbuffer : kLargestWindowSide);
    // On a high-density display the framebuffer can have more pixels than the window has screen
    // units, so the larger of the two is compared.
    if (std::max(width, frameWidth) > mostWide || std::max(height, frameHeight) > mostHigh) {
        glfwDestroyWindow(_window);
        glfwTerminate();
        throw WindowTooLarge("--size " + std::to_string(width) + "x" + std::to_string(height) +
                             " is larger than the GL driver draws: at most " + std::to_string(mostWide) + "x" +
                             std::to_string(mostHigh));
    }
}

DesktopWindow::~DesktopWindow() {
    glfwDestroyWindow(_window);
    glfwTerminate();
}

engine::PixelSize DesktopWindow::FramebufferSize() const {
    engine::PixelSize size;
    glfwGetFramebufferSize(_window, &size.width, &size.height);
    return size;
}

bool DesktopWindow::ShouldClose() const { return glfwWindowShouldClose(_window) == GLFW_TRUE; }

void DesktopWindow::SetSwapInterval(int interval) {
    // Asking again for the same interval makes no GLFW call, so repeated calls cost little.
    if (interval == _swapInterval) return;
    _swapInterval = interval;
    glfwSwapInterval(interval);
}

void DesktopWindow::Present() {
    glfwSwapBuffers(_window);
    glfwPollEvents();
}

}  // namespace app
