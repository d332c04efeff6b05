/*
 * Carries no data or behaviour of its own: its type and class description are all that tell its
 * object from others.
 */
#pragma once
// Marks the leader's finish point.

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"

class TargetPosTag : public engine::Component {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Of<TargetPosTag, engine::Component>("TargetPosTag");
        return desc;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};
