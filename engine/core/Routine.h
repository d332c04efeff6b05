#pragma once
// Timed routines: coroutines that belong to a component and wait in frames or scaled seconds.
//
//   Routine            the return type of a routine function: `engine::Routine Fly() { ...; co_await WaitSeconds{0.2f}; }`
//   WaitFrame          co_await it to continue in the next frame
//   WaitSeconds        co_await it to continue once that many seconds of scaled time have passed
//                      (never while the time scale is 0; always at least one frame later)
//   RoutineHandle      names a started routine, for stopping it
//   RoutineScheduler   the scene's list of running routines, resumed once a frame in start order
//
// Start a routine with Component::StartRoutine: its first step runs at once, before the call returns.
// A routine ends when it returns, when its component stops it, or when its component's object is
// deactivated or destroyed.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;
class RoutineScheduler;

struct WaitFrame {};
struct WaitSeconds {
    float seconds = 0;
};

struct RoutineHandle {
    std::uint64_t id = 0;
    [[nodiscard]] explicit operator bool() const noexcept { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, Seconds };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        WaitKind wait = WaitKind::None;
        std::int64_t waitFrame = 0;  // frame in which the wait began
        double resumeAt = 0;         // scaled time at which a seconds wait is over
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }

        struct Awaiter {
            promise_type& promise;
            WaitKind kind;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) noexcept;
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitFrame) noexcept { return {*this, WaitKind::Frame, 0}; }
        Awaiter await_transform(WaitSeconds w) noexcept { return {*this, WaitKind::Seconds, w.seconds}; }
    };

    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    // Hands the coroutine over to a scheduler.
    [[nodiscard]] Handle Release() noexcept {
        Handle h = _handle;
        _handle = {};
        return h;
    }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine's first step now; returns an empty handle when it finished within that step.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);               // no effect on a finished or unknown routine
    void StopAllOf(const Component& owner);        // every routine of one component
    void StopAll();                                // every routine (scene teardown)
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
    [[nodiscard]] std::size_t RunningCount() const;

    // Resumes, in start order, the routines whose wait is over in this frame.
    void ResumeReady(std::int64_t frame, double scaledTime);

    // Clock of the frame being run, read by the waits.
    [[nodiscard]] std::int64_t Frame() const noexcept { return _frame; }
    [[nodiscard]] double ScaledTime() const noexcept { return _time; }
    void SetClock(std::int64_t frame, double scaledTime) noexcept {
        _frame = frame;
        _time = scaledTime;
    }

private:
    struct Entry {
        std::uint64_t id;
        const Component* owner;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
        // The routine's wait as its last step left it (a wait begins only within a step): a frame's
        // pass asks every routine whether it is ready, and the routine's own frame lies elsewhere
        // on the heap.
        Routine::WaitKind wait = Routine::WaitKind::None;
        std::int64_t waitFrame = 0;
        double resumeAt = 0;
    };
    void Step(std::size_t index);
    void Finish(Entry& entry);
    void Compact();

    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
    std::int64_t _frame = 0;
    double _time = 0;
    int _depth = 0;  // > 0 while a routine step runs; entries are only erased at depth 0
};

}  // namespace engine
