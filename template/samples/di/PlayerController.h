#pragma once
// The injection sample's players: PlayerController moves its own object after the injected
// InputSystem's flags; PlayerMoveController asks the injected PlayerSingle to move instead (and
// does nothing while no PlayerSingle was offered).

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"
#include "template/samples/di/InputSystem.h"
#include "template/samples/di/PlayerSingle.h"

namespace Template::Samples::DI {

class PlayerController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void OnFrame() override;

private:
    engine::Ref<InputSystem> _inputSystem;
};

class PlayerMoveController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void OnFrame() override;

private:
    engine::Ref<InputSystem> _inputSystem;
    engine::Ref<PlayerSingle> _player;
};

}  // namespace Template::Samples::DI
