#pragma once
// Runs a program to its end with extra environment variables, its output collected in a file.
//
//   RunProgram   fork + exec; returns the exit status, or -1 when it died or had to be stopped

#include <chrono>
#include <map>
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;     // exit status; -1 when killed by a signal or stopped for running too long
    std::string output;  // standard output and error, interleaved
};

[[nodiscard]] ProgramRun RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                    std::chrono::seconds limit = std::chrono::seconds(120));
