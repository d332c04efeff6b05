#include "engine/core/FramePhases.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

std::string_view FramePhaseName(FramePhase phase) noexcept {
    static constexpr std::array<std::string_view, kFramePhaseCount> kNames = {
        "Input", "Physics", "FirstFrame", "Frame", "Routines", "LateFrame", "Animation", "Render", "EndOfFrame"};
    const auto i = static_cast<std::size_t>(phase);
    return i < kNames.size() ? kNames[i] : "Unknown";
}

int FramePhases::Join(FramePhase phase, std::string name, Step step) {
    if (static_cast<std::size_t>(phase) >= kFramePhaseCount) throw std::invalid_argument("Join: no such frame phase");
    if (!step) throw std::invalid_argument("Join: the step \"" + name + "\" is empty");
    const int token = _nextToken++;
    List(phase).push_back({token, std::move(name), std::make_shared<const Step>(std::move(step))});
    return token;
}

void FramePhases::Leave(int token) {
    for (auto& list : _phases) {
        for (auto& e : list)
            if (e.token == token) e.run.reset();
        if (_running == 0) std::erase_if(list, [](const Entry& e) { return !e.run; });
    }
}

void FramePhases::Run(FramePhase phase, Scene& scene) {
    std::vector<Entry>& list = List(phase);
    if (list.empty()) return;
    ++_running;
    struct EndOfPass {
        FramePhases& phases;
        ~EndOfPass() {
            if (--phases._running == 0)
                for (auto& l : phases._phases) std::erase_if(l, [](const Entry& e) { return !e.run; });
        }
    } endOfPass{*this};
    // Steps joined during the pass wait for the next one; each step runs from its own handle, since
    // the list may grow (and move) under it.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto run = list[i].run;
        if (!run) continue;
        try {
            (*run)(scene);
        } catch (const std::exception& e) {
            Log::Error("the " + std::string(FramePhaseName(phase)) + " step \"" + list[i].name + "\" failed: " + ErrorText(e));
        } catch (...) {
            Log::Error("the " + std::string(FramePhaseName(phase)) + " step \"" + list[i].name + "\" failed");
        }
    }
}

std::vector<std::string> FramePhases::Steps(FramePhase phase) const {
    std::vector<std::string> out;
    for (const auto& e : List(phase))
        if (e.run) out.push_back(e.name);
    return out;
}

}  // namespace engine
