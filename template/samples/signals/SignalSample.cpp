// The signal sample's components.
#include "engine/input/Input.h"
#include "template/samples/di/PlayerMotion.h"
#include "template/samples/signals/InputSignalSystem.h"
#include "template/signal/SignalBus.h"

namespace Template::Samples::Signals {

using Template::Scripts::DI::InjectedMono;

const engine::ClassDesc& InputSignalSystem::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<InputSignalSystem, InjectedMono>("InputSignalSystem");
    return d;
}

void InputSignalSystem::OnFrame() {
    if (!engine::Input::AnyKeyHeld() && !engine::Input::PointerHeld()) return;
    // Filled by position: W to IsUp, S to IsDown, D to IsRight, A to IsLeft.
    _signalBus->Fire(InputSignalData{engine::Input::KeyHeld(engine::Key::W), engine::Input::KeyHeld(engine::Key::S),
                                     engine::Input::KeyHeld(engine::Key::D), engine::Input::KeyHeld(engine::Key::A)});
}

const engine::ClassDesc& PlayerSignalController::Desc() {
    static const engine::ClassDesc d = engine::ClassDesc::Of<PlayerSignalController, InjectedMono>("PlayerSignalController");
    return d;
}

// Needs _signalBus to be set before the first frame. From here on movement is driven by signals,
// as this class has no OnFrame.
void PlayerSignalController::OnFirstFrame() { _signalBus->Sub<InputSignalData>(this, &PlayerSignalController::OnInputData); }

// Each signal moves the object by one DeltaTime step, so a second signal in the same frame would
// move it twice. With W and D held and a 0.02 s frame it goes 0.02 up and 0.02 right.
void PlayerSignalController::OnInputData(InputSignalData obj) {
    MoveByFlags(GetTransform(), obj.IsUp, obj.IsDown, obj.IsLeft, obj.IsRight);
}

}  // namespace Template::Samples::Signals
