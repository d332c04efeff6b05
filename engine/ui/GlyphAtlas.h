#pragma once
// Glyph distance fields packed into one single-channel texture, added as text needs them. The
// fields are made at one base size and drawn scaled: the edge stays sharp at any size.
//
//   GlyphAtlas(font)   an atlas over the font (kSize × kSize bytes) with the printable ASCII
//                      glyphs made; GlyphAtlas(font, false) an empty one, whose MakePrintable(n)
//                      makes n more of those a call (true once all are made), for a caller that
//                      spreads the work over several tasks
//   Find(cp)           the glyph's place (made on first use); nullptr when the atlas is full
//   Pixels()           the texture's bytes, row by row from the top
//   TakeDirty()        whether glyphs were added since the last call (the texture must be sent again)
//   kBaseSize, kPadding, kOnEdge   how the fields are made (the shader's edge is kOnEdge / 255)

#include <map>
#include <vector>

#include "engine/ui/Font.h"

namespace engine {

struct AtlasGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v down
    float xoff = 0, yoff = 0;              // top-left from the pen, at the base size (y down)
    float width = 0, height = 0;           // at the base size
};

class GlyphAtlas {
public:
    static constexpr int kSize = 1024;
    static constexpr float kBaseSize = 64;
    static constexpr int kPadding = 6;
    static constexpr unsigned char kOnEdge = 180;

    explicit GlyphAtlas(std::shared_ptr<const Font> font, bool makePrintable = true);

    [[nodiscard]] bool MakePrintable(int count);

    [[nodiscard]] const AtlasGlyph* Find(char32_t cp);
    [[nodiscard]] const std::vector<unsigned char>& Pixels() const noexcept { return _pixels; }
    [[nodiscard]] bool TakeDirty() noexcept {
        const bool d = _dirty;
        _dirty = false;
        return d;
    }
    [[nodiscard]] const Font& GetFont() const noexcept { return *_font; }

private:
    std::shared_ptr<const Font> _font;
    std::vector<unsigned char> _pixels;
    std::map<char32_t, AtlasGlyph> _glyphs;
    int _x = 1, _y = 1, _rowHeight = 0;
    bool _dirty = true;
    bool _full = false;
    char32_t _nextPrintable = kFirstPrintable;

    static constexpr char32_t kFirstPrintable = 32, kEndPrintable = 127;
};

}  // namespace engine
