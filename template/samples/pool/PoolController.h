#pragma once
// The pool sample: each release of the space key shows a copy of Prototype for 2 seconds of scaled
// time, taken from the process-wide pool (a new copy only when the pool is empty) and given back
// after. PoolObjectMono hides its object while it waits in the pool and shows it when reused.
//
//   PoolController::OnFrame          the space-key check
//   DestroyObjectAfterTime(obj)      the 2-second wait, then back into the pool
//   PoolController::OnDestruction    forgets the pooled copies (the scene destroys them)
//   Copies()                         copies made so far by this controller

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/ClassDesc.h"
#include "template/utils/IPoolObject.h"

namespace Template::Samples::Pool {

class PoolObjectMono : public engine::Component, public Template::Scripts::Utils::IPoolObject {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnEnterPool() override;
    void OnExitPool() override;
};

class PoolController : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kShowSeconds = 2;

    void OnFrame() override;
    void OnDestruction() override;
    engine::Routine DestroyObjectAfterTime(engine::Ref<PoolObjectMono> obj);

    [[nodiscard]] int Copies() const noexcept { return _copies; }

    engine::Ref<PoolObjectMono> Prototype;

private:
    int _copies = 0;
};

}  // namespace Template::Samples::Pool
