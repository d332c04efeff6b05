/*
 * Flattens the active objects under each canvas into a list of quads. BuildUiDrawList hands each
 * canvas's owner to a Builder, whose Walk works out an object's pixel box, emits quads for its
 * components and only then descends, so children paint over parents. Label text goes through
 * AddTextQuads, which keeps its glyphs in one buffer shared by all calls, so two threads must not
 * run it at once. FullScreenBackdrop and CoveredPixels read a finished list and honour the partial
 * fill that AddImage gives to mostly hidden shadows.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiRaycast.h"

namespace engine {
namespace {

constexpr float kShadowDrop = 12;      // canvas units below the shape
constexpr float kPressedShrink = 0.95f;

// The match is exact and case-sensitive; a name not listed here gives Rounded.
UiQuad::Shape ShapeOf(const std::string& name) {
    if (name == "rect") return UiQuad::Shape::Rect;
    if (name == "circle") return UiQuad::Shape::Circle;
    if (name == "coin") return UiQuad::Shape::Coin;
    if (name == "gear") return UiQuad::Shape::Gear;
    return UiQuad::Shape::Rounded;
}

// Scales about the centre: a 200 x 100 box at (0, 0) with k = 0.95 becomes 190 x 95 at (5, 2.5).
UiBox Shrunk(const UiBox& b, float k) {
    const Vec2 c = b.Center();
    return {c.x - b.width * k * 0.5f, c.y - b.height * k * 0.5f, b.width * k, b.height * k};
}

class Builder {
public:
    Builder(int w, int h, GlyphAtlas* atlas, std::vector<UiQuad>& out) : _w(w), _h(h), _atlas(atlas), _out(out) {}

    void Walk(SceneObject& o, bool isRoot) {
        if (!o.ActiveInHierarchy()) return;
        if (!isRoot && o.GetComponent<Canvas>()) return;  // drawn in its own turn
        const UiBox box = UiLayout::ScreenRectOf(o, _w, _h);
        const float scale = UiLayout::ScaleOf(o, _w, _h);
        bool pressed = false;
        // Looks upward so that the image and label beneath a pressed button shrink with it, each
        // about its own centre. The search ends at the nearest canvas, after testing a button on
        // that same object.
        for (const SceneObject* p = &o; p && !pressed; p = p->Parent()) {
            if (auto b = p->GetComponent<Button>()) pressed = b->Pressed();
            if (p->GetComponent<Canvas>()) break;
        }
        const UiBox shown = pressed ? Shrunk(box, kPressedShrink) : box;
        for (const auto& c : o.Components()) {
            if (!c->Enabled()) continue;
            if (auto* image = dynamic_cast<Image*>(c)) AddImage(*image, shown, scale);
            else if (auto* slider = dynamic_cast<Slider*>(c)) AddSlider(*slider, shown);
            else if (auto* label = dynamic_cast<Label*>(c)) AddLabel(*label, shown, scale);
        }
        for (const auto& child : o.Children()) Walk(*child, false);
    }

private:
    void AddImage(const Image& image, const UiBox& box, float scale) {
        // A fully transparent image returns before its shadow is added, so neither is drawn.
        if (image.Color.a <= 0) return;
        const UiQuad::Shape shape = ShapeOf(image.Shape);
        // Capped at half the shorter side, where the ends become semicircles: a radius of 30 on a
        // 100 x 40 box is cut to 20.
        const float radius = std::min(image.CornerRadius * scale, std::min(box.width, box.height) * 0.5f);
        if (image.Shadow) {
            UiQuad s{shape, {box.x, box.y - kShadowDrop * scale, box.width, box.height},
                     {image.Color.r * 0.55f, image.Color.g * 0.55f, image.Color.b * 0.6f, image.Color.a * 0.9f}, radius};
            if (shape == UiQuad::Shape::Gear) s.shape = UiQuad::Shape::Circle;
            if (image.Color.a >= 1) {
                // Under an opaque shape only the strip below its lower corners shows: the rest of
                // the shadow would be shaded for nothing (a panel's is nearly half a screen).
                const float round = shape == UiQuad::Shape::Rounded ? radius
                                    : shape == UiQuad::Shape::Rect  ? 0.0f
                                                                    : std::min(box.width, box.height) * 0.5f;
                // With y = 100, height 80, radius 16 and scale 1, the shadow box spans 88 to 168
                // and the strip 88 to 117, one pixel past the corners. The min keeps the strip
                // inside the shadow box for small shapes: a circle 20 across at y = 100 would ask
                // for 111 but stops at 108.
                const float top = std::min(box.y + round + 1, s.box.y + s.box.height);
                s.fill = {s.box.x, s.box.y, s.box.width, top - s.box.y};
            }
            _out.push_back(s);
        }
        // Pushed after the shadow, so that it paints over it.
        _out.push_back({shape, box, image.Color, radius});
    }

    void AddSlider(const Slider& slider, const UiBox& box) {
        const float radius = box.height * 0.5f;
        _out.push_back({UiQuad::Shape::Rounded, box, slider.Color, radius});
        const float fill = slider.Normalized();
        // Without this return the minimum width below would show a round dot for an empty slider.
        // At 5 % of a 200 x 20 track the fill would be 10 wide and is raised to 20.
        if (fill <= 0) return;
        // The fill keeps its round ends: it never gets narrower than its height.
        const float width = std::max(box.height, box.width * fill);
        _out.push_back({UiQuad::Shape::Rounded, {box.x, box.y, width, box.height}, slider.FillColor, radius});
    }

    void AddLabel(const Label& label, const UiBox& box, float scale) {
        if (!_atlas || label.Text.empty() || label.Color.a <= 0) return;
        AddTextQuads(*_atlas, label.Text, label.FontSize * scale, box, label.Alignment, label.Color, label.Outline, _out);
    }

    int _w, _h;
    GlyphAtlas* _atlas;
    std::vector<UiQuad>& _out;
};

// Kept from frame to frame: drawing the UI allocates nothing once the lists have grown.
std::vector<PlacedGlyph> g_glyphs;

}  // namespace

void AddTextQuads(GlyphAtlas& atlas, std::string_view text, float size, const UiBox& box, int alignment, Color color,
                  bool outline, std::vector<UiQuad>& out) {
    // LayoutText appends, so the previous text's glyphs have to go first; clear() keeps the
    // capacity.
    g_glyphs.clear();
    LayoutText(atlas.GetFont(), text, size, box, alignment, g_glyphs);
    // Converts the atlas's glyph measures, taken at kBaseSize, to the requested size.
    const float k = size / GlyphAtlas::kBaseSize;
    // Pass 0 lays down the outlines of the whole text and pass 1 the letters, so no outline covers
    // a neighbouring letter. Without an outline only pass 1 runs.
    for (int pass = outline ? 0 : 1; pass < 2; ++pass) {
        for (const PlacedGlyph& g : g_glyphs) {
            const AtlasGlyph* a = atlas.Find(g.cp);
            // Glyphs missing from the atlas or without width add no quad; the others keep their
            // places, since the layout has already fixed each pen position.
            if (!a || a->width <= 0) continue;
            // The y axis points up while yoff counts downward from the baseline: baseline 100,
            // yoff -30 and k = 0.5 put the top at 115, and a height of 40 puts the bottom at 95.
            const float top = g.baseline - a->yoff * k;
            UiQuad q{pass == 0 ? UiQuad::Shape::GlyphOutline : UiQuad::Shape::Glyph,
                     {g.x + a->xoff * k, top - a->height * k, a->width * k, a->height * k},
                     pass == 0 ? Color{0.08f, 0.09f, 0.16f, color.a * 0.85f} : color,
                     0, a->u0, a->v0, a->u1, a->v1};
            out.push_back(q);
        }
    }
}

int FullScreenBackdrop(const std::vector<UiQuad>& quads, int w, int h) noexcept {
    // Half a dim or more: what lies under it is seen only through it, and a frame old.
    constexpr float kBackdropAlpha = 0.5f;
    // Runs from the topmost quad down, so the first match is the last backdrop drawn. The
    // decrement inside the test keeps the unsigned index from wrapping, and an empty list falls
    // through to -1.
    for (std::size_t i = quads.size(); i-- > 0;) {
        const UiQuad& q = quads[i];
        // Only a plain Rect fills its box to the corners, and one with a partial fill cannot count
        // as covering the screen.
        if (q.shape != UiQuad::Shape::Rect || q.color.a < kBackdropAlpha || q.fill.width > 0) continue;
        if (q.box.x <= 0 && q.box.y <= 0 && q.box.x + q.box.width >= static_cast<float>(w) &&
            q.box.y + q.box.height >= static_cast<float>(h))
            return static_cast<int>(i);
    }
    return -1;
}

double CoveredPixels(const std::vector<UiQuad>& quads, std::size_t first, std::size_t last, int w, int h) noexcept {
    double pixels = 0;
    // `last` may lie beyond the end of the list; the second test stops there.
    for (std::size_t i = first; i < last && i < quads.size(); ++i) {
        const UiQuad& q = quads[i];
        const UiBox& b = q.fill.width > 0 ? q.fill : q.box;
        // Shapes are drawn with a pixel of soft edge around them; glyphs exactly.
        const float m = q.shape >= UiQuad::Shape::Glyph ? 0.0f : 1.0f;
        // Clips to the screen: a shape at x = -10, 50 wide, counts from 0 to 41 with its edge
        // pixel.
        const float x0 = std::max(0.0f, b.x - m), x1 = std::min(static_cast<float>(w), b.x + b.width + m);
        const float y0 = std::max(0.0f, b.y - m), y1 = std::min(static_cast<float>(h), b.y + b.height + m);
        // Both sides are tested because a quad off the screen in x and y has two negative extents,
        // whose product would count as positive.
        if (x1 > x0 && y1 > y0) pixels += static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
    }
    return pixels;
}

void BuildUiDrawList(Scene& scene, int w, int h, GlyphAtlas* atlas, std::vector<UiQuad>& out) {
    out.clear();
    static std::vector<Canvas*> canvases;  // reused: the UI is drawn on the frame-loop thread only
    CanvasesInDrawOrder(scene, canvases);
    Builder builder(w, h, atlas, out);
    // Passing true lets the owner through the canvas test in Walk, which would otherwise skip it
    // as a nested canvas.
    for (Canvas* c : canvases) builder.Walk(c->Owner(), true);
}

}  // namespace engine
