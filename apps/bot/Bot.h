#pragma once
// A bot that plays a level through the pointer alone, as a player's finger would.
//
// It reads the scene (the leader "MainCharacter", bystanders "StayingCharacter" not yet recruited,
// followers "SeekingCharacter", the officers, the finish line) and pushes pointer events into the
// same InputState that touch, the mouse and --script drive: it holds the pointer down at an anchor
// and drags it toward where the leader should walk. It never touches game state.
//
//   Bot(seed)              choices that vary with the seed: the crowd it waits for before it heads
//                          for the finish, the length of its drag, how it breaks ties between
//                          bystanders, which way it steps round an obstacle; its own random source,
//                          so a run is the same natively and on the web
//   BeforeFrame(scene, input)   one decision, pushed as this frame's pointer events; call it before
//                          the runtime's frame (nullptr scene: between scenes, the pointer is let go)
//   SetButtonFinder(f)     the hook for screens: f(scene) names a point to tap (in pixels, origin
//                          bottom-left) or nothing; when it names one the bot lets go of its drag and,
//                          once the button has shown for kButtonDwell frames with no text on the
//                          screen changing (a count-up has ended, at any frame rate), or for
//                          kPatienceFrames whatever the text does (a frame counter never settles),
//                          taps there, then waits a moment before it taps again
//                          (the default finder taps through the daily reward, the start and result screens,
//                          and shops on the start screen while the coins buy a look)
//   LeaveButtons()         from now on it only lets go while a button shows and waits: the taps are
//                          someone else's (a --script beside the bot)
//   Goal()                 what it is heading for, for tests and the desktop window's title
//
// Steering: toward the chosen bystander (or the finish) along a path planned over the scene's walkable
// ground (the next corner of it, so that it turns where a street turns), pushed away from officers near the leader,
// with each axis of the drag dropped where the leader's own wall rule would stop it (a boundary-layer
// collider within reach along that axis), and a sidestep when the way ahead stays blocked.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

class FinishTriggerController;
class MovementController;
class NeutralAIController;
class PoliceManController;

namespace app {

class Bot {
public:
    using ButtonFinder = std::function<std::optional<engine::Vec2>(engine::Scene&)>;

    explicit Bot(std::uint64_t seed);

    void BeforeFrame(engine::Scene* scene, engine::InputState& input);
    void SetButtonFinder(ButtonFinder finder) { _buttons = std::move(finder); }
    void LeaveButtons() noexcept { _tapsButtons = false; }

    enum class Heading : std::uint8_t { Nothing, Bystander, Finish };
    [[nodiscard]] Heading Goal() const noexcept { return _heading; }
    [[nodiscard]] int CrowdWanted() const noexcept { return _crowdWanted; }

    static constexpr int kBoundaryLayer = 9;          // the layer of walls the leader's rays stop at
    static constexpr float kWallReach = 2.0f;         // drop an axis of the drag this near a wall along it
    static constexpr int kButtonDwell = 60;           // frames a button shows, its screen's text still, before a tap
    static constexpr int kPatienceFrames = 600;       // frames a button shows before a tap whatever the text does
    static constexpr int kFramesPerDecision = 6;      // decisions ten times a second at 60 frames
    static constexpr float kOfficerWary = 11.0f;      // officers nearer than this push the leader away
    static constexpr float kOfficerAvoid = 9.0f;      // bystanders this near an officer cost more
    static constexpr float kPathClearance = 1.5f;     // the paths it plans keep this far from obstacles
    static constexpr float kCornerReach = 1.5f;       // a path corner this near counts as passed

private:
    struct Rng {
        std::uint64_t state;
        [[nodiscard]] std::uint64_t Next() noexcept;
        [[nodiscard]] float Unit() noexcept;  // [0, 1)
    };

    void Scan(engine::Scene& scene);
    void Decide(engine::Scene& scene, engine::Vec3 leader, int frameInScene);
    [[nodiscard]] engine::Vec3 Steer(engine::Scene& scene, engine::Vec3 leader, engine::Vec3 goal);
    [[nodiscard]] engine::Vec3 Waypoint(engine::Scene& scene, engine::Vec3 leader, engine::Vec3 goal);
    void Release(engine::InputState& input);

    Rng _rng;
    int _crowdWanted;
    float _dragPixels;
    ButtonFinder _buttons;
    bool _tapsButtons = true;

    const engine::Scene* _scene = nullptr;  // the scene the state below belongs to (compared, never read)
    int _frame = 0;
    bool _held = false;
    engine::Vec2 _anchor{};
    engine::Vec2 _pointer{};
    engine::Vec3 _direction{};  // x, z on the ground
    Heading _heading = Heading::Nothing;
    engine::Ref<engine::SceneObject> _target;
    float _targetBonus = 0;
    int _targetSince = 0;
    int _nextChoice = 0;
    int _tapCooldown = 0;
    std::optional<int> _buttonSince;  // the frame the button now showing was first seen
    int _textSince = 0;               // the frame the screen's text last changed while it showed
    std::uint64_t _screenText = 0;    // a fingerprint of that text
    // Sidestep round an obstacle the leader is stuck at.
    engine::Vec3 _sidestep{};
    int _sidestepUntil = 0;
    engine::Vec3 _lastLeader{};
    int _lastProgressFrame = 0;
    std::vector<std::pair<engine::Ref<engine::SceneObject>, int>> _skipped;  // bystanders passed by, until
    // What it looks at, found by a walk over the scene now and then rather than every frame (characters
    // are deactivated, never destroyed, while their scene runs).
    static constexpr int kFramesPerScan = 300;
    int _nextScan = 0;
    engine::Ref<MovementController> _leader;
    engine::Ref<FinishTriggerController> _finish;
    std::vector<engine::Ref<NeutralAIController>> _characters;
    std::vector<engine::Ref<PoliceManController>> _officers;
    std::vector<engine::Vec3> _officerPositions;  // active officers at the last decision
    engine::NavPath _path;                         // the last path planned (its storage reused)
};

}  // namespace app
