#pragma once
// The injection sample's key reader (not the game's pointer reader of the same name): W, S, D, A
// held become IsUp, IsDown, IsRight, IsLeft of its InputData each frame. It is a plain component,
// offered for injection because it sits in the composition root's hierarchy.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"
#include "template/samples/di/InputData.h"

namespace Template::Samples::DI {

class InputSystem : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void OnFrame() override;

    // Empty until the component's first frame.
    [[nodiscard]] const std::shared_ptr<DI::InputData>& InputData() const noexcept { return _inputData; }

private:
    std::shared_ptr<DI::InputData> _inputData;
};

}  // namespace Template::Samples::DI
