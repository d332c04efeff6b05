#pragma once
// An animation controller: a built-in component that turns named boolean parameters and named
// states into the pose its object's body shows this frame, with the phase through that pose's
// cycle. The renderer reads the pose; game code only sets parameters and plays states.
//
// Authored fields:
//   Rules          ordered "Parameter=Pose" entries; the first whose parameter is true gives the pose
//   States         "stateName=Pose" entries that Play can start
//   DefaultPose    the pose when no rule holds and no state plays (a Pose name, "Idle" by default)
//   IdleRate ... FightRate   cycles per second of each pose, at Speed 1
//   Speed          a multiplier on every rate
//
// Pose names: "Idle", "Walk", "Run", "HoldSign", "WalkWaving", "Fight".
//
//   SetBool / GetBool    a named parameter; every one starts false, and one no rule reads is simply kept
//   Play(state)          shows the state's pose from phase 0, until a parameter changes value; an
//                        unknown state is logged as an error and changes nothing
//   SetEnabled(false)    freezes the pose and its phase where they are
//   CurrentPose / Phase  this frame's pose, and 0 <= phase < 1 through its cycle
//   PreviousPose / SecondsInPose   the pose before the last change and the time since, for blending
//   Animate(dt)          the controller's step in the Animation phase (scaled frame time)
//
// A rule or state that does not read ("Run-Run", "Run=Sprint") is logged as an error naming the
// object and the entry, once, and skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"

namespace engine {

enum class Pose : std::uint8_t { Idle, Walk, Run, HoldSign, WalkWaving, Fight };
inline constexpr int kPoseCount = 6;

[[nodiscard]] std::string_view PoseName(Pose pose) noexcept;
[[nodiscard]] std::optional<Pose> ParsePose(std::string_view name) noexcept;

class AnimationController : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    std::vector<std::string> Rules;
    std::vector<std::string> States;
    std::string DefaultPose = "Idle";
    float IdleRate = 0.5f;
    float WalkRate = 1.6f;
    float RunRate = 2.4f;
    float HoldSignRate = 1.4f;
    float WalkWavingRate = 1.6f;
    float FightRate = 2.5f;
    float Speed = 1;

    void SetBool(std::string_view name, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const;
    void Play(std::string_view stateName);

    [[nodiscard]] Pose CurrentPose() const noexcept { return _pose; }
    [[nodiscard]] float Phase() const noexcept { return _phase; }
    [[nodiscard]] Pose PreviousPose() const noexcept { return _previousPose; }
    [[nodiscard]] float SecondsInPose() const noexcept { return _secondsInPose; }
    [[nodiscard]] float Rate(Pose pose) const noexcept;

    void Animate(float deltaTime);

    void OnActivation() override;
    void OnDeactivation() override;

private:
    struct Rule {
        std::string parameter;
        Pose pose;
    };
    struct Parameter {
        std::string name;
        bool value;
    };

    void Compile();
    [[nodiscard]] Pose Decide();

    std::vector<Parameter> _parameters;
    std::vector<Rule> _rules;
    std::vector<Rule> _states;  // parameter holds the state's name
    Pose _default = Pose::Idle;
    bool _compiled = false;
    std::optional<Pose> _played;
    std::optional<Pose> _ruled;  // the rules' pose for the parameters as they stand; gone when one changes
    Pose _pose = Pose::Idle;
    Pose _previousPose = Pose::Idle;
    float _phase = 0;
    float _secondsInPose = 0;
    bool _decided = false;
};

}  // namespace engine
