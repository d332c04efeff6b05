#pragma once
// A timeline of input by frame, as the headless runner's and the desktop window's --script give it.
//
//   ScriptEvent       one pointer press, move or release, or one key press or release, at a frame
//   ReadInputScript   the file → its events in frame order

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace app {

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
// Pointer down, move and tap need "x" and "y" inside the screen (0 <= x < width, 0 <= y < height);
// an up may leave both out and is then where the pointer last was (position -1, -1 here).
// Throws std::runtime_error naming the file and the event when it cannot be read or is malformed.
[[nodiscard]] std::vector<ScriptEvent> ReadInputScript(const std::string& path, int width, int height);

}  // namespace app
