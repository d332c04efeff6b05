/*
 * Sends each message to stderr, when that is switched on, and then to the connected sinks. The
 * switch and the sink list live in one shared state with two separate locks: a plain mutex for
 * stderr, and the re-entrant one inside the list. LogCapture is itself a sink that also turns
 * stderr off, and its destructor undoes both. ErrorText shares none of this; it only turns an
 * exception into a stable text.
 */
#include "engine/core/Log.h"

#include <any>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <ios>
#include <mutex>
#include <new>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>
#include <variant>

#include "engine/core/ListenerList.h"

namespace engine {
namespace {

// The save store's autosave thread may log too, so the sinks and the stderr switch are guarded. A
// sink's fault goes to stderr: through the log it would reach the failing sink again.
struct Sinks {
    std::mutex mutex;  // the stderr switch and stderr itself
    bool stderrEnabled = true;
    SharedListenerList<LogLevel, std::string_view> list{"the log sink", &StderrListenerFault};
};

// Built on the first call, so a message logged while other statics are still being initialised
// finds a working list.
Sinks& State() {
    static Sinks sinks;
    return sinks;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) noexcept {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return "info";
}

std::string ErrorText(const std::exception& error) {
    // Through a reference to a polymorphic class, typeid gives the class of the object thrown, not
    // std::exception.
    const std::type_info& type = typeid(error);
    struct Known {
        const std::type_info& type;
        const char* text;
    };
    // Exact classes only: a class of ours derived from one of these says what it means itself. The
    // engine throws out_of_range, invalid_argument, logic_error and runtime_error with texts of its
    // own, so those keep theirs.
    static const Known known[] = {
        {typeid(std::length_error), "a length beyond the limit (std::length_error)"},
        {typeid(std::domain_error), "a value outside the domain (std::domain_error)"},
        {typeid(std::range_error), "a result out of range (std::range_error)"},
        {typeid(std::overflow_error), "an arithmetic overflow (std::overflow_error)"},
        {typeid(std::underflow_error), "an arithmetic underflow (std::underflow_error)"},
        {typeid(std::filesystem::filesystem_error), "a file system error (std::filesystem::filesystem_error)"},
        {typeid(std::ios_base::failure), "a stream error (std::ios_base::failure)"},
        {typeid(std::future_error), "a future error (std::future_error)"},
        {typeid(std::regex_error), "a regular expression error (std::regex_error)"},
        {typeid(std::system_error), "a system error (std::system_error)"},
        {typeid(std::bad_alloc), "out of memory (std::bad_alloc)"},
        {typeid(std::bad_array_new_length), "a bad array length (std::bad_array_new_length)"},
        {typeid(std::bad_cast), "a bad cast (std::bad_cast)"},
        {typeid(std::bad_typeid), "a bad typeid (std::bad_typeid)"},
        {typeid(std::bad_function_call), "a call of an empty function (std::bad_function_call)"},
        {typeid(std::bad_optional_access), "an empty optional read (std::bad_optional_access)"},
        {typeid(std::bad_variant_access), "a variant read as the wrong type (std::bad_variant_access)"},
        {typeid(std::bad_any_cast), "an any read as the wrong type (std::bad_any_cast)"},
        {typeid(std::bad_weak_ptr), "an expired weak pointer (std::bad_weak_ptr)"},
        {typeid(std::bad_exception), "a bad exception (std::bad_exception)"},
        {typeid(std::exception), "an exception (std::exception)"},
    };
    // Because the match is exact, the order of the rows does not matter: a filesystem_error never
    // matches the row of its base system_error. A runtime_error("no such level") matches no row
    // and keeps its own text.
    for (const Known& k : known)
        if (type == k.type) return k.text;
    return error.what();
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    {
        // Held while printing so that lines from two threads do not mix, and released before the
        // sinks run: a sink that logs comes back here, and this mutex cannot be locked twice by
        // one thread.
        std::lock_guard lock(s.mutex);
        if (s.stderrEnabled) {
            // A string_view need not end in a zero byte, so both lengths are passed. A warning
            // "disk full" prints as "[warning] disk full".
            std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()), LogLevelName(level).data(),
                         static_cast<int>(text.size()), text.data());
        }
    }
    // The sinks get a view of the caller's text, so a sink that keeps a message must copy it. A
    // sink that logs starts a nested delivery, which reaches that sink too.
    s.list.Deliver(level, text);
}

// An empty sink is refused: the list's Add throws std::invalid_argument.
Connection Log::AddSink(Sink sink, std::string name) { return State().list.Add(std::move(sink), std::move(name)); }

void Log::SetStderrEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

LogCapture::LogCapture() {
    // The sink is added before stderr goes quiet, so a message from another thread in between is
    // not lost. The callback holds `this`, so the capture has to stay at one address.
    _sink = Log::AddSink(
        [this](LogLevel level, std::string_view text) {
            std::lock_guard lock(_mutex);
            _lines.push_back({level, std::string(text)});
        },
        "capture");
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Saved and changed under one lock. With nested captures the outer one saves true and the
    // inner one false, so destroying the inner first keeps stderr off until the outer ends.
    _stderrWas = s.stderrEnabled;
    s.stderrEnabled = false;
}

LogCapture::~LogCapture() {
    // The list holds its lock through a whole delivery, so taking the sink out waits for one
    // running on another thread; after that, nothing writes to _lines.
    _sink.Disconnect();
    Log::SetStderrEnabled(_stderrWas);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    // The copy is made before the lock is released, so later messages do not change what the
    // caller holds.
    return _lines;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const auto& line : _lines)
        if (line.level == level) out.push_back(line.text);
    return out;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    // Levels are compared for equality, not as a threshold: counting warnings leaves errors out.
    for (const auto& line : _lines) n += line.level == level ? 1 : 0;
    return n;
}

// The search is case-sensitive, and an empty fragment matches any line of that level.
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (const auto& line : _lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
