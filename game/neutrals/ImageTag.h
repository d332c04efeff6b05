/*
 * Adds no data or behaviour to the component; the class description is built on the first Desc()
 * call and reused afterwards.
 */
#pragma once
// A marker without behaviour.

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"

class ImageTag : public engine::Component {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Of<ImageTag, engine::Component>("ImageTag");
        return desc;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};
