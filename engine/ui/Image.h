#pragma once
// A filled shape over its rectangle.
//
//   Shape         "rect", "rounded" (corners of CornerRadius canvas units), "circle", "coin", "gear"
//   CornerRadius  of a rounded shape, in canvas units (at most half the shorter side)
//   Shadow        a darker copy below it, for buttons that stand out of the screen

#include <string>

#include "engine/ui/UiGraphic.h"

namespace engine {

class Image : public UiGraphic {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    std::string Shape = "rounded";
    float CornerRadius = 40;
    bool Shadow = false;
};

}  // namespace engine
