#pragma once
// One game session around the frame driver, the same in every form of the game (the headless runner,
// the desktop window, the web page) and in the level tests: the runtime with every module and
// component class installed, the content, the drawing's hook, and before each frame the input
// script's events and the bot's decision.
//
//   Session(options)     the runtime (its preferences, seed, screen), the game installed on it, the
//                        driver; with options.fixedNow the wall clock the rewards read starts there and
//                        moves with each frame's step, never with the machine's (the headless runner:
//                        a run is a pure function of its options and files)
//   LoadContent          the game's build list, materials and sounds from a content folder, or one
//                        sample scene alone (engine::SceneError for a bad one: GameSetup.h)
//   Start(index)         loads the build list's scene `index` at once
//   DrawWith(draw)       draw(scene) draws each frame, in the Render phase (the window's and the page's
//                        renderer); taken out with the session
//   PlayScript(events)   plays a --script timeline into the input before each frame (keys too)
//   Autoplay(seed)       the bot plays through the pointer; with a script, or when told to leave
//                        the buttons (a page test that taps them itself), it leaves the screens'
//                        buttons to the script and only steers
//   FixedFrame(dt)       feeds the script and the bot, then one frame of a fixed step
//   RealFrame(now)       the same at real frame time (FrameDriver::RealFrame)
//   Resume               after a pause: the next real frame is a first frame again
//   Running, Frames      false once the game asked to quit; frames run through the session
//   Finish               the quit steps, once
//   Runtime, Input, Autoplayer   the runtime, its input state, the bot (nullptr without autoplay)
//
// A time scale that changes (a screen that holds the game still) is traced as "timescale".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/bot/Bot.h"
#include "apps/common/FrameDriver.h"
#include "apps/common/InputScript.h"
#include "apps/common/ScriptPlayer.h"
#include "engine/platform/Clock.h"
#include "engine/runtime/Runtime.h"

namespace app {

struct SessionOptions {
    engine::RuntimeOptions runtime;      // preferences (empty: in memory) and the random source's seed
    int width = 0, height = 0;           // the screen in pixels; 0: the form sets it (a window, a canvas)
    std::optional<std::int64_t> fixedNow;  // the rewards' wall clock at the first frame (ticks, local time)
};

class Session {
public:
    explicit Session(SessionOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void LoadContent(const std::string& contentDir, const std::string& sample = {});
    void Start(int buildIndex);
    void DrawWith(std::function<void(engine::Scene&)> draw);
    void PlayScript(std::vector<ScriptEvent> events);
    void Autoplay(std::uint64_t seed, bool leaveButtons = false);

    void FixedFrame(float dt);
    void RealFrame(double nowSeconds);
    void Resume() noexcept { _driver.Resume(); }
    [[nodiscard]] bool Running() const noexcept { return _driver.Running(); }
    [[nodiscard]] std::int64_t Frames() const noexcept { return _driver.Frames(); }
    void Finish() { _driver.Finish(); }

    [[nodiscard]] engine::Runtime& Runtime() noexcept { return _runtime; }
    [[nodiscard]] const engine::Runtime& Runtime() const noexcept { return _runtime; }
    [[nodiscard]] engine::InputState& Input() noexcept { return _runtime.GetInput(); }
    [[nodiscard]] const Bot* Autoplayer() const noexcept { return _bot ? &*_bot : nullptr; }

private:
    // The wall clock in use while the runtime lives: put back only once the runtime has gone.
    class FixedWallClock {
    public:
        explicit FixedWallClock(std::optional<std::int64_t> now);
        ~FixedWallClock();
        FixedWallClock(const FixedWallClock&) = delete;
        FixedWallClock& operator=(const FixedWallClock&) = delete;
        void Advance(float dt) noexcept;

    private:
        std::optional<engine::TestClock> _clock;
    };

    void BeforeFrame();
    void AfterFrame(float dt);
    void LeaveButtonsToScript();

    FixedWallClock _wallClock;
    engine::Runtime _runtime;
    FrameDriver _driver;
    engine::Connection _drawing;
    ScriptPlayer _script{{}};
    std::optional<Bot> _bot;
    bool _botLeavesButtons = false;
    float _timeScale = 1;
};

}  // namespace app
