#pragma once
// The run trace: one JSON object per event (scene loads, signals, log lines, analytics calls), each
// stamped with the frame number and the unscaled time. Off unless a sink is connected (the headless
// runner connects one for --trace); every connected sink gets every line, in the order they came.
//
// The time is the clock's sum of single-precision frame steps, printed as the shortest text that
// reads back to the same single-precision number ("10.000001", not "10.000000521540642"), the same in
// every build. Lines emitted before the runtime runs (while it opens its stores) say frame 0, time 0.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>  // callers that build events include json.hpp

#include "engine/core/Connection.h"

namespace engine {

struct Trace {
    using Sink = std::function<void(const nlohmann::ordered_json&)>;
    // Tracing is on while the result lives (and any other sink is connected).
    static Connection AddSink(Sink sink, std::string name = "sink");
    // Read on hot paths (every signal), so it is a plain count in the header.
    [[nodiscard]] static bool Enabled() noexcept { return sinks.load(std::memory_order_relaxed) > 0; }
    static inline std::atomic<int> sinks{0};  // connected sinks
    // Emits {"event": event, ...fields, "frame": n, "time": t}.
    static void Emit(std::string_view event, const nlohmann::ordered_json& fields);
    // The double whose shortest text is the shortest text of `value` as a float.
    [[nodiscard]] static double ShortestFloat(float value) noexcept;
};

}  // namespace engine
