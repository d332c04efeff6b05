/*
 * Paints small pictures in code and caches them by name. TextureLibrary::Get looks in its map
 * first; on a miss it finds the recipe, runs its painter on a temporary Canvas, converts the
 * floats to bytes and stores the result. Painters layer shapes given as signed distance functions,
 * negative inside, so the order of their calls decides what covers what. Coordinates have their
 * origin at the top left, v grows downwards, and both axes are measured in picture widths.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace engine {
namespace {

// Colour is kept straight, not multiplied by alpha; the blend in Canvas::Shape relies on that.
struct Rgba {
    float r, g, b, a;
};

// Takes 0xRRGGBB: 0xff8a3d gives r = 1, g = 138/255 = 0.54 and b = 61/255 = 0.24.
constexpr Rgba Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// A small canvas in floats with shapes given as signed distances, drawn with a one-pixel soft
// edge so that pictures stay smooth when the GPU filters them.
class Canvas {
public:
    Canvas(int w, int h) : _w(w), _h(h), _px(static_cast<std::size_t>(w * h), Rgba{0, 0, 0, 0}) {}

    void Fill(Rgba c) { std::fill(_px.begin(), _px.end(), c); }

    // dist(u, v) < 0 inside, in the picture's units (0..1 across its width).
    void Shape(const std::function<float(float, float)>& dist, Rgba c) {
        // One pixel in picture units, which converts a distance to pixels for the soft edge.
        const float pixel = 1.0f / static_cast<float>(_w);
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(_w);
                // Dividing v by the width, not the height, keeps circles round: on a 64 × 96
                // poster v runs to 1.5.
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(_w);
                const float d = dist(u, v);
                // A pixel centre on the outline gets half cover; half a pixel inside gives full
                // cover and half a pixel outside none.
                const float cover = std::clamp(0.5f - d / pixel, 0.0f, 1.0f) * c.a;
                if (cover <= 0) continue;
                Rgba& p = _px[static_cast<std::size_t>(y * _w + x)];
                // Source-over blending. Dividing by the resulting alpha keeps the colour straight,
                // so a soft edge over an empty canvas has the shape's full colour instead of
                // darkening towards black.
                const float a = cover + p.a * (1 - cover);
                const auto mix = [&](float src, float dst) { return a > 0 ? (src * cover + dst * p.a * (1 - cover)) / a : 0; };
                p = {mix(c.r, p.r), mix(c.g, p.g), mix(c.b, p.b), a};
            }
    }

    [[nodiscard]] float Height() const { return static_cast<float>(_h) / static_cast<float>(_w); }

    void Into(Texture& t) const {
        t.Width = _w;
        t.Height = _h;
        t.Pixels.resize(_px.size() * 4);
        for (std::size_t i = 0; i < _px.size(); ++i) {
            const Rgba& p = _px[i];
            // Clamping comes before rounding so that no value can wrap in a byte; 0.5 becomes 128.
            t.Pixels[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(std::clamp(p.r, 0.0f, 1.0f) * 255));
            t.Pixels[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(p.g, 0.0f, 1.0f) * 255));
            t.Pixels[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(std::clamp(p.b, 0.0f, 1.0f) * 255));
            t.Pixels[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255));
        }
    }

private:
    int _w, _h;
    std::vector<Rgba> _px;
};

float Circle(float u, float v, float cu, float cv, float r) { return std::hypot(u - cu, v - cv) - r; }

// Half extents hw and hh include the rounding: the box is shrunk by radius, then grown back by it,
// so radius must not exceed either half extent. The first term measures distance outside the
// shrunk box, the second depth inside it.
float Box(float u, float v, float cu, float cv, float hw, float hh, float radius = 0) {
    const float dx = std::abs(u - cu) - hw + radius, dy = std::abs(v - cv) - hh + radius;
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - radius;
}

// Works in units of s and multiplies back at the end, so the result is again in picture units and
// the edge stays about a pixel soft at different sizes.
float Heart(float u, float v, float cu, float cv, float s) {
    // Two circles over a rotated square.
    const float x = (u - cu) / s, y = (v - cv) / s;
    const float left = std::hypot(x + 0.25f, y + 0.15f) - 0.3f;
    const float right = std::hypot(x - 0.25f, y + 0.15f) - 0.3f;
    const float rx = (x + y) * 0.7071f, ry = (y - x) * 0.7071f;
    const float diamond = std::max(std::abs(rx - 0.05f), std::abs(ry - 0.05f)) - 0.33f;
    // The union of the three parts. The square counts only below y = -0.1, which cuts off its top
    // corner and leaves the notch between the lobes.
    return std::min({left, right, std::max(diamond, -0.5f - y + 0.4f)}) * s;
}

float Star(float u, float v, float cu, float cv, float r) {
    const float x = u - cu, y = v - cv;
    // Zero points straight up, since v grows downwards.
    const float angle = std::atan2(x, -y);
    const float radius = std::hypot(x, y);
    // Folds the angle to within 36 degrees of the nearest point, so all five arms share one
    // formula.
    const float k = std::cos(std::fmod(std::abs(angle) + 0.6283f, 1.2566f) - 0.6283f);
    const float edge = r * 0.5f / std::max(k * 0.95f, 0.2f);
    const float tip = 0.5f + 0.5f * std::cos(angle * 5);
    // Blends the outline between r at the points and about 0.65 r midway between them. This is a
    // gap along the radius, not a true distance.
    return radius - (edge * (1 - tip) + r * tip);
}

// The second, smaller box repaints the background over the band, leaving a frame 0.06 wide on all
// sides. The figure comes last; painters that add details do so after this call.
void Poster(Canvas& c, Rgba back, Rgba band, Rgba figure, const std::function<float(float, float)>& shape) {
    c.Fill(back);
    const float h = c.Height();
    c.Shape([&](float u, float v) { return Box(u, v, 0.5f, h * 0.5f, 0.46f, h * 0.5f - 0.04f, 0.06f); }, band);
    c.Shape([&](float u, float v) { return Box(u, v, 0.5f, h * 0.5f, 0.40f, h * 0.5f - 0.10f, 0.05f); }, back);
    c.Shape(shape, figure);
}

void Face(Canvas& c, Rgba skin, Rgba ink, int mood) {
    // The dark disc goes first and sits lower than the face, so it shows as a rim that is widest
    // at the bottom.
    c.Shape([](float u, float v) { return Circle(u, v, 0.5f, 0.5f, 0.44f); }, Hex(0x000000, 0.25f));
    c.Shape([](float u, float v) { return Circle(u, v, 0.5f, 0.48f, 0.42f); }, skin);
    c.Shape([](float u, float v) { return Circle(u, v, 0.36f, 0.42f, 0.06f); }, ink);
    c.Shape([](float u, float v) { return Circle(u, v, 0.64f, 0.42f, 0.06f); }, ink);
    if (mood > 0)
        c.Shape([](float u, float v) { return std::max(Circle(u, v, 0.5f, 0.55f, 0.2f), 0.6f - v); }, ink);
    else
        c.Shape([](float u, float v) { return Box(u, v, 0.5f, 0.68f, 0.16f, 0.035f, 0.03f); }, ink);
    if (mood < 0) {
        // The shear moves lower rows of each brow towards the middle of the face.
        c.Shape([](float u, float v) { return Box(u - (v - 0.3f), v, 0.36f, 0.3f, 0.1f, 0.025f, 0.02f); }, ink);
        c.Shape([](float u, float v) { return Box(u + (v - 0.3f), v, 0.64f, 0.3f, 0.1f, 0.025f, 0.02f); }, ink);
    }
}

using Painter = void (*)(Canvas&);

// The painter is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Recipe {
    const char* name;
    int width, height;
    Painter paint;
};

// The array size must grow with each added row. With too few rows the rest would be zero-filled,
// and Get and Names would read a null name.
const std::array<Recipe, 15> kRecipes{{
    {"white", 4, 4, [](Canvas& c) { c.Fill(Hex(0xffffff)); }},
    {"checker", 64, 64,
     [](Canvas& c) {
         c.Fill(Hex(0xffffff));
         for (int i = 0; i < 4; ++i)
             for (int j = 0; j < 4; ++j)
                 if ((i + j) % 2 == 0) {
                     // For i = 1 the centre is 0.375 and the square spans 0.25 to 0.5. Edges fall
                     // between pixels, so the squares come out crisp.
                     const float cu = 0.125f + 0.25f * static_cast<float>(i), cv = 0.125f + 0.25f * static_cast<float>(j);
                     c.Shape([=](float u, float v) { return Box(u, v, cu, cv, 0.125f, 0.125f); }, Hex(0x22242a));
                 }
     }},
    {"dot", 32, 32,
     [](Canvas& c) {
         // Overlapping discs build up a falloff: the centre lies under all six and reaches an
         // alpha of 1 - 0.7^6 = 0.88.
         for (int i = 0; i < 6; ++i) {
             const float r = 0.48f - 0.07f * static_cast<float>(i);
             c.Shape([=](float u, float v) { return Circle(u, v, 0.5f, 0.5f, r); }, Hex(0xffffff, 0.3f));
         }
     }},
    {"poster_heart", 64, 96,
     [](Canvas& c) { Poster(c, Hex(0xffe3ec), Hex(0xff5d8f), Hex(0xff3b6b), [](float u, float v) { return Heart(u, v, 0.5f, 0.78f, 0.55f); }); }},
    {"poster_star", 64, 96,
     [](Canvas& c) { Poster(c, Hex(0x2f3a8f), Hex(0xffd23f), Hex(0xffd23f), [](float u, float v) { return Star(u, v, 0.5f, 0.75f, 0.3f); }); }},
    {"poster_smile", 64, 96,
     [](Canvas& c) {
         Poster(c, Hex(0xc8f7dc), Hex(0x2fbf71), Hex(0x2fbf71), [](float u, float v) { return Circle(u, v, 0.5f, 0.75f, 0.3f); });
         c.Shape([](float u, float v) { return Circle(u, v, 0.4f, 0.68f, 0.045f); }, Hex(0xffffff));
         c.Shape([](float u, float v) { return Circle(u, v, 0.6f, 0.68f, 0.045f); }, Hex(0xffffff));
         // Taking abs of the circle's distance and subtracting 0.03 makes a ring 0.06 thick; the
         // max keeps only its part below v = 0.78.
         c.Shape([](float u, float v) { return std::max(std::abs(Circle(u, v, 0.5f, 0.76f, 0.15f)) - 0.03f, 0.78f - v); }, Hex(0xffffff));
     }},
    {"poster_vote", 64, 96,
     [](Canvas& c) {
         Poster(c, Hex(0xfff4d6), Hex(0xff8a3d), Hex(0xff8a3d), [](float u, float v) { return Box(u, v, 0.5f, 0.8f, 0.24f, 0.2f, 0.04f); });
         // The stroke's centre moves left as v grows, from u = 0.572 at the top to 0.428 at the
         // bottom.
         c.Shape([](float u, float v) { return std::max(std::abs(u - 0.5f - (v - 0.8f) * -0.6f) - 0.035f, std::abs(v - 0.8f) - 0.12f); }, Hex(0xffffff));
         c.Shape([](float u, float v) { return Box(u, v, 0.5f, 0.36f, 0.26f, 0.05f, 0.03f); }, Hex(0xff8a3d));
     }},
    {"poster_sun", 64, 96,
     [](Canvas& c) {
         Poster(c, Hex(0x7fd3ff), Hex(0xffffff), Hex(0xffc83d), [](float u, float v) { return Circle(u, v, 0.5f, 0.65f, 0.2f); });
         c.Shape([](float u, float v) { return Box(u, v, 0.5f, 1.08f, 0.36f, 0.1f, 0.1f); }, Hex(0xffffff));
     }},
    {"emoji_angry", 64, 64, [](Canvas& c) { Face(c, Hex(0xff6a4d), Hex(0x3a1a12), -1); }},
    {"emoji_heart", 64, 64, [](Canvas& c) { c.Shape([](float u, float v) { return Heart(u, v, 0.5f, 0.52f, 0.9f); }, Hex(0xff3b6b)); }},
    {"emoji_alarm", 64, 64,
     [](Canvas& c) {
         c.Shape([](float u, float v) { return Circle(u, v, 0.5f, 0.5f, 0.44f); }, Hex(0xff3b3b));
         c.Shape([](float u, float v) { return Box(u, v, 0.5f, 0.4f, 0.06f, 0.2f, 0.05f); }, Hex(0xffffff));
         c.Shape([](float u, float v) { return Circle(u, v, 0.5f, 0.75f, 0.065f); }, Hex(0xffffff));
     }},
    {"emoji_star", 64, 64, [](Canvas& c) { c.Shape([](float u, float v) { return Star(u, v, 0.5f, 0.53f, 0.46f); }, Hex(0xffd23f)); }},
    {"emoji_smile", 64, 64, [](Canvas& c) { Face(c, Hex(0xffd23f), Hex(0x3a2a12), 1); }},
    {"emoji_cuff", 64, 64,
     [](Canvas& c) {
         c.Shape([](float u, float v) { return std::abs(Circle(u, v, 0.32f, 0.55f, 0.2f)) - 0.06f; }, Hex(0xb8c2d0));
         c.Shape([](float u, float v) { return std::abs(Circle(u, v, 0.68f, 0.55f, 0.2f)) - 0.06f; }, Hex(0xb8c2d0));
         c.Shape([](float u, float v) { return Box(u, v, 0.5f, 0.3f, 0.12f, 0.04f, 0.03f); }, Hex(0x8a94a4));
     }},
    {"shadow", 32, 32,
     [](Canvas& c) {
         // The same layering as "dot", with eight faint black discs: the centre reaches 1 - 0.88^8
         // = 0.64 alpha.
         for (int i = 0; i < 8; ++i) {
             const float r = 0.49f - 0.05f * static_cast<float>(i);
             c.Shape([=](float u, float v) { return Circle(u, v, 0.5f, 0.5f, r); }, Hex(0x000000, 0.12f));
         }
     }},
}};

}  // namespace

TextureLibrary& TextureLibrary::Shared() {
    static TextureLibrary library;
    return library;
}

// Returned pointers stay valid as long as the library, because entries are never erased and each
// texture has its own allocation. Calls may insert, so they must not overlap across threads.
const Texture* TextureLibrary::Get(std::string_view name) {
    if (auto it = _textures.find(name); it != _textures.end()) return it->second.get();
    for (const Recipe& recipe : kRecipes) {
        if (name != recipe.name) continue;
        Canvas canvas(recipe.width, recipe.height);
        recipe.paint(canvas);
        auto texture = std::make_unique<Texture>();
        texture->Name = recipe.name;
        canvas.Into(*texture);
        // Taken before the move below, which empties the unique_ptr.
        const Texture* out = texture.get();
        _textures.emplace(recipe.name, std::move(texture));
        return out;
    }
    return nullptr;
}

// Lists the recipes in table order without drawing any of them.
std::vector<std::string> TextureLibrary::Names() {
    std::vector<std::string> names;
    for (const Recipe& recipe : kRecipes) names.emplace_back(recipe.name);
    return names;
}

}  // namespace engine
