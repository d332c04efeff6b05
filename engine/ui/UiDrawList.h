#pragma once
// What the UI of a scene looks like this frame, as a list of quads in screen pixels, in drawing
// order: canvases from the lowest SortOrder up, inside each its objects depth-first. A renderer
// only has to fill each quad with its shape or glyph.
//
//   UiQuad::Shape   the fill: a plain, rounded or round shape, a coin, a gear, or a glyph of the
//                   atlas (with its dark outline drawn first for outlined labels)
//   BuildUiDrawList fills `out` (cleared first); labels need the atlas (without one they are skipped)

#include <cstdint>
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
};

void BuildUiDrawList(Scene& scene, int screenWidth, int screenHeight, GlyphAtlas* atlas, std::vector<UiQuad>& out);

}  // namespace engine
