#pragma once
// A text label: UTF-8 text in the UI font, laid out inside its rectangle.
//
//   Text        the text; "\n" starts a new line
//   FontSize    line height in canvas units
//   Alignment   0 left, 1 centred, 2 right (lines are centred vertically in the rectangle)
//   Outline     a dark rim around the glyphs, so light text reads over any background
//   SetText     sets Text (what the screens' code calls)
//
// Labels are not ray cast targets unless authored so.

#include <string>

#include "engine/ui/UiGraphic.h"

namespace engine {

class Label : public UiGraphic {
public:
    Label() { RaycastTarget = false; }
    static const ClassDesc& Desc();
    const ClassDesc& GetDesc() const override { return Desc(); }

    void SetText(std::string text) { Text = std::move(text); }

    std::string Text;
    float FontSize = 64;
    int Alignment = 1;
    bool Outline = false;
};

}  // namespace engine
