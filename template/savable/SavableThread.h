#pragma once
// Reads the save file once and then keeps it up to date: a loop that, every turn (100 ms), writes
// the whole record when the container's change counter has moved since the last write.
//
//   ReadFile(record)   fill `record` from the file (on the calling thread); a damaged file is read
//                      as far as it goes, with a warning. What killed writers left beside the
//                      file is removed first
//   StartAutoSave      start the loop; a second start while it runs is refused with a warning
//   Dispose            stop the loop, wait for it, write once more if changes are pending, and
//                      let the file fold in a journal it keeps (IFileInterface::Checkpoint)
//   Pump / PumpAll     one turn from the frame loop, when the schedule is FrameLoop; PumpAll turns
//                      the loops started in the current runtime and those started with none
//
// A loop belongs to the runtime current when it starts (its engine context): a FrameLoop loop is
// turned by that runtime's frames only, and a loop on its own thread runs each turn in that
// runtime's context, so that two runtimes side by side save apart.
//   IsAutoSaving       whether the loop is running
//
// A write that fails is retried at the next turn without a message; only the last write made by
// Dispose reports its failure, at error level, since nothing retries it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "template/savable/AutoSaveSchedule.h"
#include "template/savable/DataSource.h"
#include "template/savable/IFileInterface.h"
#include "template/savable/ISavableContainer.h"
#include "template/savable/SavableContext.h"

namespace Template::Scripts::Savable {

struct AutoSaveLoopList;

class SavableThread {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    SavableThread(SavableContext context, std::shared_ptr<IFileInterface> file, ISavableContainer& container,
                  AutoSaveSchedule schedule = {});
    ~SavableThread();
    SavableThread(const SavableThread&) = delete;
    SavableThread& operator=(const SavableThread&) = delete;

    DataSource& ReadFile(DataSource& dataSource);
    void StartAutoSave();
    void Dispose();

    // A turn of a FrameLoop loop, when a whole turn has passed since the previous one; the first
    // call after the start turns at once. Does nothing for a loop on its own thread.
    void Pump();
    void Pump(TimePoint now);
    static void PumpAll();  // every FrameLoop loop of the process
    static void PumpAll(TimePoint now);

    [[nodiscard]] bool IsAutoSaving() const noexcept { return _isAutoSave.load(); }

private:
    void AutoSave();
    void Turn();
    std::uint64_t WriteFile();  // returns the counter value that the written record reflects

    std::shared_ptr<IFileInterface> _file;
    SavableContext _context;
    ISavableContainer& _container;
    AutoSaveSchedule _schedule;
    std::uint64_t _currentSaveTime = 0;  // only the loop touches it while the loop runs
    std::atomic<bool> _isAutoSave{false};

    std::mutex _wakeMutex;
    std::condition_variable _wake;  // ends the loop's pause early when it is stopped
    std::thread _loop;
    std::optional<TimePoint> _lastPump;
    std::shared_ptr<AutoSaveLoopList> _loops;  // of the runtime it was started in, or the process's
};

}  // namespace Template::Scripts::Savable
