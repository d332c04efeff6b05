#pragma once
// A horizontal progress bar from MinValue to MaxValue (0 to 1 unless authored otherwise).
//
//   Value / SetValue   the value, kept inside [MinValue, MaxValue]: a value below the range shows
//                      an empty bar, one above it a full bar
//   Normalized         the filled fraction, 0 to 1
//   FillColor          the filled part; Color (inherited) is the track

#include "engine/ui/UiGraphic.h"

namespace engine {

class Slider : public UiGraphic {
public:
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    [[nodiscard]] float Value() const noexcept { return _value; }
    void SetValue(float value) noexcept;
    [[nodiscard]] float Normalized() const noexcept;

    float MinValue = 0;
    float MaxValue = 1;
    engine::Color FillColor{1, 0.8f, 0.2f, 1};

private:
    float _value = 0;
};

}  // namespace engine
