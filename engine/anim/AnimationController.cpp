/*
 * Turns named booleans and played states into one pose per frame, with a phase through that pose's
 * cycle. The authored strings are parsed on the first SetBool, Play or Animate, and later calls
 * use the parsed lists. Animate asks Decide for the pose, where a played state outranks the rules
 * and the rules outrank the default, then advances the phase at that pose's rate. Activation and
 * deactivation move the controller in and out of the scene's roster, which the Animation phase
 * walks.
 */
#include "engine/anim/AnimationController.h"

#include <array>
#include <cmath>

#include "engine/anim/SceneRoster.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Indexed by the enum's value: PoseName looks names up by it and ParsePose casts the index back,
// so the order must match Pose.
constexpr std::array<std::string_view, kPoseCount> kPoseNames{"Idle", "Walk", "Run", "HoldSign", "WalkWaving", "Fight"};

// "Name=Pose" with neither side empty and a known pose; spaces around either side are allowed.
bool ReadEntry(std::string_view entry, std::string& name, Pose& pose) {
    const auto trim = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    };
    // The first '=' splits the entry: " Moving = Run " gives "Moving" and Run, while "A=B=Run"
    // fails because "B=Run" is no pose.
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view left = trim(entry.substr(0, eq));
    const auto parsed = ParsePose(trim(entry.substr(eq + 1)));
    // The outputs are written only past this check, so a failed entry leaves both untouched.
    if (left.empty() || !parsed) return false;
    name = left;
    pose = *parsed;
    return true;
}

}  // namespace

std::string_view PoseName(Pose pose) noexcept { return kPoseNames[static_cast<std::size_t>(pose)]; }

std::optional<Pose> ParsePose(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kPoseNames.size(); ++i)
        if (kPoseNames[i] == name) return static_cast<Pose>(i);
    return std::nullopt;
}

const ClassDesc& AnimationController::Desc() {
    static const ClassDesc desc = ClassDesc::Of<AnimationController, Component>("AnimationController")
                                      .Builtin()
                                      .Field("Rules", &AnimationController::Rules)
                                      .Field("States", &AnimationController::States)
                                      .Field("DefaultPose", &AnimationController::DefaultPose)
                                      .Field("IdleRate", &AnimationController::IdleRate)
                                      .Field("WalkRate", &AnimationController::WalkRate)
                                      .Field("RunRate", &AnimationController::RunRate)
                                      .Field("HoldSignRate", &AnimationController::HoldSignRate)
                                      .Field("WalkWavingRate", &AnimationController::WalkWavingRate)
                                      .Field("FightRate", &AnimationController::FightRate)
                                      .Field("Speed", &AnimationController::Speed);
    return desc;
}

// Runs once per controller, so later edits to Rules, States or DefaultPose have no effect; the
// rates and Speed are read live by Rate.
void AnimationController::Compile() {
    _compiled = true;
    _ruled.reset();
    _rules.clear();
    _states.clear();
    const auto fail = [this](const char* what, const std::string& entry) {
        Log::Error("AnimationController on \"" + Owner().Name() + "\": " + what + " \"" + entry +
                   "\" is not \"Name=Pose\" with a pose of Idle, Walk, Run, HoldSign, WalkWaving, Fight; it is skipped");
    };
    for (const std::string& entry : Rules) {
        Rule r{{}, Pose::Idle};
        if (ReadEntry(entry, r.parameter, r.pose)) _rules.push_back(std::move(r));
        else fail("rule", entry);
    }
    for (const std::string& entry : States) {
        Rule r{{}, Pose::Idle};
        if (ReadEntry(entry, r.parameter, r.pose)) _states.push_back(std::move(r));
        else fail("state", entry);
    }
    if (const auto pose = ParsePose(DefaultPose)) {
        _default = *pose;
    } else {
        _default = Pose::Idle;
        Log::Error("AnimationController on \"" + Owner().Name() + "\": DefaultPose \"" + DefaultPose +
                   "\" is not a pose; Idle is used");
    }
}

void AnimationController::SetBool(std::string_view name, bool value) {
    if (!_compiled) Compile();
    for (Parameter& p : _parameters) {
        if (p.name != name) continue;
        // Repeating the value a parameter already has keeps a played state going, so callers may
        // set it every frame.
        if (p.value != value) {
            _played.reset();
            _ruled.reset();
        }
        p.value = value;
        return;
    }
    _parameters.push_back({std::string(name), value});
    // A new parameter set false changes nothing: every parameter starts false.
    if (value) {
        _played.reset();
        _ruled.reset();
    }
}

bool AnimationController::GetBool(std::string_view name) const {
    for (const Parameter& p : _parameters)
        if (p.name == name) return p.value;
    return false;
}

void AnimationController::Play(std::string_view stateName) {
    if (!_compiled) Compile();
    // With duplicate state names the first entry wins.
    for (const Rule& s : _states) {
        if (s.parameter != stateName) continue;
        _played = s.pose;
        // Replaying the pose already shown restarts its cycle, but _secondsInPose runs on because
        // the pose did not change.
        _phase = 0;
        if (_pose != s.pose) {
            _previousPose = _pose;
            _pose = s.pose;
            _secondsInPose = 0;
        }
        // Marks the pose as really shown, so the next Animate can hand it on as the previous pose.
        _decided = true;
        return;
    }
    Log::Error("AnimationController on \"" + Owner().Name() + "\": there is no state \"" + std::string(stateName) +
               "\" to play");
}

float AnimationController::Rate(Pose pose) const noexcept {
    switch (pose) {
        case Pose::Idle: return IdleRate * Speed;
        case Pose::Walk: return WalkRate * Speed;
        case Pose::Run: return RunRate * Speed;
        case Pose::HoldSign: return HoldSignRate * Speed;
        case Pose::WalkWaving: return WalkWavingRate * Speed;
        case Pose::Fight: return FightRate * Speed;
    }
    return 0;
}

// The rules are read again only after a parameter has changed: most characters keep their pose for
// many frames, and the parameters are looked up by name.
Pose AnimationController::Decide() {
    if (_played) return *_played;
    if (!_ruled) {
        _ruled = _default;
        // Order is priority: with "Running=Run" before "Moving=Walk" and both true, the result is
        // Run.
        for (const Rule& r : _rules)
            if (GetBool(r.parameter)) {
                _ruled = r.pose;
                break;
            }
    }
    return *_ruled;
}

void AnimationController::Animate(float deltaTime) {
    if (!_compiled) Compile();
    const Pose next = Decide();
    if (next != _pose) {
        // On the first decision the previous pose equals the new one, so nothing blends from the
        // initial Idle that was never shown.
        _previousPose = _decided ? _pose : next;
        _pose = next;
        _secondsInPose = 0;
    } else {
        _secondsInPose += deltaTime;
    }
    _decided = true;
    // The phase carries over a change of pose, so that a walk turning into a run keeps its stride.
    // floor is exact in every build; a rate too large for a float (or not a number) restarts the cycle.
    float phase = _phase + deltaTime * Rate(_pose);
    // Keeps the fraction only: 0.95 plus 0.1 s at 2.4 cycles per second is 1.19, which becomes
    // 0.19. With a negative rate, -0.1 becomes 0.9.
    phase -= std::floor(phase);
    // A tiny negative phase can round up to exactly 1 after the subtraction; it becomes 0 too,
    // keeping the range half-open.
    _phase = phase >= 0 && phase < 1 ? phase : 0;
}

void AnimationController::OnActivation() { SceneRoster<AnimationController>::Join(*this); }

// Off the roster, AnimateScene no longer reaches the controller, so its pose and phase stay as
// they were.
void AnimationController::OnDeactivation() { SceneRoster<AnimationController>::Leave(*this); }

}  // namespace engine
