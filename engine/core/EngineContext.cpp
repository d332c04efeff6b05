#include "engine/core/EngineContext.h"

#include <stdexcept>
#include <string>

namespace engine {
namespace {
EngineContext* g_current = nullptr;
thread_local EngineContext* t_bound = nullptr;
}  // namespace

EngineContext::EngineContext() noexcept : _previous(g_current) { g_current = this; }

EngineContext::~EngineContext() {
    // A module's state may reach the context (a material's owner, a log line): it goes while the
    // context is still whole, newest first.
    // One that a going state makes again goes in its turn.
    while (!_made.empty()) {
        std::unique_ptr<State> last = std::move(_made.back());
        _made.pop_back();
        for (auto& slot : _slots)
            if (slot.load(std::memory_order_relaxed) == last.get()) slot.store(nullptr, std::memory_order_relaxed);
        last.reset();
    }
    // A context that goes before a newer one (an older runtime ended first) hands its place in the
    // chain on, so that the newer one's end never makes a dead context current.
    for (EngineContext* c = g_current; c; c = c->_previous)
        if (c->_previous == this) {
            c->_previous = _previous;
            break;
        }
    if (g_current == this) g_current = _previous;
    if (t_bound == this) t_bound = nullptr;
}

std::size_t EngineContext::NextStateId() {
    static std::atomic<std::size_t> next{0};
    const std::size_t id = next++;
    if (id >= MostStates)
        throw std::logic_error("more than " + std::to_string(MostStates) +
                               " kinds of state in an engine context: raise EngineContext::MostStates");
    return id;
}

EngineContext::State& EngineContext::Make(std::size_t id, MakeState make) {
    std::lock_guard lock(_makeMutex);
    if (State* made = _slots[id].load(std::memory_order_acquire)) return *made;  // another thread was first
    _made.push_back(make());
    State* const made = _made.back().get();
    _slots[id].store(made, std::memory_order_release);
    return *made;
}

EngineContext* EngineContext::MakeCurrent() noexcept {
    EngineContext* const was = g_current;
    g_current = this;
    return was;
}

EngineContext::ThreadBinding::ThreadBinding(EngineContext* context) noexcept : _previous(t_bound) { t_bound = context; }

EngineContext::ThreadBinding::~ThreadBinding() { t_bound = _previous; }

EngineContext& EngineContext::Current() {
    if (t_bound) return *t_bound;
    if (!g_current) throw std::logic_error("no engine runtime exists: create an engine::Runtime first");
    return *g_current;
}

bool EngineContext::HasCurrent() noexcept { return t_bound != nullptr || g_current != nullptr; }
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
