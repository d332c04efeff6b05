#include "engine/core/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {
struct TraceState {
    std::mutex mutex;
    Trace::Sink sink;
};
TraceState& State() {
    static TraceState s;
    return s;
}
}  // namespace

double Trace::ShortestFloat(float value) noexcept {
    // The first precision whose text reads back to the same float is the shortest; the C library
    // rounds exactly in every build, so the text (and the double it reads as) is the same everywhere.
    char text[32];
    for (int digits = 1; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) return std::strtod(text, nullptr);
    }
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return std::strtod(text, nullptr);
}

void Trace::SetSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    Trace::enabled = static_cast<bool>(sink);
    s.sink = std::move(sink);
}

void Trace::Emit(std::string_view event, const nlohmann::ordered_json& fields) {
    auto& s = State();
    if (!Enabled()) return;
    nlohmann::ordered_json line;
    line["event"] = event;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Before the runtime's first frame (while it opens its stores) the clock stands at zero.
    std::int64_t frame = 0;
    double time = 0;
    if (EngineContext::HasCurrent()) {
        const FrameClock& clock = EngineContext::Current().clock;
        frame = clock.frameCount;
        time = clock.unscaledNow;
    }
    line["frame"] = frame;
    line["time"] = ShortestFloat(static_cast<float>(time));
    std::lock_guard lock(s.mutex);
    if (s.sink) s.sink(line);
}

}  // namespace engine
