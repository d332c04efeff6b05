#pragma once
// How a save store's autosave loop is run.
//
//   OwnThread   a background thread turns every `Turn` (desktop and headless builds)
//   FrameLoop   the frame loop turns it through SavableThread::PumpAll (the web build, which has no
//               threads, always runs this way)

#include <chrono>

namespace Template::Scripts::Savable {

struct AutoSaveSchedule {
    enum class Runner { OwnThread, FrameLoop };
#ifdef __EMSCRIPTEN__
    static constexpr Runner DefaultRunner = Runner::FrameLoop;
#else
    static constexpr Runner DefaultRunner = Runner::OwnThread;
#endif

    Runner RunsOn = DefaultRunner;
    std::chrono::milliseconds Turn{100};  // the pause between two turns of the loop
};

}  // namespace Template::Scripts::Savable
