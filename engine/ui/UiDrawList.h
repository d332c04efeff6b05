#pragma once
// What the UI of a scene looks like this frame, as a list of quads in screen pixels, in drawing
// order: canvases from the lowest SortOrder up, inside each its objects depth-first. A renderer
// only has to fill each quad with its shape or glyph.
//
//   UiQuad::Shape   the fill: a plain, rounded or round shape, a coin, a gear, or a glyph of the
//                   atlas (with its dark outline drawn first for outlined labels)
//   BuildUiDrawList fills `out` (cleared first); labels need the atlas (without one they are skipped)
//   AddTextQuads    appends the glyphs of one text, as a label draws them
//   FullScreenBackdrop  the last quad that dims or hides the whole screen (a modal panel's
//                   backdrop), or -1: what is drawn under it need not change from frame to frame
//   CoveredPixels   pixels the quads [first, last) fill on a screen of w x h, overlaps counted
//                   as often as they are drawn (what the GPU shades for them)

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class GlyphAtlas;
class Scene;

struct UiQuad {
    enum class Shape : std::uint8_t { Rect, Rounded, Circle, Coin, Gear, Glyph, GlyphOutline };
    Shape shape = Shape::Rect;
    UiBox box;                              // screen pixels, origin bottom-left
    Color color{1, 1, 1, 1};
    float radius = 0;                       // rounded corners, in pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;   // glyphs: atlas coordinates
    // The part of the box drawn, when not all of it (width 0: all): a shadow shows only where
    // the opaque shape over it leaves it uncovered.
    UiBox fill{};
    friend bool operator==(const UiQuad&, const UiQuad&) = default;
};

void BuildUiDrawList(Scene& scene, int screenWidth, int screenHeight, GlyphAtlas* atlas, std::vector<UiQuad>& out);
void AddTextQuads(GlyphAtlas& atlas, std::string_view text, float size, const UiBox& box, int alignment, Color color,
                  bool outline, std::vector<UiQuad>& out);
[[nodiscard]] int FullScreenBackdrop(const std::vector<UiQuad>& quads, int screenWidth, int screenHeight) noexcept;
[[nodiscard]] double CoveredPixels(const std::vector<UiQuad>& quads, std::size_t first, std::size_t last, int screenWidth,
                                   int screenHeight) noexcept;

}  // namespace engine
