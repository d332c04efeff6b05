#include "engine/core/EngineContext.h"

#include <atomic>
#include <stdexcept>

namespace engine {
namespace {
EngineContext* g_current = nullptr;
}

EngineContext::EngineContext() noexcept : _previous(g_current) { g_current = this; }

EngineContext::~EngineContext() {
    // A module's state may reach the context (a material's owner, a log line): it goes while the
    // context is still whole, newest first.
    for (auto it = _madeOrder.rbegin(); it != _madeOrder.rend(); ++it) _states[*it].reset();
    // A context that goes before a newer one (an older runtime ended first) hands its place in the
    // chain on, so that the newer one's end never makes a dead context current.
    for (EngineContext* c = g_current; c; c = c->_previous)
        if (c->_previous == this) {
            c->_previous = _previous;
            break;
        }
    if (g_current == this) g_current = _previous;
}

std::size_t EngineContext::NextStateId() noexcept {
    static std::atomic<std::size_t> next{0};
    return next++;
}

EngineContext* EngineContext::MakeCurrent() noexcept {
    EngineContext* const was = g_current;
    g_current = this;
    return was;
}

EngineContext& EngineContext::Current() {
    if (!g_current) throw std::logic_error("no engine runtime exists: create an engine::Runtime first");
    return *g_current;
}

bool EngineContext::HasCurrent() noexcept { return g_current != nullptr; }

int Screen::Width() { return EngineContext::Current().screen.Width(); }
int Screen::Height() { return EngineContext::Current().screen.Height(); }
float Screen::Aspect() { return EngineContext::Current().screen.Aspect(); }

float Time::DeltaTime() { return EngineContext::Current().clock.deltaTime; }
float Time::UnscaledDeltaTime() { return EngineContext::Current().clock.unscaledDeltaTime; }
double Time::Now() { return EngineContext::Current().clock.now; }
double Time::UnscaledNow() { return EngineContext::Current().clock.unscaledNow; }
float Time::TimeScale() { return EngineContext::Current().clock.timeScale; }
void Time::SetTimeScale(float scale) { EngineContext::Current().clock.timeScale = scale < 0 ? 0 : scale; }
std::int64_t Time::FrameCount() { return EngineContext::Current().clock.frameCount; }
int Time::TargetFrameRate() { return EngineContext::Current().clock.targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { EngineContext::Current().clock.targetFrameRate = fps; }

int Random::Range(int minInclusive, int maxExclusive) {
    return EngineContext::Current().random.Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
    return EngineContext::Current().random.Range(minInclusive, maxInclusive);
}
float Random::Value() { return EngineContext::Current().random.Value(); }

}  // namespace engine
