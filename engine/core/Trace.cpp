#include "engine/core/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/ListenerList.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Keeps Trace::sinks: one lives inside each connected sink, and goes when the sink is taken out.
struct Counted {
    Counted() noexcept { ++Trace::sinks; }
    ~Counted() { --Trace::sinks; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

struct TraceState {
    // The save store's autosave thread may log, and log lines may be traced; a sink's fault goes to
    // stderr, since through the log it could reach the trace (and the sink) again.
    SharedListenerList<const nlohmann::ordered_json&> sinks{"the trace sink", &StderrListenerFault};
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

Connection Trace::AddSink(Sink sink, std::string name) {
    if (!sink) throw std::invalid_argument("Trace::AddSink: the sink \"" + name + "\" is empty");
    return State().sinks.Add(
        [sink = std::move(sink), counted = std::make_shared<const Counted>()](const nlohmann::ordered_json& line) {
            sink(line);
        },
        std::move(name));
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
    s.sinks.Deliver(line);
}

}  // namespace engine
