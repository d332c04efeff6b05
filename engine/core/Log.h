#pragma once
// Logging at three levels with replaceable sinks.
//
//   Log::Info / Log::Warning / Log::Error   write one plain message
//   Log::AddSink                            route messages (trace, test capture) while its Connection lives
//   LogCapture                              RAII capture of every message, for tests
//   ErrorText                               what a caught exception says, in words every build shares
//
// Messages go to stderr (unless switched off) and to every sink in the order the sinks were added.
// The sinks are a ListenerList that another thread (a save store's autosave loop) may log to: a sink
// that fails is reported on stderr (never through the log itself) and the others still run.

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Connection.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

[[nodiscard]] std::string_view LogLevelName(LogLevel level) noexcept;  // "info", "warning", "error"

// The exception's own text when it is one of ours (a class derived from a standard one, or one the
// engine throws with its own words: runtime_error, logic_error, out_of_range, invalid_argument);
// for the standard library's own classes (file system, system, stream and bad_* errors, ...), a
// description of ours, since the native and the web build's libraries word and number them
// differently and a trace must read the same in both.
[[nodiscard]] std::string ErrorText(const std::exception& error);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static Connection AddSink(Sink sink, std::string name = "sink");
    static void SetStderrEnabled(bool enabled);  // the default stderr sink (on by default)
};

// Collects every message written while it lives. Stderr output is silenced meanwhile.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<LogLine> Lines() const;
    [[nodiscard]] std::vector<std::string> Texts(LogLevel level) const;
    [[nodiscard]] int Count(LogLevel level) const;
    [[nodiscard]] bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear();

private:
    // Another thread (a save store's autosave loop) may log while a test reads.
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
    Connection _sink;
    bool _stderrWas;
};

}  // namespace engine
