#pragma once
// The desktop form's command line.
//
//   DesktopOptions        what a run asks for
//   ParseDesktopOptions   arguments → options; throws DesktopUsageError naming the bad argument
//   DesktopUsage          the usage text
//   FitToArea             the largest size of a window's shape that fits a screen's work area

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

class DesktopUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowPoint {
    double x = 0, y = 0;  // window coordinates: origin top-left, as the cursor reports them
};

// The step of a run with --frames: a fixed one, so that its last frame (a screenshot) is the same
// picture on every machine, however fast it draws.
inline constexpr float kFixedStep = 1.0f / 60.0f;

// The largest window side --size takes: the size common GL drivers draw at most, well under the
// window system's own bound (32767).
inline constexpr int kLargestWindowSide = 16384;

struct DesktopOptions {
    std::optional<std::int64_t> frames;  // quit after this many frames of kFixedStep; empty: run until closed
    std::optional<int> level;            // start at this build index (1: the first level); empty: the boot scene
    std::string screenshot;              // write the last frame here as PNG; empty: none
    int width = 540, height = 960;       // the window's size in screen units
    bool fitToScreen = true;             // no --size or --hold: made smaller where the screen is smaller
    std::optional<WindowPoint> hold;     // hold the pointer here from the first frame to the last (tests)
    std::string contentDir;              // empty: found from the program's place
    std::string prefsFile;               // the preferences store; empty: the user's (DefaultPrefsPath)
    std::string sample;                  // empty: the game; else a sample scene (di, signals, pool)
    std::string script;                  // pointer and key input by frame, as the headless runner's --script
    bool autoplay = false;               // the bot plays through the pointer (apps/bot/Bot.h)
    std::uint64_t seed = 1;              // the bot's choices
    bool help = false;
};

[[nodiscard]] DesktopOptions ParseDesktopOptions(const std::vector<std::string>& args);
[[nodiscard]] std::string DesktopUsage();

struct WindowSize {
    int width = 0, height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// `size` itself when it fits in nine tenths of the area (the rest is left to the window's frame and
// title bar); otherwise the largest size of the same shape that does, at least 1x1.
[[nodiscard]] WindowSize FitToArea(WindowSize size, WindowSize area) noexcept;

}  // namespace app
