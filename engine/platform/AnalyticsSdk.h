#pragma once
// Stand-ins for the analytics and publishing SDKs, which do not exist here. Each call becomes one
// event: {"sdk": "analytics" | "publishing", "event": ..., ...}. Events are kept in the current
// runtime's memory (its EngineContext: two runtimes keep two records; for tests and tools),
// appended as JSON lines to an events file when one is set, and printed to the browser console in
// the web build. Nothing goes to a network.
//
//   AnalyticsSdk::Initialize / ProgressionStart / ProgressionComplete / DesignEvent
//   PublishingSdk::LevelStarted / LevelComplete
//   AnalyticsEvents::SetFile / Recorded / Clear    where the current runtime's events go, the latest
//                                                  it sent (kKept at most)

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct AnalyticsSdk {
    static void Initialize();
    static void ProgressionStart(const std::string& progression01);
    static void ProgressionComplete(const std::string& progression01);
    static void DesignEvent(const std::string& eventName);
};

struct PublishingSdk {
    static void LevelStarted(int level);
    static void LevelComplete(int level);
};

struct AnalyticsEvents {
    // A session sends a few events a level for as long as it plays: only the latest are kept in
    // memory, oldest dropped first, so that an hours-long session does not grow.
    static constexpr std::size_t kKept = 64;

    static void SetFile(const std::string& path);  // empty: no file
    [[nodiscard]] static std::vector<nlohmann::ordered_json> Recorded();  // oldest first
    static void Clear();
    static void Send(nlohmann::ordered_json event);
};

}  // namespace engine
