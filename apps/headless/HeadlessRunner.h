#pragma once
// The headless form of the game: no window, a fixed time step, input from a script, and a trace of
// what happened. A run is a pure function of its options and files.
//
//   ParseHeadlessOptions   command line → options, or a usage error (HeadlessUsageError)
//   ReadInputScript        the --script timeline (apps/common/InputScript.h)
//   RunHeadless            runs the build list from the chosen scene; returns the exit status
//                          (0: ran, 2: a scene was refused or a file could not be read or written)

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/common/InputScript.h"

namespace app {

// The longest run: a day of game time, and a day's frames at 60 a second. Past it, single-precision
// trace times no longer tell one frame from the next, and a mistyped number would run for ever.
inline constexpr std::int64_t kMostRunFrames = 5'184'000;
inline constexpr int kLongestRunSeconds = 86'400;

class HeadlessUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The wall clock of a run without --now: 2026-01-01 12:00 local time, so that every run is the same.
inline constexpr std::int64_t kDefaultNow = 639'028'656'000'000'000;

struct HeadlessOptions {
    float dt = 1.0f / 60.0f;
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    int scene = 0;
    std::optional<int> level;   // --level N: start at level N (build index N); the build list is checked at run time
    std::string sample;         // empty: the game's build; else a sample scene (di, signals, pool)
    std::uint64_t seed = 1;
    std::string prefsFile;      // empty: preferences in memory
    std::string traceFile;      // empty: no trace
    std::string scriptFile;     // empty: no input
    std::string analyticsFile;  // empty: analytics events in memory only
    std::string contentDir;     // empty: found from the program's place
    int width = 1080, height = 1920;
    bool wasm = false;          // run the same options in the web build under Node
    bool quiet = false;         // no log lines on stderr
    std::int64_t nowTicks = kDefaultNow;  // --now: the wall clock at the first frame (ticks, local time)
    bool autoplay = false;      // the bot plays, through the pointer (apps/bot/Bot.h); with --script it
                                // leaves the screens' buttons to the script

    [[nodiscard]] std::int64_t FramesToRun() const;  // --frames, or --seconds (default 10) over dt
};

[[nodiscard]] std::string HeadlessUsage();
[[nodiscard]] HeadlessOptions ParseHeadlessOptions(const std::vector<std::string>& args);

int RunHeadless(const HeadlessOptions& options, const std::string& argv0);

}  // namespace app
