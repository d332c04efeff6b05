#pragma once
// The desktop form's command line.
//
//   DesktopOptions        what a run asks for
//   ParseDesktopOptions   arguments → options; throws DesktopUsageError naming the bad argument
//   DesktopUsage          the usage text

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

struct DesktopOptions {
    std::optional<std::int64_t> frames;  // quit after this many frames; empty: run until closed
    std::string screenshot;              // write the last frame here as PNG; empty: none
    int width = 540, height = 960;       // the window's size in screen units
    std::optional<WindowPoint> hold;     // hold the pointer here from the first frame (tests)
    std::string contentDir;              // empty: found from the program's place
    bool help = false;
};

[[nodiscard]] DesktopOptions ParseDesktopOptions(const std::vector<std::string>& args);
[[nodiscard]] std::string DesktopUsage();

}  // namespace app
