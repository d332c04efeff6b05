/*
 * Declares a collider slot bound with Get and reads it on the first frame.
 */
#include "template/samples/di/GetPhysicsBody.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Template::Samples::DI {

const engine::ClassDesc& GetPhysicsBody::Desc() {
    static const engine::ClassDesc d =
        engine::ClassDesc::Of<GetPhysicsBody, Template::Scripts::DI::InjectedMono>("GetPhysicsBody")
            .Slot("_physicsBody", &GetPhysicsBody::_physicsBody, Template::Scripts::DI::Get);
    return d;
}

void GetPhysicsBody::OnFirstFrame() {
    // Get empties the slot when the object has no collider, and then nothing is logged.
    if (_physicsBody) engine::Log::Info(_physicsBody->Owner().Name());
}

}  // namespace Template::Samples::DI
