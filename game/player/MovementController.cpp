/*
 * Steers the leader by dragging and runs it to the finish. OnFrame reads the pointer,
 * HandleMouseStatus turns the drag into a direction and a length, and the position then advances
 * along the forward axis. _directionToMove does not move the object itself; CharacterMovement
 * reads it to set the facing. The step is a product of _onFinish, _lenght and _allowMovingForward,
 * so a zero in one of them holds the leader still.
 */
#include "game/player/MovementController.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/camera/OnCameraIsOnStart.h"
#include "game/config/ConfigsHandler.h"
#include "game/crowd/OnFinishLevel.h"
#include "game/player/InputSystem.h"
#include "game/player/TargetPosTag.h"
#include "template/signal/SignalBus.h"

using Template::Scripts::DI::In;

const engine::ClassDesc& MovementController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<MovementController, Template::Scripts::DI::InjectedMono>("MovementController")
            .Slot("_inputSystem", &MovementController::_inputSystem, In)
            .Slot("_configsHandler", &MovementController::_configsHandler, In)
            .Field("_directionToMove", &MovementController::_directionToMove)
            .Field("_lastPosition", &MovementController::_lastPosition)
            .Field("_isReversed", &MovementController::_isReversed)
            .Field("_canRecruit", &MovementController::_canRecruit)
            .Field("_multiplicationFactor", &MovementController::_multiplicationFactor)
            .Field("_billBoard", &MovementController::_billBoard);
    return desc;
}

void MovementController::OnFirstFrame() {
    _animator = GetComponent<engine::AnimationController>();
    _characterConfig = _configsHandler->MainCharacterConfig();
    _signalBus->Sub<OnCameraIsOnStart>(this, &MovementController::OnCameraIsDone);
    _signalBus->Sub<OnFinishLevel>(this, &MovementController::OnFinish);
    _rotation = GetTransform().Rotation();
    // Holds the leader until OnCameraIsDone. Until then CheckLimits returns before it reaches this
    // gate, so a drag cannot open it early.
    _allowMovingForward = 0;
    if (_animator) _animator->SetEnabled(true);
    SetBool("Staying", true);
    SetBool("Hold", true);
    if (_billBoard) _billBoard->SetActive(true);
}

// Opens both locks on steering: _canStart lets CheckLimits pass a direction on, and
// _allowMovingForward lets the step through.
void MovementController::OnCameraIsDone(OnCameraIsOnStart) {
    engine::Sound::Play("start");
    engine::Sound::PlayMusic("play");
    engine::Sound::SetMusicLevel(1);
    _allowMovingForward = 1;
    _canStart = true;
}

void MovementController::OnFrame() {
    _mouseStatus = _inputSystem->GetMouseStatus();
    HandleMouseStatus();
    auto& transform = GetTransform();
    const float gate = static_cast<float>(_allowMovingForward);
    // With MaxLenght 10, a frame of 0.02 s, SpeedDivisionCoefficient 2 and both gates at 1, the
    // step is 10 * 0.02 / 2 = 0.1. The coefficient must not be zero.
    transform.SetPosition(transform.Position() + (transform.Forward() / _characterConfig->SpeedDivisionCoefficient) *
                                                     (_onFinish * (_lenght * engine::Time::DeltaTime() * gate)));
}

void MovementController::HandleMouseStatus() {
    // A gesture a screen's button took is not a drag: it neither steers nor sets the drag's pose.
    const bool ours = !_inputSystem->TakenByUi();
    if (ours && engine::Input::PointerPressed()) {
        SetBool("Run", true);
        SetBool("Hold", true);
        SetBool("Walk", false);
    }
    // A separate test, not an else: when press and release fall into one frame both blocks run and
    // Run ends up false, although _mouseStatus reads DOWN.
    if (ours && engine::Input::PointerReleased()) {
        SetBool("Run", false);
        SetBool("Hold", true);
        SetBool("Walk", false);
    }
    const engine::Vec2 pixels = engine::Input::PointerPosition();
    const engine::Vec3 pointer{pixels.x, pixels.y, 0};
    // Marks where the drag began, in screen pixels. It stays put during the drag, so direction and
    // length are measured from there and not from the last frame.
    if (_mouseStatus == MouseStatus::DOWN) _lastPosition = pointer;
    if (_mouseStatus == MouseStatus::PRESS) {
        // Holds the current pointer, despite its name, and must be set before CheckLenghtLimits
        // reads it.
        _startPosition = pointer;
        _lenght = CheckLenghtLimits();
        const engine::Vec3 d = (_startPosition - _lastPosition).Normalized() * static_cast<float>(_multiplicationFactor);
        // Screen x and y become ground x and z. A drag from (100,100) to (130,140) with factor 1
        // gives (0.6, 0, 0.8), or (-0.8, 0, 0.6), a quarter turn, when reversed.
        const engine::Vec3 asked = _isReversed ? engine::Vec3{-d.y, 0, d.x} : engine::Vec3{d.x, 0, d.y};
        _directionToMove = CheckLimits(asked);
    }
    // A zero direction stops CharacterMovement from turning the leader, and a zero length stops
    // the step in OnFrame.
    if (_mouseStatus == MouseStatus::UP) {
        _directionToMove = engine::Vec3::Zero();
        _lastPosition = pointer;
        GetTransform().SetRotation(_rotation);
        _lenght = 0;
    }
}

// Gives one of two values, not a length in proportion: with MinLenght 20, a drag of 20 pixels or
// less gives 0 and one of 50 gives MaxLenght.
float MovementController::CheckLenghtLimits() const {
    const float length = (_startPosition - _lastPosition).Length();
    return length <= _characterConfig->MinLenght ? 0.0f : _characterConfig->MaxLenght;
}

// Returns the direction unchanged once steering is allowed; a wall acts through
// _allowMovingForward. The two rays follow the world x and z parts separately, so for (0.6, 0,
// 0.8) a near wall on the x side stops the whole step even with z free. Steering away from it
// casts the other way and can open the gate again.
engine::Vec3 MovementController::CheckLimits(engine::Vec3 direction) {
    if (!_canStart) return engine::Vec3::Zero();
    const engine::Vec3 position = GetTransform().Position();
    auto cast = [&](engine::Vec3 along, engine::Vec3& point) -> bool {
        if (along == engine::Vec3::Zero()) return false;  // a zero ray hits nothing
        engine::RaycastHit hit;
        if (!engine::Raycast(GetScene(), engine::Ray{position, along.Normalized()}, hit, engine::kInfinity, kBoundaryMask))
            return false;
        point = hit.point;
        return true;
    };
    const bool hitX = cast({direction.x, 0, 0}, _horizontalPoint);
    const bool hitZ = cast({0, 0, direction.z}, _verticalPoint);
    // The hit flags come first because a ray that misses leaves the point of an earlier hit in its
    // field.
    const bool blocked = (hitX && engine::Distance(position, _horizontalPoint) <= kWallDistance) ||
                         (hitZ && engine::Distance(position, _verticalPoint) <= kWallDistance);
    _allowMovingForward = blocked ? 0 : 1;
    return direction;
}

void MovementController::OnRecruitingCharacter() { StartRoutine(AnimateRecruit()); }

// Keeps _canRecruit false for kRecruitPause seconds after a recruit.
engine::Routine MovementController::AnimateRecruit() {
    _canRecruit = false;
    co_await engine::WaitSeconds{kRecruitPause};
    _canRecruit = true;
}

void MovementController::OnFinish(OnFinishLevel finishLevel) {
    if (!finishLevel.Done) return;
    // Cuts the drag's step in OnFrame, so the routine started next moves the leader alone.
    _onFinish = 0;
    StartRoutine(TranslateToFinishPosition());
}

engine::Routine MovementController::TranslateToFinishPosition() {
    auto marker = GetScene().Find<TargetPosTag>();
    if (!marker) {
        engine::Log::Error("no TargetPosTag in the scene: the leader has no finish point to run to");
        co_return;
    }
    auto& transform = GetTransform();
    engine::Vec3 target = marker->GetTransform().Position();
    // Height is taken from the leader, one above where it stands now, and not from the marker; it
    // stays fixed for the whole run.
    target.y = transform.Position().y + 1;
    while (engine::Distance(transform.Position(), target) >= kFinishArrival) {
        transform.SetPosition(transform.Position() +
                              (target - transform.Position()).Normalized() * engine::Time::DeltaTime() * kFinishSpeed);
        // Tested again on each pass, as the marker may go away during a wait; the run itself goes
        // on towards the copied target.
        if (marker) transform.LookAt(marker->GetTransform().Position());
        SetBool("Run", true);
        SetBool("Walk", false);
        co_await engine::WaitSeconds{kFinishStepWait};
    }
    SetBool("Run", false);
    SetBool("Walk", false);
}

void MovementController::SetBool(std::string_view name, bool value) {
    if (_animator) _animator->SetBool(name, value);
}
