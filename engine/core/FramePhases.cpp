/*
 * Names the frame phases and builds one labelled listener list for each, which Join then adds
 * steps to.
 */
#include "engine/core/FramePhases.h"

#include <stdexcept>

namespace engine {

std::string_view FramePhaseName(FramePhase phase) noexcept {
    // Must keep the order of FramePhase, whose value is the index.
    static constexpr std::array<std::string_view, kFramePhaseCount> kNames = {
        "Input", "Physics", "FirstFrame", "Frame", "Routines", "LateFrame", "Animation", "Render", "EndOfFrame"};
    const auto i = static_cast<std::size_t>(phase);
    return i < kNames.size() ? kNames[i] : "Unknown";
}

// Expands to one list per index: index 3 is labelled "the Frame step".
template <std::size_t... I>
std::array<FramePhases::PhaseList, kFramePhaseCount> FramePhases::MakePhases(std::index_sequence<I...>) {
    return {PhaseList("the " + std::string(FramePhaseName(static_cast<FramePhase>(I))) + " step")...};
}

FramePhases::FramePhases() : _phases(MakePhases(std::make_index_sequence<kFramePhaseCount>{})) {}

Connection FramePhases::Join(FramePhase phase, std::string name, Step step) {
    // Checked here because List indexes the array without a range check.
    if (static_cast<std::size_t>(phase) >= kFramePhaseCount) throw std::invalid_argument("Join: no such frame phase");
    if (!step) throw std::invalid_argument("Join: the step \"" + name + "\" is empty");
    return List(phase).Add(std::move(step), std::move(name));
}

}  // namespace engine
