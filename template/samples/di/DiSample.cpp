// The injection sample's components.
#include "engine/input/Input.h"
#include "template/samples/di/PlayerController.h"
#include "template/samples/di/PlayerMotion.h"

namespace Template::Samples::DI {

using Template::Scripts::DI::InjectedMono;
using Template::Scripts::DI::SingleMono;

const engine::ClassDesc& InputSystem::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<InputSystem, engine::Component>("Template.Samples.DI.InputSystem");
    return d;
}

// Until this has run InputData() returns an empty pointer, which both controllers check for before
// reading the flags.
void InputSystem::OnFirstFrame() { _inputData = std::make_shared<DI::InputData>(); }

void InputSystem::OnFrame() {
    if (!_inputData) return;
    // The flags are overwritten in place, so whoever holds the shared data sees the latest state.
    // Opposite keys can both be true.
    _inputData->IsUp = engine::Input::KeyHeld(engine::Key::W);
    _inputData->IsDown = engine::Input::KeyHeld(engine::Key::S);
    _inputData->IsRight = engine::Input::KeyHeld(engine::Key::D);
    _inputData->IsLeft = engine::Input::KeyHeld(engine::Key::A);
}

const engine::ClassDesc& PlayerSingle::Desc() {
    // Having SingleMono as its base is what gets this component offered from outside the root's
    // hierarchy.
    static const engine::ClassDesc d = engine::ClassDesc::Of<PlayerSingle, SingleMono>("PlayerSingle");
    return d;
}

void PlayerSingle::MoveUp() { MoveStep(GetTransform(), engine::Vec3::Up()); }
void PlayerSingle::MoveDown() { MoveStep(GetTransform(), engine::Vec3::Down()); }
void PlayerSingle::MoveLeft() { MoveStep(GetTransform(), engine::Vec3::Left()); }
void PlayerSingle::MoveRight() { MoveStep(GetTransform(), engine::Vec3::Right()); }

const engine::ClassDesc& PlayerController::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<PlayerController, InjectedMono>("PlayerController")
                                           .Slot("_inputSystem", &PlayerController::_inputSystem, Template::Scripts::DI::In);
    return d;
}

void PlayerController::OnFrame() {
    // Requires a filled _inputSystem slot, so the root's list must contain an InputSystem.
    const auto& data = _inputSystem->InputData();
    if (!data) return;
    // Moves the controller's own transform, unlike PlayerMoveController, which moves the injected
    // player.
    MoveByFlags(GetTransform(), data->IsUp, data->IsDown, data->IsLeft, data->IsRight);
}

const engine::ClassDesc& PlayerMoveController::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<PlayerMoveController, InjectedMono>("PlayerMoveController")
                                           .Slot("_inputSystem", &PlayerMoveController::_inputSystem, Template::Scripts::DI::In)
                                           .Slot("_player", &PlayerMoveController::_player, Template::Scripts::DI::In);
    return d;
}

void PlayerMoveController::OnFrame() {
    const auto& data = _inputSystem->InputData();
    // Skips the frame while the key data does not exist yet, or when no PlayerSingle was injected.
    if (!data || !_player) return;
    // The four checks are independent: W with D makes two calls in one frame, an up step and then
    // a right step, and W with S calls both opposing moves.
    if (data->IsUp) _player->MoveUp();
    if (data->IsDown) _player->MoveDown();
    if (data->IsLeft) _player->MoveLeft();
    if (data->IsRight) _player->MoveRight();
}

}  // namespace Template::Samples::DI
