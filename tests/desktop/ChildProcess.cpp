/*
 * Starts a child with both output streams sent to a temporary file, polls until it exits or the
 * deadline passes, then reads the file back. Unlike a pipe, a file cannot fill up and block the
 * child while the parent only polls.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                      std::chrono::seconds limit) {
    char pattern[] = "/tmp/crowd-child-XXXXXX";
    const int out = ::mkstemp(pattern);
    if (out < 0) return {};
    const std::string outPath = pattern;

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        // The 1 overwrites inherited values; other variables pass through unchanged.
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        // Reached only when exec failed; the message lands in the collected output.
        std::perror(args[0]);
        ::_exit(127);
    }
    ::close(out);

    ProgramRun run;
    int status = 0;
    // A guard against a hung window, not a measure of speed.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // WNOHANG returns 0 while the child runs. A failed fork skips the loop and leaves status -1.
    while (pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.output = "stopped after running longer than the limit\n";
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid > 0 && status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    std::ifstream in(outPath);
    std::stringstream text;
    text << in.rdbuf();
    // Appended, so the timeout line stays ahead of any partial output.
    run.output += text.str();
    std::filesystem::remove(outPath);
    return run;
}
