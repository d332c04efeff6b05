#pragma once
// Recognises touches on a bystander's trigger volume: the leader (while it may recruit) or a free
// follower recruits the bystander once.

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

class AITriggerController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnTriggerEntry(engine::SceneObject& other) override;
    // Lets the trigger recruit again.
    void SetRecruited() noexcept { _isRecruited = false; }

    [[nodiscard]] bool isRecruited() const noexcept { return _isRecruited; }
    void set_isRecruited(bool value) noexcept { _isRecruited = value; }

    // Authored
    bool _isRecruited = false;
};
