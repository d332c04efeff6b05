#pragma once
// Level 1 of the real content, run in-process the way every form of the game runs it (the test
// harness over app::Session: the same module installation, the same fixed step, input from the bot
// or from a --script file, keys too), with the signals of the trace collected as they are fired.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/common/InputScript.h"
#include "engine/core/Trace.h"
#include "game/crowd/CrowdTargetController.h"
#include "tests/support/GameHarness.h"

namespace level_test {

inline const std::string kContent = test_support::kGameContent;
inline constexpr float kDt = test_support::GameHarness::kDt;

struct Signal {
    std::string type;
    nlohmann::ordered_json fields;
    std::int64_t frame;
    double time;
    int crowd;  // the crowd controller's count as the signal was fired
};

class LevelRun : public test_support::GameHarness {
public:
    explicit LevelRun(std::uint64_t seed) : GameHarness({.seed = seed}) {
        _traceSink = engine::Trace::AddSink([this](const nlohmann::ordered_json& line) {
            if (line["event"] != "signal" || !Runtime().HasScene()) return;
            const auto crowd = Runtime().ActiveScene().Find<CrowdTargetController>();
            signals.push_back({line["type"].get<std::string>(), line["fields"], line["frame"].get<std::int64_t>(),
                               line["time"].get<double>(), crowd ? crowd->CrowdNumber() : -1});
        });
        Load(1);
    }
    ~LevelRun() { _traceSink.Disconnect(); }  // before the runtime it reads goes
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // The bot plays; with a script it leaves the screens' buttons to the script, as the headless runner's does.
    void Autoplay(std::uint64_t seed) { Session().Autoplay(seed); }
    void Script(const std::string& path) { Session().PlayScript(app::ReadInputScript(path, Width(), Height())); }

    // Runs frames until `done` holds after a frame, or `seconds` of game time have passed.
    void Run(double seconds, const std::function<bool()>& done = {}) { RunFor(seconds, done); }

    [[nodiscard]] const Signal* First(const std::string& type) const {
        for (const Signal& s : signals)
            if (s.type == type) return &s;
        return nullptr;
    }
    [[nodiscard]] bool Won() const { return First("OnWin") != nullptr; }

    std::vector<Signal> signals;

private:
    engine::Connection _traceSink;
};

}  // namespace level_test
