#pragma once
// What every visible UI element shares: a colour and whether the pointer ray cast sees it.
//
//   Color          tint (labels: the text colour)
//   RaycastTarget  the element is listed by the pointer ray cast and can start a button's tap

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class UiGraphic : public Component {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    engine::Color Color{1, 1, 1, 1};
    bool RaycastTarget = true;
};

}  // namespace engine
