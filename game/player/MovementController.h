#pragma once
// Steers the leader with one finger like a joystick anchored where the finger touched down: the
// leader faces the drag (CharacterMovement turns it) and walks forward at MaxLenght /
// SpeedDivisionCoefficient once the drag is longer than MinLenght. Walls on the boundary layer
// within 1 unit along either horizontal axis of the drag stop forward motion. Frozen until the
// camera's opening flight ends; after a won finish it runs to the TargetPosTag point by itself.
//
//   CanRecruit / SetCanRecruit        the leader may recruit now (false during its 1 s pause)
//   DirectionToMove / SetDirectionToMove   the horizontal direction the drag asks for
//   SetRotation(q)                    the facing restored on release
//   OnRecruitingCharacter()           starts AnimateRecruit
//   AnimateRecruit()                  the 1 s recruit pause
//   CheckLenghtLimits() / CheckLimits(direction)   steps of the frame update

#include <string_view>

#include "engine/anim/AnimationController.h"
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/ClassDesc.h"
#include "game/config/MainCharacterConfig.h"
#include "game/player/MouseStatus.h"
#include "template/di/InjectedMono.h"

class ConfigsHandler;
class InputSystem;
struct OnCameraIsOnStart;
struct OnFinishLevel;

class MovementController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kWallDistance = 1;           // at most this far blocks
    static constexpr std::uint32_t kBoundaryMask = 512;  // layer 9
    static constexpr float kRecruitPause = 1.0f;
    static constexpr float kFinishSpeed = 10;
    static constexpr float kFinishArrival = 2;          // strictly closer arrives
    static constexpr float kFinishStepWait = 0.01f;

    void OnFirstFrame() override;
    void OnFrame() override;

    [[nodiscard]] bool CanRecruit() const noexcept { return _canRecruit; }
    void SetCanRecruit(bool value) noexcept { _canRecruit = value; }
    [[nodiscard]] engine::Vec3 DirectionToMove() const noexcept { return _directionToMove; }
    void SetDirectionToMove(engine::Vec3 value) noexcept { _directionToMove = value; }
    void SetRotation(engine::Quat rotation) noexcept { _rotation = rotation; }

    void OnRecruitingCharacter();
    engine::Routine AnimateRecruit();

    void OnCameraIsDone(OnCameraIsOnStart signal);
    void OnFinish(OnFinishLevel finishLevel);
    engine::Routine TranslateToFinishPosition();

    void HandleMouseStatus();
    [[nodiscard]] float CheckLenghtLimits() const;
    engine::Vec3 CheckLimits(engine::Vec3 direction);

    // For tests and tools
    [[nodiscard]] int AllowMovingForward() const noexcept { return _allowMovingForward; }
    [[nodiscard]] float Lenght() const noexcept { return _lenght; }
    [[nodiscard]] bool CanStart() const noexcept { return _canStart; }

    // Authored
    engine::Vec3 _directionToMove{};
    engine::Vec3 _lastPosition{};
    bool _isReversed = false;
    bool _canRecruit = true;
    int _multiplicationFactor = 1;
    engine::Ref<engine::SceneObject> _billBoard;

private:
    // The animation parameter on the object's controller (none: nothing to show).
    void SetBool(std::string_view name, bool value);
    engine::Ref<engine::AnimationController> _animator;  // the object's own, looked up on its first frame
    engine::Ref<InputSystem> _inputSystem;
    engine::Ref<ConfigsHandler> _configsHandler;
    std::shared_ptr<const MainCharacterConfig> _characterConfig;
    engine::Vec3 _startPosition{};
    MouseStatus _mouseStatus = MouseStatus::NULL_;
    float _lenght = 0;
    engine::Quat _rotation{};
    int _allowMovingForward = 0;
    float _onFinish = 1;
    engine::Vec3 _horizontalPoint{}, _verticalPoint{};  // latest wall hits, for debug drawing
    bool _canStart = false;
};
