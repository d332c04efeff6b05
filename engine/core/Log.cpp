#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// The save store's autosave thread may log too, so sinks are guarded.
struct Sinks {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> list;
    int nextToken = 1;
    bool stderrEnabled = true;
};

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
    return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()), LogLevelName(level).data(),
                     static_cast<int>(text.size()), text.data());
    }
    for (auto& [token, sink] : s.list) sink(level, text);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const int token = s.nextToken++;
    s.list.emplace_back(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.list, [token](const auto& entry) { return entry.first == token; });
}

void Log::SetStderrEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

LogCapture::LogCapture() {
    _token = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(_mutex);
        _lines.push_back({level, std::string(text)});
    });
    auto& s = State();
    std::lock_guard lock(s.mutex);
    _stderrWas = s.stderrEnabled;
    s.stderrEnabled = false;
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_token);
    Log::SetStderrEnabled(_stderrWas);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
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
    for (const auto& line : _lines) n += line.level == level ? 1 : 0;
    return n;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (const auto& line : _lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
