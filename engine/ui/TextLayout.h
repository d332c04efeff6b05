#pragma once
// Places the glyphs of a label's text in its rectangle: lines split at '\n', each aligned left,
// centred or right, the block of lines centred vertically; kerning between neighbours.
//
//   PlacedGlyph     one glyph: the code point drawn and its pen position on the baseline
//                   (screen pixels, y up)
//   LayoutText      appends the glyphs of `text` at line height `size` to `out`

#include <string_view>
#include <vector>

#include "engine/ui/UiRect.h"

namespace engine {

class Font;

struct PlacedGlyph {
    char32_t cp = 0;
    float x = 0, baseline = 0;
};

void LayoutText(const Font& font, std::string_view text, float size, const UiBox& box, int alignment,
                std::vector<PlacedGlyph>& out);

}  // namespace engine
