/*
 * Places the glyphs of a text in a box whose y axis points up, appending to the output without
 * clearing it. Each line is measured before it is placed, since its starting x depends on its
 * width.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace engine {

void LayoutText(const Font& font, std::string_view text, float size, const UiBox& box, int alignment,
                std::vector<PlacedGlyph>& out) {
    std::vector<char32_t> cps;
    DecodeUtf8(text, cps);
    int lines = 1;
    for (char32_t c : cps) lines += c == U'\n' ? 1 : 0;
    const float step = size * font.LineSpacing();
    const float blockHeight = size + static_cast<float>(lines - 1) * step;
    const float top = box.y + box.height * 0.5f + blockHeight * 0.5f;
    float baseline = top - font.Ascent(size);

    std::size_t start = 0;
    // The <= gives an empty line after a final newline its pass too.
    while (start <= cps.size()) {
        std::size_t end = start;
        while (end < cps.size() && cps[end] != U'\n') ++end;
        float width = 0;
        for (std::size_t i = start; i < end; ++i) {
            width += font.Advance(cps[i], size);
            if (i + 1 < end) width += font.Kerning(cps[i], cps[i + 1], size);
        }
        float x = alignment == 0 ? box.x : (alignment == 2 ? box.x + box.width - width : box.x + (box.width - width) * 0.5f);
        for (std::size_t i = start; i < end; ++i) {
            out.push_back({font.Drawn(cps[i]), x, baseline});
            x += font.Advance(cps[i], size);
            if (i + 1 < end) x += font.Kerning(cps[i], cps[i + 1], size);
        }
        baseline -= step;
        start = end + 1;
    }
}

}  // namespace engine
