#pragma once
// The shipped game in-process, run the way every form of it runs it (app::Session: the same module
// installation, the same frame driver, the script and the bot fed before each frame), for the tests
// that play the real content.
//
//   GameHarness h;                        the session on a 1080 x 1920 screen, the content loaded, no scene
//   GameHarness h({.seed = 3, .prefs = ..., .width = 1170, .height = 2532})
//   h.Load(1); h.Frames(5);               load a build index at once, run frames of kDt (h.onFrame after each)
//   h.RunFor(seconds, done)               frames until done() holds after one, or seconds of game time
//   h.Find(op, object) / h.Tap(op, object)   the reachable button bound to `op` (whose object has that
//                                         name, when given), found the way the bot finds them; a tap
//                                         presses it for a frame, lets go and runs two more frames
//   h.Scene(), h.Runtime(), h.Session(), h.Input(), h.Named(name), h.One<T>()

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/Session.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRaycast.h"

namespace test_support {

inline const std::string kGameContent = std::string(CROWD_SOURCE_DIR) + "/content";

struct GameHarnessOptions {
    std::uint64_t seed = 1;                      // the runtime's random source
    std::unique_ptr<engine::PrefsStorage> prefs{};  // empty: in memory
    int width = 1080, height = 1920;
    std::string content = kGameContent;
};

class GameHarness {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    explicit GameHarness(GameHarnessOptions options = {})
        : _width(options.width), _height(options.height), _session(SessionOptionsOf(options)) {
        _session.LoadContent(options.content);
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    void Load(int buildIndex) { _session.Start(buildIndex); }
    void Frame() {
        _session.FixedFrame(kDt);
        if (onFrame) onFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void RunFor(double seconds, const std::function<bool()>& done = {}) {
        const auto frames = static_cast<std::int64_t>(seconds / kDt);
        for (std::int64_t i = 0; i < frames; ++i) {
            Frame();
            if (done && done()) return;
        }
    }

    [[nodiscard]] std::optional<engine::Vec2> Find(const std::string& op, const std::string& object = {}) {
        std::vector<engine::TappableButton> buttons;
        engine::TappableButtons(Scene(), _width, _height, buttons);
        for (const auto& b : buttons)
            if (b.button->Operation == op && (object.empty() || b.button->Owner().Name() == object)) return b.at;
        return std::nullopt;
    }
    // False (nothing tapped) when no such button can be reached.
    bool Tap(const std::string& op, const std::string& object = {}) {
        const auto at = Find(op, object);
        if (!at) return false;
        Input().PointerDown(*at);
        Frame();
        Input().PointerUp(*at);
        Frames(2);
        return true;
    }

    [[nodiscard]] app::Session& Session() noexcept { return _session; }
    [[nodiscard]] engine::Runtime& Runtime() noexcept { return _session.Runtime(); }
    [[nodiscard]] engine::InputState& Input() noexcept { return _session.Input(); }
    [[nodiscard]] engine::Scene& Scene() { return Runtime().ActiveScene(); }
    [[nodiscard]] std::int64_t FrameCount() { return Runtime().Clock().frameCount; }
    [[nodiscard]] engine::SceneObject* Named(const std::string& name) {
        for (engine::SceneObject* o : Scene().AllObjects())
            if (o->Name() == name) return o;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] engine::Ref<T> One() {
        return Scene().Find<T>(true);
    }
    [[nodiscard]] int Width() const noexcept { return _width; }
    std::function<void()> onFrame;  // after each frame
    [[nodiscard]] int Height() const noexcept { return _height; }

private:
    static app::SessionOptions SessionOptionsOf(GameHarnessOptions& options) {
        app::SessionOptions o;
        o.runtime.seed = options.seed;
        o.runtime.prefs = std::move(options.prefs);
        o.width = options.width;
        o.height = options.height;
        return o;
    }

    int _width, _height;
    app::Session _session;
};

}  // namespace test_support
