/*
 * Turns SDK calls into JSON events. The AnalyticsSdk and PublishingSdk methods build a small
 * object and pass it to AnalyticsEvents::Send, which serializes it once, tries the file, then
 * stores it in memory. State() ties the path, the failure flag and the stored events to the
 * current EngineContext, and one mutex guards them all.
 */
#include "engine/platform/AnalyticsSdk.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// clang-format off
EM_JS(void, crowd_console_event, (const char* line), {
    var search = Module.crowdStart ? Module.crowdStart.search : typeof window !== "undefined" ? location.search : "";
    if (new URLSearchParams(search).get("debug") === "1") console.log("analytics " + UTF8ToString(line));
});
// clang-format on
#endif

namespace engine {
namespace {
// What the current runtime's context keeps of the stand-in: its events file and latest events.
struct EventState {
    std::mutex mutex;
    std::string file;
    std::deque<nlohmann::ordered_json> recorded;
    // Set by the first failed write; later events then skip the file, so the warning appears once
    // per SetFile call.
    bool fileFailed = false;
};
EventState& State() { return EngineContext::Current().Own<EventState>(); }
}  // namespace

void AnalyticsEvents::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.file = path;
    s.fileFailed = false;
}

std::vector<nlohmann::ordered_json> AnalyticsEvents::Recorded() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Copied while the lock is held, so the caller's list stays unchanged by later sends.
    return {s.recorded.begin(), s.recorded.end()};
}

void AnalyticsEvents::Clear() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The file path and failure flag stay as they are.
    s.recorded.clear();
}

void AnalyticsEvents::Send(nlohmann::ordered_json event) {
    auto& s = State();
    std::string failed;
    {
        std::lock_guard lock(s.mutex);
        // Indent -1 keeps each event on one line, and invalid UTF-8 is replaced where the default
        // handler would throw.
        const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        if (!s.file.empty() && !s.fileFailed) {
            std::FILE* out = std::fopen(s.file.c_str(), "ab");
            bool written = out && std::fwrite(line.data(), 1, line.size(), out) == line.size() &&
                           std::fputc('\n', out) != EOF;
            // Buffered bytes may reach the disk only on closing, so a full disk can first show
            // here.
            if (out && std::fclose(out) != 0) written = false;
            if (!written) {
                s.fileFailed = true;
                failed = s.file;
            }
        }
#ifdef __EMSCRIPTEN__
        crowd_console_event(line.c_str());
#endif
        // With 64 stored, one leaves before the new one enters, so the size never passes kKept.
        if (s.recorded.size() == AnalyticsEvents::kKept) s.recorded.pop_front();
        s.recorded.push_back(std::move(event));
    }
    // Logged after the lock is released, from a copy of the path.
    if (!failed.empty()) Log::Warning("analytics events file " + failed + " cannot be written; events stay in memory");
}

// Each inner pair starts with a string, so the list becomes a JSON object, with keys in the order
// written.
void AnalyticsSdk::Initialize() { AnalyticsEvents::Send({{"sdk", "analytics"}, {"event", "initialize"}}); }

void AnalyticsSdk::ProgressionStart(const std::string& p) {
    AnalyticsEvents::Send({{"sdk", "analytics"}, {"event", "progression"}, {"status", "start"}, {"progression01", p}});
}

void AnalyticsSdk::ProgressionComplete(const std::string& p) {
    AnalyticsEvents::Send(
        {{"sdk", "analytics"}, {"event", "progression"}, {"status", "complete"}, {"progression01", p}});
}

void AnalyticsSdk::DesignEvent(const std::string& name) {
    AnalyticsEvents::Send({{"sdk", "analytics"}, {"event", "design"}, {"name", name}});
}

void PublishingSdk::LevelStarted(int level) {
    AnalyticsEvents::Send({{"sdk", "publishing"}, {"event", "level_started"}, {"level", level}});
}

void PublishingSdk::LevelComplete(int level) {
    AnalyticsEvents::Send({{"sdk", "publishing"}, {"event", "level_complete"}, {"level", level}});
}

}  // namespace engine
