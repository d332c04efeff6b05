#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    const std::string mode = screen + "x24";
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");
    _pid = ::fork();
    if (_pid == 0) {
        ::close(pipeFds[0]);
        // The server must never outlive the test, nor hold the test's output open: CTest waits for
        // that output to close, so a test that crashed would otherwise hang the whole run.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (const int devNull = ::open("/dev/null", O_RDWR); devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
            if (devNull > STDERR_FILENO) ::close(devNull);
        }
        // -displayfd: the server takes the first free display and writes its number to the pipe.
        const std::string fd = std::to_string(pipeFds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", mode.c_str(), "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 30000) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipeFds[0]);
    if (number.empty()) {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
        throw std::runtime_error("Xvfb did not start (scripts/setup installs xvfb)");
    }
    _name = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    ::waitpid(_pid, nullptr, 0);
}
