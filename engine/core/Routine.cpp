/*
 * Drives coroutines kept as entries in one vector: Start appends an entry and runs its first step,
 * ResumeReady steps those whose wait is over, and the stop calls end them. A step may itself start
 * or stop routines, so a finished entry only loses its handle, and Compact erases it once no step
 * or pass is active.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Stamps the wait from the scheduler's clock, which must therefore be set before a routine steps.
// At scaled time 10, a wait of 0.5 seconds gives resumeAt 10.5.
void Routine::promise_type::Awaiter::await_suspend(Handle) noexcept {
    promise.wait = kind;
    promise.waitFrame = promise.scheduler ? promise.scheduler->Frame() : 0;
    promise.resumeAt = (promise.scheduler ? promise.scheduler->ScaledTime() : 0.0) + static_cast<double>(seconds);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    // Release empties the Routine, so its destructor leaves alone the coroutine that the entry now
    // owns.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    h.promise().scheduler = this;
    const std::uint64_t id = _nextId++;
    _entries.push_back({id, &owner, h});
    Step(_entries.size() - 1);
    Compact();
    return IsRunning({id}) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Step(std::size_t index) {
    Routine::Handle h = _entries[index].handle;
    const std::uint64_t id = _entries[index].id;
    _entries[index].running = true;
    ++_depth;
    h.resume();
    --_depth;
    // The vector may have grown during the step: find the entry again by index, it never moves
    // while _depth > 0 except by appends.
    Entry& entry = _entries[index];
    entry.running = false;
    if (entry.id != id) return;
    const auto& promise = h.promise();
    // The promise may be destroyed below, and ResumeReady reads only these copies.
    entry.wait = promise.wait;
    entry.waitFrame = promise.waitFrame;
    entry.resumeAt = promise.resumeAt;
    if (auto failure = h.promise().failure) {
        h.promise().failure = nullptr;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            Log::Error(std::string("routine of ") + std::string(entry.owner->ClassName()) + " failed: " + ErrorText(e));
        } catch (...) {
            Log::Error(std::string("routine of ") + std::string(entry.owner->ClassName()) + " failed");
        }
        entry.stopped = true;
    }
    // The final suspend keeps a finished coroutine's frame allocated until Finish destroys it. A
    // stop requested during the step also takes effect here, once resume has returned.
    if (entry.stopped || h.done()) Finish(entry);
}

void RoutineScheduler::Finish(Entry& entry) {
    if (entry.handle) {
        Routine::Handle h = entry.handle;
        // Emptied before destroy, so code run by the destructors of the coroutine's locals already
        // sees this routine as ended.
        entry.handle = {};
        h.destroy();
    }
    entry.stopped = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : _entries) {
        if (e.id != handle.id || !e.handle) continue;
        e.stopped = true;
        if (!e.running) Finish(e);  // a routine stopping itself ends once its step returns
    }
    Compact();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (auto& e : _entries) {
        if (e.owner != &owner || !e.handle) continue;
        e.stopped = true;
        if (!e.running) Finish(e);
    }
    Compact();
}

void RoutineScheduler::StopAll() {
    for (auto& e : _entries) {
        e.stopped = true;
        if (!e.running) Finish(e);
    }
    Compact();
}

// A routine stopped within its own step counts as not running at once, although its handle lasts
// until the step returns.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return e.id == handle.id && e.handle && !e.stopped; });
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.handle && !e.stopped; }));
}

void RoutineScheduler::ResumeReady(std::int64_t frame, double scaledTime) {
    SetClock(frame, scaledTime);
    // Holding the depth above zero for the whole pass keeps Compact from erasing entries, so the
    // indexes stay valid between steps.
    ++_depth;
    const std::size_t count = _entries.size();  // routines started during this pass wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        // This reference must not be used after Step, because a routine that starts another may
        // make the vector reallocate.
        const Entry& e = _entries[i];
        if (!e.handle || e.stopped) continue;
        bool ready = false;
        switch (e.wait) {
            case Routine::WaitKind::None: ready = true; break;
            // Both waits need a later frame: one begun in frame 7 ends in frame 8 at the earliest,
            // even with zero seconds.
            case Routine::WaitKind::Frame: ready = frame > e.waitFrame; break;
            case Routine::WaitKind::Seconds: ready = frame > e.waitFrame && scaledTime >= e.resumeAt; break;
        }
        if (ready) Step(i);
    }
    --_depth;
    Compact();
}

void RoutineScheduler::Compact() {
    if (_depth > 0) return;
    std::erase_if(_entries, [](const Entry& e) { return !e.handle; });
}

}  // namespace engine
