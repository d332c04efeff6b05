/*
 * Turns a list of UI quads into triangles and draws them with one shader that works out each
 * shape's coverage per pixel. Build fills the list and records the screen size; Draw expands a
 * range of it into vertices, uploads them and issues one call, so Build has to come first. The
 * shader is only started when the GL objects are made; Draw finishes it if nobody has by then. The
 * glyph atlas stays in memory beside its texture, so the texture can be filled again after a font
 * change or a lost context.
 */
#include "engine/render/backends/gl/UiRenderer.h"
#include "engine/render/backends/gl/GlProgram.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// a_pos is in screen pixels, y upwards: on a screen 800 wide, x = 400 gives 400 / 800 * 2 - 1 = 0,
// the middle. The attribute locations have to match the indices set in MakeGlObjects.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_half;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec2 a_shape;
layout(location = 5) in vec2 a_uv;
uniform vec2 u_viewport;
out vec2 v_local;
out vec2 v_half;
out vec4 v_color;
out vec2 v_shape;
out vec2 v_uv;
void main() {
    v_local = a_local;
    v_half = a_half;
    v_color = a_color;
    v_shape = a_shape;
    v_uv = a_uv;
    gl_Position = vec4(a_pos / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes: 0 rect, 1 rounded, 2 circle, 3 coin, 4 gear, 5 glyph, 6 glyph outline.
constexpr const char* kFragmentShader = R"(
in vec2 v_local;
in vec2 v_half;
in vec4 v_color;
in vec2 v_shape;
in vec2 v_uv;
uniform sampler2D u_atlas;
uniform float u_pixel;  // screen pixels per pixel drawn: the soft edge stays one drawn pixel wide
out vec4 fragColor;
float roundedBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    float shape = v_shape.y;
    vec3 color = v_color.rgb;
    float alpha;
    if (shape > 4.5) {
        float d = texture(u_atlas, v_uv).r;
        float w = max(fwidth(d), 1e-4) * 0.7;
        float edge = shape > 5.5 ? 0.50 : 0.706;
        alpha = smoothstep(edge - w, edge + w, d);
    } else {
        float R = min(v_half.x, v_half.y);
        float radius = shape < 0.5 ? 0.0 : (shape < 1.5 ? min(v_shape.x, R) : R);
        float d = roundedBox(v_local, v_half, radius);
        float l = length(v_local);
        if (shape > 3.5) {
            float a = atan(v_local.y, v_local.x);
            float tooth = smoothstep(-0.25, 0.25, cos(a * 8.0));
            d = max(l - R * (0.74 + 0.24 * tooth), R * 0.30 - l);
        } else if (shape > 2.5) {
            if (l > R * 0.80) color *= 0.80;
            float star = abs(v_local.x) < R * 0.13 && abs(v_local.y) < R * 0.45 ? 1.0 : 0.0;
            color = mix(color, vec3(1.0, 0.96, 0.72), star * 0.75);
        } else if (shape > 0.5 && v_half.y > 20.0) {
            // A soft light band along the top of raised shapes.
            color = mix(color, vec3(1.0), 0.10 * smoothstep(0.2, 0.9, v_local.y / v_half.y));
        }
        alpha = clamp(0.5 - d / u_pixel, 0.0, 1.0);
    }
    if (alpha <= 0.0) discard;
    fragColor = vec4(color, v_color.a * alpha);
}
)";

}  // namespace

UiRenderer::UiRenderer() { MakeGlObjects(); }

// Delegating first means the texture exists before LoadFont uploads into it, and that the
// destructor still frees the GL objects if LoadFont throws.
UiRenderer::UiRenderer(const std::vector<std::string>& fontPaths) : UiRenderer() { LoadFont(fontPaths); }

// When no path can be read the result is null, and it replaces any atlas loaded earlier.
void UiRenderer::LoadFont(const std::vector<std::string>& fontPaths) { UseAtlas(ReadAtlas(fontPaths, true)); }

// Tries the paths in order and stops at the first that works. Failures are gathered into one
// warning, so a missing first choice goes unreported when a later path loads.
std::unique_ptr<GlyphAtlas> UiRenderer::ReadAtlas(const std::vector<std::string>& fontPaths, bool makePrintable) {
    std::string tried;
    for (const std::string& path : fontPaths) {
        try {
            // The atlas is built inside the try too: a font that loads but fails here also passes
            // the turn to the next path.
            return std::make_unique<GlyphAtlas>(Font::Load(path), makePrintable);
        } catch (const std::exception& e) {
            tried += std::string(tried.empty() ? "" : "; ") + e.what();
        }
    }
    Log::Warning("the UI's text is not drawn: no font could be read (" + tried + ")");
    return nullptr;
}

// Takes ownership. Null is allowed and leaves the texture as it was; with an atlas, the GL context
// has to be current.
void UiRenderer::UseAtlas(std::unique_ptr<GlyphAtlas> atlas) {
    _atlas = std::move(atlas);
    Upload();
}

void UiRenderer::ContextRestored() {
    // The old names belong to the lost context: deleting them does nothing to the new one.
    DeleteGlObjects();
    MakeGlObjects();
}

// Overwrites the stored names without freeing them, so earlier objects must be deleted first, as
// ContextRestored does. _program stays 0 until FinishProgram.
void UiRenderer::MakeGlObjects() {
    _program = 0;
    _pending = gl::StartProgram(kVertexShader, kFragmentShader, "UI");

    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_buffer);
    glBindVertexArray(_vertexArray);
    // Bound before the attributes are set, because each glVertexAttribPointer call records the
    // buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    auto attribute = [](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(Vertex)),
                              reinterpret_cast<const void*>(offset));
    };
    // Each attribute starts at the named field and takes the ones after it, so the order inside
    // Vertex matters: hw is at byte 16 and hh follows it, in a stride of 14 floats or 56 bytes.
    attribute(0, 2, offsetof(Vertex, x));
    attribute(1, 2, offsetof(Vertex, lx));
    attribute(2, 2, offsetof(Vertex, hw));
    attribute(3, 4, offsetof(Vertex, r));
    attribute(4, 2, offsetof(Vertex, radius));
    attribute(5, 2, offsetof(Vertex, u));
    glBindVertexArray(0);

    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // No mipmaps are made, and the default minifying filter needs them: without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Returns at once on first construction, when there is no atlas yet; after a lost context it
    // fills the new texture.
    Upload();
}

// Returns at once when nothing is pending, which lets Draw call it every time. Uniform locations
// belong to one linked program, so they are looked up again for each new one.
void UiRenderer::FinishProgram() {
    if (_pending.Empty()) return;
    _program = gl::FinishProgram(_pending);
    _viewportLocation = glGetUniformLocation(_program, "u_viewport");
    _atlasLocation = glGetUniformLocation(_program, "u_atlas");
    _pixelLocation = glGetUniformLocation(_program, "u_pixel");
}

// False means either nothing pending or still compiling; ProgramPending tells the two apart.
bool UiRenderer::FinishReadyProgram() {
    if (_pending.Empty() || !gl::ProgramDone(_pending)) return false;
    FinishProgram();
    return true;
}

UiRenderer::~UiRenderer() { DeleteGlObjects(); }

// GL ignores the name 0, so this also works before the program is finished, when the shader is
// still held by _pending. The members keep their old values, so the caller must make new objects
// or be ending.
void UiRenderer::DeleteGlObjects() {
    glDeleteTextures(1, &_texture);
    glDeleteBuffers(1, &_buffer);
    glDeleteVertexArrays(1, &_vertexArray);
    glDeleteProgram(_program);
    gl::AbandonProgram(_pending);
}

void UiRenderer::Upload() {
    if (!_atlas) return;
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Rows are packed single bytes; the default alignment of 4 would misread any row length that
    // is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 _atlas->Pixels().data());
}

// Screen and target are the same size here, so the pixel factor in Draw is 1.
void UiRenderer::Render(Scene& scene, int width, int height) {
    Build(scene, width, height);
    Draw(0, _quads.size(), width, height);
}

// The size is kept because the quads are laid out in these pixels, whatever target Draw later
// fills.
void UiRenderer::Build(Scene& scene, int width, int height) {
    _width = width;
    _height = height;
    _drawCalls = 0;
    BuildUiDrawList(scene, width, height, _atlas.get(), _quads);
}

// The text shows only if the range later given to Draw covers its quads. Without an atlas nothing
// is added.
void UiRenderer::AddText(std::string_view text, const UiBox& box, float size, Color color) {
    if (_atlas) AddTextQuads(*_atlas, text, size, box, 0, color, false, _quads);
}

// Later quads cover earlier ones. An index past the list is clamped, and an empty range draws
// nothing and counts no call. The scale comes from the widths: a screen 1600 wide drawn 800 wide
// gives a pixel of 2, so margins double to stay one drawn pixel wide.
void UiRenderer::Draw(std::size_t first, std::size_t last, int targetWidth, int targetHeight) {
    FinishProgram();
    // Atlas changes must reach the texture before the quads that sample them are drawn.
    if (_atlas && _atlas->TakeDirty()) Upload();
    last = std::min(last, _quads.size());
    if (first >= last || _width <= 0 || _height <= 0) return;
    // A smaller picture of the screen: its soft edges and margins are a drawn pixel wide.
    const float pixel = std::max(1.0f, static_cast<float>(_width) / static_cast<float>(std::max(1, targetWidth)));
    _vertices.clear();
    for (std::size_t i = first; i < last; ++i) {
        const UiQuad& q = _quads[i];
        const float hw = q.box.width * 0.5f, hh = q.box.height * 0.5f;
        const float cx = q.box.x + hw, cy = q.box.y + hh;
        // A pixel of margin around shapes for their soft edge; glyphs fill their box exactly.
        const float m = q.shape >= UiQuad::Shape::Glyph ? 0.0f : pixel;
        // The part drawn, from the shape's centre; the margin only where it is the shape's own edge.
        const UiBox f = q.fill.width > 0 ? q.fill : q.box;
        // Box x = 100, width 200, filled over its left 100, pixel 1: cx = 200, left = 100 - 200 -
        // 1 = -101 and right = 200 - 200 = 0. The outer edge gets its margin, the cut inside the
        // shape none.
        const float left = f.x - cx - (f.x <= q.box.x ? m : 0), right = f.x + f.width - cx + (f.x + f.width >= q.box.x + q.box.width ? m : 0);
        const float bottom = f.y - cy - (f.y <= q.box.y ? m : 0), top = f.y + f.height - cy + (f.y + f.height >= q.box.y + q.box.height ? m : 0);
        // The enum's values have to match the shader's shape numbers, which it compares against
        // halves such as 4.5 to tolerate rounding.
        const float shape = static_cast<float>(static_cast<int>(q.shape));
        // Positions and half sizes refer to the whole box even for a part fill, so the shader
        // still sees the full shape and the fill merely cuts it.
        auto corner = [&](float lx, float ly, float u, float v) {
            _vertices.push_back({cx + lx, cy + ly, lx, ly, hw, hh, q.color.r, q.color.g, q.color.b, q.color.a, q.radius, shape, u, v});
        };
        // Atlas rows run from the top: the quad's top edge takes v0 (glyphs are never part-filled).
        corner(left, bottom, q.u0, q.v1);
        corner(right, bottom, q.u1, q.v1);
        corner(right, top, q.u1, q.v0);
        // The second triangle repeats the shared diagonal, as there is no index buffer: six
        // vertices per quad.
        corner(left, bottom, q.u0, q.v1);
        corner(right, top, q.u1, q.v0);
        corner(left, top, q.u0, q.v0);
    }
    glViewport(0, 0, targetWidth, targetHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up in the target: 0.5 over 0.5 gives 0.75,
    // where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program);
    // The size given to Build, not the target's: the vertices are in those pixels and glViewport
    // does the scaling.
    glUniform2f(_viewportLocation, static_cast<float>(_width), static_cast<float>(_height));
    glUniform1f(_pixelLocation, pixel);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glUniform1i(_atlasLocation, 0);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // A new store for each draw lets GL hand out other memory instead of waiting for an earlier
    // draw to finish with the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    ++_drawCalls;
    glBindVertexArray(0);
    // Depth test and culling stay off, so a later pass that needs them has to enable them.
    glDisable(GL_BLEND);
}

}  // namespace engine
