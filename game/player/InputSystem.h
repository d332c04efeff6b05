#pragma once
// The game's pointer reader, offered for injection from the composition root's hierarchy.
//
//   GetMouseStatus()     DOWN if pressed this frame, else PRESS if held, else UP if released, else NULL_
//   GetMousePosition()   the main camera's world point under the pointer (depth 0) while it is down or
//                        held; the zero vector otherwise
//   TakenByUi()          the pointer's gesture belongs to a button: the two above then read NULL_ and
//                        zero, so a tap on a screen's button never also steers the leader

#include "engine/core/Math.h"
#include "engine/core/ClassDesc.h"
#include "game/player/MouseStatus.h"
#include "template/di/InjectedMono.h"

class InputSystem : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    [[nodiscard]] MouseStatus GetMouseStatus() const;
    [[nodiscard]] engine::Vec3 GetMousePosition() const;
    [[nodiscard]] bool TakenByUi() const;
};
