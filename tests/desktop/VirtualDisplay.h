#pragma once
// An X server of our own (Xvfb) on a display number it picks itself, so that tests running at the
// same time never race for one. Stopped by its process id when the object goes.
//
//   VirtualDisplay   starts Xvfb with a 24-bit screen of the given size (default 1600x1200, room for
//                    the default window); throws std::runtime_error when it cannot
//   Name             the DISPLAY value for programs that should use it

#include <string>

#include <sys/types.h>

class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& screen = "1600x1200");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    [[nodiscard]] const std::string& Name() const noexcept { return _name; }

private:
    pid_t _pid = -1;
    std::string _name;
};
