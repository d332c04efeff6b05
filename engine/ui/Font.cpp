/*
 * Reads a TrueType font through stb_truetype and answers in sizes given as line heights. The
 * constructor takes the vertical metrics once and derives one factor from them, which the metrics,
 * the kerning and the distance fields all use. Code points the font lacks are replaced by '?' in
 * measuring and rasterising alike, so widths match what is drawn. Measure splits the text at
 * newlines and leaves each line to MeasureLine.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/core/FileText.h"
#include "engine/ui/Utf8.h"

namespace engine {

struct Font::Impl {
    // stb keeps a pointer into these bytes inside info, so they must not be changed or reallocated
    // once the font is initialised.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // Scale for a line height of one unit: ascent − descent maps to 1.
    float unit = 1;
};

std::shared_ptr<const Font> Font::Load(const std::string& path) {
    const std::optional<std::string> text = ReadFileText(path);
    if (!text) throw std::runtime_error(path + ": cannot open the font file");
    std::vector<unsigned char> bytes(text->begin(), text->end());
    return std::make_shared<const Font>(std::move(bytes), path);
}

Font::Font(std::vector<unsigned char> bytes, std::string name) : _impl(std::make_unique<Impl>()) {
    _impl->bytes = std::move(bytes);
    // An empty buffer gets -1 here because stb would read its first bytes; the next check then
    // refuses it as it does other bytes that are no font.
    const int offset = _impl->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(_impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&_impl->info, _impl->bytes.data(), offset))
        throw std::runtime_error(name + ": not a TrueType font");
    stbtt_GetFontVMetrics(&_impl->info, &_impl->ascent, &_impl->descent, &_impl->lineGap);
    // Descent is negative, so an ascent of 1900 and a descent of -500 give a height of 2400 font
    // units. A height of 0 would make the division below meaningless.
    const int height = _impl->ascent - _impl->descent;
    if (height <= 0) throw std::runtime_error(name + ": the font has no line height");
    _impl->unit = 1.0f / static_cast<float>(height);
}

Font::~Font() = default;

// Glyph index 0 is TrueType's missing glyph.
bool Font::HasGlyph(char32_t cp) const { return stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(cp)) != 0; }

char32_t Font::Drawn(char32_t cp) const { return HasGlyph(cp) ? cp : U'?'; }

float Font::Advance(char32_t cp, float size) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&_impl->info, static_cast<int>(Drawn(cp)), &advance, &bearing);
    return static_cast<float>(advance) * _impl->unit * size;
}

float Font::Kerning(char32_t a, char32_t b, float size) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(Drawn(a)), static_cast<int>(Drawn(b)))) *
           _impl->unit * size;
}

float Font::Ascent(float size) const { return static_cast<float>(_impl->ascent) * _impl->unit * size; }
float Font::Descent(float size) const { return static_cast<float>(_impl->descent) * _impl->unit * size; }
float Font::LineSpacing() const {
    return static_cast<float>(_impl->ascent - _impl->descent + _impl->lineGap) * _impl->unit;
}

float Font::MeasureLine(std::string_view text, float size) const {
    std::vector<char32_t> cps;
    DecodeUtf8(text, cps);
    float width = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        width += Advance(cps[i], size);
        // Kerning belongs to a pair, so the last glyph adds none; LayoutText advances by the same
        // sums.
        if (i + 1 < cps.size()) width += Kerning(cps[i], cps[i + 1], size);
    }
    return width;
}

Vec2 Font::Measure(std::string_view text, float size) const {
    float widest = 0;
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // For the last line the count is npos, which substr cuts to the rest of the text. Empty
        // text still counts as one line.
        widest = std::max(widest, MeasureLine(text.substr(start, end == std::string_view::npos ? end : end - start), size));
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Line spacing applies only between lines: three lines at size 10 with spacing 1.2 are 10 + 2
    // × 12 = 34 high.
    return {widest, size + static_cast<float>(lines - 1) * size * LineSpacing()};
}

GlyphBitmap Font::GlyphSdf(char32_t cp, float size, int padding, unsigned char onEdge, float perPixel) const {
    GlyphBitmap g;
    unsigned char* data = stbtt_GetCodepointSDF(&_impl->info, _impl->unit * size, static_cast<int>(Drawn(cp)), padding, onEdge,
                                                perPixel, &g.width, &g.height, &g.xoff, &g.yoff);
    // A glyph without an outline, such as a space, yields no data; the bitmap then stays 0 × 0,
    // which GlyphAtlas::Find accepts.
    if (data) {
        g.pixels.assign(data, data + static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
        stbtt_FreeSDF(data, nullptr);
    }
    return g;
}

}  // namespace engine
