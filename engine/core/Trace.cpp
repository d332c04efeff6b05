#include "engine/core/Trace.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"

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
    if (Runtime::HasCurrent()) {
        const FrameClock& clock = Runtime::Current().Clock();
        line["frame"] = clock.frameCount;
        line["time"] = clock.unscaledNow;
    }
    std::lock_guard lock(s.mutex);
    if (s.sink) s.sink(line);
}

}  // namespace engine
