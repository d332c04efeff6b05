/*
 * Packs glyph distance fields into rows, left to right and top to bottom. Find makes a field on
 * first request and serves it from the map afterwards; the printable glyphs take the same path, in
 * the constructor or in batches.
 */
#include "engine/ui/GlyphAtlas.h"

namespace engine {

GlyphAtlas::GlyphAtlas(std::shared_ptr<const Font> font, bool makePrintable)
    : _font(std::move(font)), _pixels(static_cast<std::size_t>(kSize) * kSize, 0) {
    if (makePrintable) (void)MakePrintable(static_cast<int>(kEndPrintable - kFirstPrintable));
}

bool GlyphAtlas::MakePrintable(int count) {
    for (; count > 0 && _nextPrintable < kEndPrintable; --count) (void)Find(_nextPrintable++);
    return _nextPrintable >= kEndPrintable;
}

const AtlasGlyph* GlyphAtlas::Find(char32_t cp) {
    // Code points the font lacks share the single entry of '?'.
    cp = _font->Drawn(cp);
    if (const auto it = _glyphs.find(cp); it != _glyphs.end()) return &it->second;
    if (_full) return nullptr;
    // The value falls by 180 / 6 = 30 per pixel, reaching 0 just where the padding ends.
    const GlyphBitmap g = _font->GlyphSdf(cp, kBaseSize, kPadding, kOnEdge, static_cast<float>(kOnEdge) / kPadding);
    AtlasGlyph entry;
    if (g.width > 0 && g.height > 0) {
        // The extra 1 keeps an empty texel between neighbours, so filtering does not blend them.
        if (_x + g.width + 1 > kSize) {
            _x = 1;
            _y += _rowHeight + 1;
            _rowHeight = 0;
        }
        if (_y + g.height + 1 > kSize) {
            // From here on new glyphs are refused, even small ones, while stored ones are still
            // found.
            _full = true;
            return nullptr;
        }
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                _pixels[static_cast<std::size_t>(_y + row) * kSize + static_cast<std::size_t>(_x + col)] =
                    g.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(col)];
        const float s = 1.0f / kSize;
        entry = {static_cast<float>(_x) * s, static_cast<float>(_y) * s, static_cast<float>(_x + g.width) * s,
                 static_cast<float>(_y + g.height) * s, static_cast<float>(g.xoff), static_cast<float>(g.yoff),
                 static_cast<float>(g.width), static_cast<float>(g.height)};
        _x += g.width + 1;
        if (g.height > _rowHeight) _rowHeight = g.height;
        _dirty = true;
    }
    // Blank glyphs are stored too, with zero size. Map nodes do not move, so pointers handed out
    // earlier stay valid.
    return &_glyphs.emplace(cp, entry).first->second;
}

}  // namespace engine
