#pragma once
// A TrueType font (stb_truetype): metrics, kerning, text measurement and glyph shapes as signed
// distance fields, which stay crisp when drawn at any size.
//
// Sizes are line heights: at size s a line is s units tall (ascent to descent) and the next line
// starts s × LineSpacing() below.
//
//   Font::Load(path)         reads a .ttf file (std::runtime_error naming the file when it cannot)
//   Font(bytes)              from the file's bytes (std::runtime_error when they are no font)
//   HasGlyph(cp)             the font draws this code point (others are drawn as '?')
//   Advance(cp, size)        horizontal advance of one glyph
//   Kerning(a, b, size)      adjustment between two neighbouring glyphs
//   Ascent(size), Descent(size)   above and below the baseline (descent is negative)
//   LineSpacing()            distance between baselines as a multiple of the size
//   MeasureLine(text, size)  width of one line of UTF-8 text, kerning included
//   Measure(text, size)      width of the widest line and the height of all lines
//   GlyphSdf(cp, ...)        the glyph's distance field bitmap (see GlyphAtlas)

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GlyphBitmap {
    int width = 0, height = 0;
    int xoff = 0, yoff = 0;             // top-left corner from the pen position, in bitmap pixels (y down)
    std::vector<unsigned char> pixels;  // width × height, row by row from the top
};

class Font {
public:
    [[nodiscard]] static std::shared_ptr<const Font> Load(const std::string& path);
    explicit Font(std::vector<unsigned char> bytes, std::string name = "font");
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    [[nodiscard]] bool HasGlyph(char32_t cp) const;
    [[nodiscard]] float Advance(char32_t cp, float size) const;
    [[nodiscard]] float Kerning(char32_t a, char32_t b, float size) const;
    [[nodiscard]] float Ascent(float size) const;
    [[nodiscard]] float Descent(float size) const;
    [[nodiscard]] float LineSpacing() const;
    [[nodiscard]] float MeasureLine(std::string_view text, float size) const;
    [[nodiscard]] Vec2 Measure(std::string_view text, float size) const;

    // The distance field of a glyph rasterised for line height `size` with `padding` pixels around it;
    // the edge has value `onEdge`, and each pixel away from it changes the value by `perPixel`.
    [[nodiscard]] GlyphBitmap GlyphSdf(char32_t cp, float size, int padding, unsigned char onEdge, float perPixel) const;

    // The code point drawn for `cp`: itself, or '?' when the font lacks it.
    [[nodiscard]] char32_t Drawn(char32_t cp) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
