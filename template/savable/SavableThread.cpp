#include "template/savable/SavableThread.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "template/savable/SaveFileReader.h"
#include "template/savable/SaveFileWriter.h"

namespace Template::Scripts::Savable {

using engine::EngineContext;

// The FrameLoop loops of one runtime, kept in its context, or of the process for the stores made
// while no runtime exists. Each loop shares it, so that a loop that outlives its runtime can still
// leave it; `context` is the runtime's until the runtime ends, and a turn on a loop's own thread
// holds `aliveMutex` while it runs in that context.
struct AutoSaveLoopList {
    std::mutex mutex;
    std::vector<SavableThread*> loops;
    std::mutex aliveMutex;
    std::atomic<EngineContext*> context{nullptr};
};

namespace {

struct ContextLoops {
    std::shared_ptr<AutoSaveLoopList> list = std::make_shared<AutoSaveLoopList>();
    ContextLoops() = default;
    ContextLoops(const ContextLoops&) = delete;
    ContextLoops& operator=(const ContextLoops&) = delete;
    ~ContextLoops() {
        std::lock_guard alive(list->aliveMutex);  // waits for a turn that runs in the context now
        list->context = nullptr;
    }
};

const std::shared_ptr<AutoSaveLoopList>& ProcessLoops() {
    static const std::shared_ptr<AutoSaveLoopList> list = std::make_shared<AutoSaveLoopList>();
    return list;
}

// The loops of the current runtime, or the process's when none exists.
std::shared_ptr<AutoSaveLoopList> CurrentLoops() {
    if (!EngineContext::HasCurrent()) return ProcessLoops();
    EngineContext& context = EngineContext::Current();
    const std::shared_ptr<AutoSaveLoopList>& list = context.Own<ContextLoops>().list;
    // Named once, while the context is current and so alive; never waits for a turn on a loop's thread.
    if (list->context.load() != &context) list->context.store(&context);
    return list;
}

void Enlist(AutoSaveLoopList& list, SavableThread* loop) {
    std::lock_guard lock(list.mutex);
    list.loops.push_back(loop);
}

void Delist(AutoSaveLoopList& list, SavableThread* loop) {
    std::lock_guard lock(list.mutex);
    std::erase(list.loops, loop);
}

void PumpList(AutoSaveLoopList& list, SavableThread::TimePoint now) {
    std::lock_guard lock(list.mutex);
    for (SavableThread* loop : list.loops) loop->Pump(now);
}

[[nodiscard]] bool UsesOwnThread(const AutoSaveSchedule& schedule) noexcept {
#ifdef __EMSCRIPTEN__
    (void)schedule;
    return false;
#else
    return schedule.RunsOn == AutoSaveSchedule::Runner::OwnThread;
#endif
}

}  // namespace

SavableThread::SavableThread(SavableContext context, std::shared_ptr<IFileInterface> file,
                             ISavableContainer& container, AutoSaveSchedule schedule)
    : _file(std::move(file)), _context(std::move(context)), _container(container), _schedule(schedule) {}

SavableThread::~SavableThread() { Dispose(); }

DataSource& SavableThread::ReadFile(DataSource& dataSource) {
    _file->RemoveLeftovers(_context.SourceFilePath);
    const std::vector<std::uint8_t> bytes = _file->ReadBytes(_context.SourceFilePath);
    const auto result = SaveFileReader::Read(bytes, dataSource);
    // No bytes is no file yet. Anything else that ends early was damaged, which is worth a word:
    // the store goes on with defaults for what is missing.
    if (result.Cut && !bytes.empty())
        engine::Log::Warning("The save file '" + _context.SourceFilePath + "' ends early, in its " +
                             std::string(result.Cut->Section) + " " + std::string(PartName(result.Cut->Part)) +
                             "s at byte " + std::to_string(result.Cut->Offset) + "; what is missing reads as defaults");
    return dataSource;
}

void SavableThread::StartAutoSave() {
    if (_isAutoSave.load()) {
        engine::Log::Warning("Thread is already started");
        return;
    }
    // A loop stopped by Dispose has been waited for, so no earlier loop can still be writing.
    _isAutoSave.store(true);
    _loops = CurrentLoops();
    if (UsesOwnThread(_schedule)) {
        _loop = std::thread([this] { AutoSave(); });
    } else {
        _lastPump.reset();
        Enlist(*_loops, this);
    }
}

void SavableThread::Dispose() {
    {
        std::lock_guard lock(_wakeMutex);
        if (!_isAutoSave.exchange(false)) return;
    }
    _wake.notify_all();
    if (_loop.joinable()) _loop.join();
    if (_loops) Delist(*_loops, this);
    // An orderly close loses nothing: what changed since the loop's last write is written now.
    if (_container.SavedTimes() > _currentSaveTime) {
        try {
            _currentSaveTime = WriteFile();
        } catch (const std::exception& error) {
            _currentSaveTime = 0;
            engine::Log::Error("The save file '" + _context.SourceFilePath +
                               "' could not be written when the store closed: " + error.what());
            return;
        }
    }
    // What a journal holds is safe where it is; folding it in leaves the save file whole on its own.
    try {
        _file->Checkpoint(_context.SourceFilePath);
    } catch (const std::exception& error) {
        engine::Log::Warning("The save file '" + _context.SourceFilePath +
                             "' keeps its latest changes in its journal: " + error.what());
    }
}

void SavableThread::Pump() { Pump(std::chrono::steady_clock::now()); }

void SavableThread::Pump(TimePoint now) {
    if (UsesOwnThread(_schedule) || !_isAutoSave.load()) return;
    if (_lastPump && now - *_lastPump < _schedule.Turn) return;
    _lastPump = now;
    Turn();
}

void SavableThread::PumpAll() { PumpAll(std::chrono::steady_clock::now()); }

void SavableThread::PumpAll(TimePoint now) {
    if (EngineContext::HasCurrent()) PumpList(*CurrentLoops(), now);
    PumpList(*ProcessLoops(), now);
}

void SavableThread::AutoSave() {
    std::unique_lock lock(_wakeMutex);
    while (_isAutoSave.load()) {
        lock.unlock();
        {
            // The turn runs in the runtime the loop was started in (its file hooks, its modules),
            // whichever runtime the frame thread runs meanwhile.
            std::lock_guard alive(_loops->aliveMutex);
            const EngineContext::ThreadBinding binding(_loops->context.load());
            Turn();
        }
        lock.lock();
        _wake.wait_for(lock, _schedule.Turn, [this] { return !_isAutoSave.load(); });
    }
}

void SavableThread::Turn() {
    if (_container.SavedTimes() <= _currentSaveTime) return;
    try {
        _currentSaveTime = WriteFile();
    } catch (...) {
        _currentSaveTime = 0;  // the next turn writes again
    }
}

std::uint64_t SavableThread::WriteFile() {
    std::uint64_t savedTimes = 0;
    std::vector<std::uint8_t> bytes;
    {
        // Counter and record are taken as of one moment; the slow part, the file, comes after.
        const auto lock = _container.LockChanges();
        savedTimes = _container.SavedTimes();
        bytes = SaveFileWriter::Write(_container.DataSource());
    }
    _file->WriteBytes(_context.SourceFilePath, bytes);
    return savedTimes;
}

}  // namespace Template::Scripts::Savable
