#pragma once
// The headless form of the game: no window, a fixed time step, input from a script, and a trace of
// what happened. A run is a pure function of its options and files.
//
//   ParseHeadlessOptions   command line → options, or a usage error (HeadlessUsageError)
//   ReadInputScript        the --script timeline: pointer presses, moves, releases and keys by frame
//   RunHeadless            runs the build list from the chosen scene; returns the exit status
//                          (0: ran, 2: a scene was refused or a file could not be read)

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace app {

class HeadlessUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HeadlessOptions {
    float dt = 1.0f / 60.0f;
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    int scene = 0;
    std::uint64_t seed = 1;
    std::string prefsFile;      // empty: preferences in memory
    std::string traceFile;      // empty: no trace
    std::string scriptFile;     // empty: no input
    std::string analyticsFile;  // empty: analytics events in memory only
    std::string contentDir;     // empty: found from the program's place
    int width = 1080, height = 1920;
    bool wasm = false;          // run the same options in the web build under Node
    bool quiet = false;         // no log lines on stderr
};

[[nodiscard]] std::string HeadlessUsage();
[[nodiscard]] HeadlessOptions ParseHeadlessOptions(const std::vector<std::string>& args);

struct ScriptEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    std::int64_t frame;
    Kind kind;
    engine::Vec2 position;
    engine::Key key = engine::Key::Other;
};

// {"events": [{"frame": 10, "pointer": "down", "x": 540, "y": 300}, {"frame": 11, "pointer": "move", ...},
//             {"frame": 20, "pointer": "up"}, {"frame": 30, "pointer": "tap", "x": 1, "y": 2},
//             {"frame": 40, "key": "Space", "action": "down" | "up" | "tap"}]}
// Throws std::runtime_error naming the file and the event when it is malformed.
[[nodiscard]] std::vector<ScriptEvent> ReadInputScript(const std::string& path);

int RunHeadless(const HeadlessOptions& options, const std::string& argv0);

}  // namespace app
