#pragma once
// The signal sample: InputSignalSystem fires an InputSignalData with the four direction keys each
// frame in which some key or the pointer is held (a record with all flags false while only other
// keys are held; nothing while nothing is held); PlayerSignalController moves its object by it.

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"
#include "template/samples/signals/InputSignalData.h"

namespace Template::Samples::Signals {

class InputSignalSystem : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void OnFrame() override;
};

class PlayerSignalController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void OnFirstFrame() override;
    void OnInputData(InputSignalData obj);
};

}  // namespace Template::Samples::Signals
