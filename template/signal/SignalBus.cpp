#include "template/signal/SignalBus.h"

#include <atomic>

#include <nlohmann/json.hpp>

#include "engine/core/ClassDesc.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene_io/FieldCodec.h"

namespace Template::Scripts::Signal::detail {

std::size_t AssignSignalTypeIndex(std::atomic<std::size_t>& slot) noexcept {
    static std::atomic<std::size_t> next{0};
    std::size_t expected = kNoSignalTypeIndex;
    const std::size_t mine = next++;
    // A number lost to a thread that came first is only a gap in the buses' tables.
    return slot.compare_exchange_strong(expected, mine) ? mine : expected;
}

std::string RecordName(const std::type_info& type) {
    std::string name = engine::ReadableTypeName(type);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void TraceSignal(const std::type_info& type, const engine::ClassDesc* desc, const void* record) {
    // The trace only reads the record; the description's addresses serve reading and writing alike.
    nlohmann::ordered_json fields =
        desc ? engine::WriteFields(*desc, const_cast<void*>(record)) : nlohmann::ordered_json::object();
    engine::Trace::Emit("signal", {{"type", RecordName(type)}, {"fields", std::move(fields)}});
}

void LogListenerFailure(std::string_view recordName, std::string_view where, const std::exception* /*error*/) {
    // The trace alone: where the failing listener sits, as a stack trace would say it.
    engine::Log::Error("  at " + std::string(where) + "\n  at SignalBus.Fire<" + std::string(recordName) + ">");
}

void ThrowListChanged(const std::string& recordName) {
    throw SignalBusError("the listeners of " + recordName +
                         " changed while it was being delivered (subscribed or unsubscribed from inside one of its "
                         "own listeners); delivery stopped. Subscribe in a first-frame step instead.");
}

}  // namespace Template::Scripts::Signal::detail
