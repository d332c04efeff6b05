#pragma once
// The injection sample's single-instance player: offered for injection from outside the root,
// moved by PlayerMoveController through its four operations.

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

namespace Template::Samples::DI {

class PlayerSingle : public Template::Scripts::DI::SingleMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
};

}  // namespace Template::Samples::DI
