// Class descriptions of the UI's visible elements, and the slider's range.
#include "engine/core/ClassDesc.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

// The description is a function-local static, built on the first call; later calls return the same
// object.
const ClassDesc& UiGraphic::Desc() {
    static const ClassDesc d = ClassDesc::Of<UiGraphic, Component>("UiGraphic")
                                   .Field("Color", &UiGraphic::Color)
                                   .Field("RaycastTarget", &UiGraphic::RaycastTarget);
    return d;
}

const ClassDesc& Image::Desc() {
    static const ClassDesc d = ClassDesc::Of<Image, UiGraphic>("Image")
                                   .Field("Shape", &Image::Shape)
                                   .Field("CornerRadius", &Image::CornerRadius)
                                   .Field("Shadow", &Image::Shadow);
    return d;
}

const ClassDesc& Label::Desc() {
    static const ClassDesc d = ClassDesc::Of<Label, UiGraphic>("Label")
                                   .Field("Text", &Label::Text)
                                   .Field("FontSize", &Label::FontSize)
                                   .Field("Alignment", &Label::Alignment)
                                   .Field("Outline", &Label::Outline);
    return d;
}

namespace {
// NaN fails both comparisons and would come back unchanged, so SetValue has to deal with it before
// calling this.
float Clamp(float v, float lo, float hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

// Value is bound to _value itself rather than to SetValue, so this path applies no clamp;
// Normalized clamps for itself.
const ClassDesc& Slider::Desc() {
    static const ClassDesc d = ClassDesc::Of<Slider, UiGraphic>("Slider")
                                   .Field("MinValue", &Slider::MinValue)
                                   .Field("MaxValue", &Slider::MaxValue)
                                   .Field("Value", &Slider::_value)
                                   .Field("FillColor", &Slider::FillColor);
    return d;
}

void Slider::SetValue(float value) noexcept {
    // The ends may be given in either order: MinValue 10 and MaxValue 0 yield lo 0 and hi 10.
    const float lo = MinValue < MaxValue ? MinValue : MaxValue;
    const float hi = MinValue < MaxValue ? MaxValue : MinValue;
    _value = value != value ? lo : Clamp(value, lo, hi);  // NaN shows the lowest value
}

// Works for a reversed range too: from 10 down to 0, a value of 2 gives (2 - 10) / (0 - 10) = 0.8.
float Slider::Normalized() const noexcept {
    // Equal ends would divide by zero below.
    if (MaxValue == MinValue) return 0;
    // SetValue clamps to the ends of that moment; if they change later, _value can lie outside
    // them.
    return Clamp((_value - MinValue) / (MaxValue - MinValue), 0, 1);
}

}  // namespace engine
