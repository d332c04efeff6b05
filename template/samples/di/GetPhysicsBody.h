#pragma once
// The injection sample's `Get` slot: its first frame logs the name of the object whose collider
// (the physics body) the slot received from the component's own object.

#include "engine/physics/Physics.h"
#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

namespace Template::Samples::DI {

class GetPhysicsBody : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void OnFirstFrame() override;

private:
    engine::Ref<engine::Collider> _physicsBody;
};

}  // namespace Template::Samples::DI
