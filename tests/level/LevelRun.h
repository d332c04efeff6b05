#pragma once
// Level 1 of the real content, run in-process the way the headless runner runs it (the same
// module installation, the same fixed step, pointer input from the bot or from a --script file),
// with the signals of the trace collected as they are fired.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/bot/Bot.h"
#include "apps/common/FrameDriver.h"
#include "apps/common/GameSetup.h"
#include "apps/headless/HeadlessRunner.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "game/crowd/CrowdTargetController.h"

namespace level_test {

inline const std::string kContent = std::string(CROWD_SOURCE_DIR) + "/content";
inline constexpr float kDt = 1.0f / 60.0f;

struct Signal {
    std::string type;
    nlohmann::ordered_json fields;
    std::int64_t frame;
    double time;
    int crowd;  // the crowd controller's count as the signal was fired
};

class LevelRun {
public:
    explicit LevelRun(std::uint64_t seed) : _runtime(Options(seed)), _driver(_runtime) {
        _runtime.GetScreen().Set(1080, 1920);
        app::InstallGame(_runtime);
        _traceSink = engine::Trace::AddSink([this](const nlohmann::ordered_json& line) {
            if (line["event"] != "signal" || !_runtime.HasScene()) return;
            const auto crowd = _runtime.ActiveScene().Find<CrowdTargetController>();
            signals.push_back({line["type"].get<std::string>(), line["fields"], line["frame"].get<std::int64_t>(),
                               line["time"].get<double>(), crowd ? crowd->CrowdNumber() : -1});
        });
        app::LoadBuild(_runtime, kContent);
        _runtime.LoadSceneNow(1);
    }
    ~LevelRun() { _traceSink.Disconnect(); }  // before the runtime it reads goes
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    void Autoplay(std::uint64_t seed) { _bot.emplace(seed); }
    void Script(const std::string& path) { _script = app::ReadInputScript(path, 1080, 1920); }

    // Runs frames until `done` holds after a frame, or `seconds` of game time have passed.
    void Run(double seconds, const std::function<bool()>& done = {}) {
        const auto frames = static_cast<std::int64_t>(seconds / kDt);
        for (std::int64_t i = 0; i < frames; ++i) {
            Frame();
            if (done && done()) return;
        }
    }
    void Frame() {
        engine::InputState& input = _runtime.GetInput();
        const std::int64_t frame = _runtime.Clock().frameCount + 1;
        for (; _next < _script.size() && _script[_next].frame <= frame; ++_next) {
            const app::ScriptEvent& e = _script[_next];
            const engine::Vec2 at = e.position.x < 0 ? _last : e.position;
            using K = app::ScriptEvent::Kind;
            if (e.kind == K::PointerDown) input.PointerDown(at);
            if (e.kind == K::PointerMove) input.PointerMove(at);
            if (e.kind == K::PointerUp) input.PointerUp(at);
            _last = at;
        }
        if (_bot) _bot->BeforeFrame(&_runtime.ActiveScene(), input);
        _driver.FixedFrame(kDt);
        if (onFrame) onFrame();
    }

    [[nodiscard]] engine::Scene& Scene() { return _runtime.ActiveScene(); }
    [[nodiscard]] std::int64_t FrameCount() { return _runtime.Clock().frameCount; }
    [[nodiscard]] engine::SceneObject* Named(const std::string& name) {
        for (engine::SceneObject* o : Scene().AllObjects())
            if (o->Name() == name) return o;
        return nullptr;
    }
    [[nodiscard]] const Signal* First(const std::string& type) const {
        for (const Signal& s : signals)
            if (s.type == type) return &s;
        return nullptr;
    }
    [[nodiscard]] bool Won() const { return First("OnWin") != nullptr; }

    std::vector<Signal> signals;
    std::function<void()> onFrame;

private:
    engine::Connection _traceSink;
    static engine::RuntimeOptions Options(std::uint64_t seed) {
        engine::RuntimeOptions o;
        o.seed = seed;
        return o;
    }

    engine::Runtime _runtime;
    app::FrameDriver _driver;
    std::optional<app::Bot> _bot;
    std::vector<app::ScriptEvent> _script;
    std::size_t _next = 0;
    engine::Vec2 _last{};
};

}  // namespace level_test
