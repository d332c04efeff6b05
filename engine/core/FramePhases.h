#pragma once
// The named phases of a frame, and the steps that engine modules join them with.
//
//   FramePhase        the phases in frame order (see engine/runtime/Runtime.h for what each does)
//   FramePhaseName    "Input", "Physics", ... for messages
//   FramePhases       each phase's module steps, run in join order after the engine's own work of
//                     that phase (e.g. after the components' per-frame steps for Frame)
//     Join            adds a step; it stays while the returned Connection lives (Release() keeps
//                     it for the runtime's life, as the modules' Install functions do)
//     Run             runs one phase's steps for a scene
//     Steps           the names of one phase's steps, in the order they run
//
// Each phase is a ListenerList (engine/core/ListenerList.h): a step may join or leave steps (itself
// included) while its phase runs; a step that leaves is not called again, not even later in the
// same pass; a step that joins runs from the next pass on. A step that fails is logged at error
// level with its phase and name ("the Frame step "navigation" failed: ..."), and the frame goes on.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/core/ListenerList.h"

namespace engine {

class Scene;

enum class FramePhase : std::uint8_t { Input, Physics, FirstFrame, Frame, Routines, LateFrame, Animation, Render, EndOfFrame };
inline constexpr std::size_t kFramePhaseCount = 9;

[[nodiscard]] std::string_view FramePhaseName(FramePhase phase) noexcept;

class FramePhases {
public:
    using Step = std::function<void(Scene&)>;

    FramePhases();

    Connection Join(FramePhase phase, std::string name, Step step);
    void Run(FramePhase phase, Scene& scene) { List(phase).Deliver(scene); }
    [[nodiscard]] std::vector<std::string> Steps(FramePhase phase) const { return List(phase).Names(); }
    [[nodiscard]] bool Empty(FramePhase phase) const { return List(phase).Empty(); }

private:
    using PhaseList = ListenerList<Scene&>;
    [[nodiscard]] PhaseList& List(FramePhase phase) noexcept { return _phases[static_cast<std::size_t>(phase)]; }
    [[nodiscard]] const PhaseList& List(FramePhase phase) const noexcept {
        return _phases[static_cast<std::size_t>(phase)];
    }
    template <std::size_t... I>
    static std::array<PhaseList, kFramePhaseCount> MakePhases(std::index_sequence<I...>);

    std::array<PhaseList, kFramePhaseCount> _phases;
};

}  // namespace engine
