#pragma once
// The named phases of a frame, and the steps that engine modules join them with.
//
//   FramePhase        the phases in frame order (see engine/runtime/Runtime.h for what each does)
//   FramePhaseName    "Input", "Physics", ... for messages
//   FramePhases       each phase's module steps, run in join order after the engine's own work of
//                     that phase (e.g. after the components' per-frame steps for Frame)
//     Join / Leave    add a step (returns its token) / take it out again
//     Run             runs one phase's steps for a scene
//     Steps           the names of one phase's steps, in the order they run
//
// A step may join or leave steps (itself included) while its phase runs: a step that leaves is not
// called again, not even later in the same pass; a step that joins runs from the next pass on.
// A step that fails is logged at error level with its phase and name, and the frame goes on.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

enum class FramePhase : std::uint8_t { Input, Physics, FirstFrame, Frame, Routines, LateFrame, Animation, Render, EndOfFrame };
inline constexpr std::size_t kFramePhaseCount = 9;

[[nodiscard]] std::string_view FramePhaseName(FramePhase phase) noexcept;

class FramePhases {
public:
    using Step = std::function<void(Scene&)>;

    int Join(FramePhase phase, std::string name, Step step);  // returns the token Leave takes
    void Leave(int token);                                     // an unknown or spent token is ignored
    void Run(FramePhase phase, Scene& scene);
    [[nodiscard]] std::vector<std::string> Steps(FramePhase phase) const;
    [[nodiscard]] bool Empty(FramePhase phase) const noexcept { return List(phase).empty(); }

private:
    struct Entry {
        int token;
        std::string name;
        std::shared_ptr<const Step> run;  // empty once left
    };
    [[nodiscard]] std::vector<Entry>& List(FramePhase phase) noexcept { return _phases[static_cast<std::size_t>(phase)]; }
    [[nodiscard]] const std::vector<Entry>& List(FramePhase phase) const noexcept {
        return _phases[static_cast<std::size_t>(phase)];
    }

    std::array<std::vector<Entry>, kFramePhaseCount> _phases;
    int _running = 0;  // passes in progress: removals wait for the last one to end
    int _nextToken = 1;
};

}  // namespace engine
