#pragma once
// Marks the fill-ring template: the object copied above each recruited bystander.

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"

class FillSpriteTag : public engine::Component {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Of<FillSpriteTag, engine::Component>("FillSpriteTag");
        return desc;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};
