#pragma once
// The frame loop that every form of the game (headless, desktop, web) runs its frames through.
//
//   FrameDriver     drives one runtime; joins the save stores' autosave turns to the end of every
//                   frame (where a store has no thread of its own: the web build, and the headless
//                   runner under Node), and shows the notice while progress cannot be saved
//   SavingNotice    that notice (apps/common/SaveNotice.h)
//   RealFrame(now)  a frame at real frame time: the time since the previous real frame, at most
//                   kLongestFrame (a stall: a background tab, a dragged window, a debugger stop),
//                   kFirstFrame for the first
//   FixedFrame(dt)  a frame of a fixed step (the headless runner)
//   Running         false once the game asked to quit; Finish then runs its quit steps (once)
//   RealStep        the step RealFrame takes, from the previous frame's time and this one's
//   Resume          after a pause (a hidden page): the next real frame is a first frame again, so
//                   the time the game stood still never reaches it

#include <cstdint>
#include <optional>

#include "apps/common/SaveNotice.h"
#include "engine/runtime/Runtime.h"

namespace app {

class FrameDriver {
public:
    static constexpr double kLongestFrame = 0.25;      // seconds
    static constexpr double kFirstFrame = 1.0 / 60.0;  // seconds

    explicit FrameDriver(engine::Runtime& runtime);
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    void RealFrame(double nowSeconds);
    void FixedFrame(float dt);
    void Resume() noexcept { _lastReal.reset(); }
    [[nodiscard]] bool Running() const noexcept { return !_runtime.QuitRequested(); }
    [[nodiscard]] std::int64_t Frames() const noexcept { return _frames; }  // frames run through this driver
    void Finish();

    [[nodiscard]] const SaveNotice& SavingNotice() const noexcept { return _saveNotice; }

    [[nodiscard]] static float RealStep(std::optional<double> previousSeconds, double nowSeconds) noexcept;

private:
    engine::Runtime& _runtime;
    engine::Connection _autosaveTask;  // taken out with the driver
    SaveNotice _saveNotice;
    std::optional<double> _lastReal;
    std::int64_t _frames = 0;
};

}  // namespace app
