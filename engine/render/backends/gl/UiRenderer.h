#pragma once
// Draws a scene's UI over the frame (after the 3-D pass), on OpenGL ES 3.0 / WebGL2: rounded
// shapes, coins and gears as distance functions in one shader, text from the glyph atlas's
// distance fields, one vertex buffer and one draw call per frame.
//
//   UiRenderer(fontPaths)  starts compiling its shader and loads the UI font from the first of
//                          the paths that holds one; with none, it warns once and draws the UI
//                          without its text. UiRenderer() starts the shader alone (no text until
//                          LoadFont)
//   LoadFont(fontPaths)    the font and its glyph atlas, as the constructor loads them
//   ReadAtlas(fontPaths, makePrintable)  the atlas alone, without GL (nullptr and a warning when
//                          no path holds a font); UseAtlas(atlas) draws the text with it
//   FinishReadyProgram     asks GL about the shader once its compile is done (true when it did);
//                          the first Draw does it otherwise (std::runtime_error when it failed)
//   ProgramPending         the shader is not asked about yet
//   Render(scene, w, h)    draws the scene's canvases into the current framebuffer of w × h pixels
//   Build(scene, w, h)     the same in steps: the quads of the scene's canvases on a w × h screen
//                          (Quads(), which a caller may add to: AddText), then Draw(first, last,
//                          tw, th) fills the quads [first, last) into the bound framebuffer of
//                          tw × th pixels (the screen's picture at a smaller scale, edges kept soft)
//   ContextRestored        the GL context was lost and is back: program, buffers and the glyph
//                          atlas's texture made again
//   DrawCalls              draw calls of the last Draw calls since Build

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/backends/gl/GlProgram.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Scene;

class UiRenderer {
public:
    UiRenderer();
    explicit UiRenderer(const std::vector<std::string>& fontPaths);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void Render(Scene& scene, int width, int height);
    void Build(Scene& scene, int width, int height);
    [[nodiscard]] const std::vector<UiQuad>& Quads() const noexcept { return _quads; }
    void AddText(std::string_view text, const UiBox& box, float size, Color color);
    void AddQuad(const UiQuad& quad) { _quads.push_back(quad); }
    void Draw(std::size_t first, std::size_t last, int targetWidth, int targetHeight);
    void ContextRestored();
    void LoadFont(const std::vector<std::string>& fontPaths);
    [[nodiscard]] static std::unique_ptr<GlyphAtlas> ReadAtlas(const std::vector<std::string>& fontPaths, bool makePrintable);
    void UseAtlas(std::unique_ptr<GlyphAtlas> atlas);
    [[nodiscard]] bool FinishReadyProgram();
    [[nodiscard]] bool ProgramPending() const noexcept { return !_pending.Empty(); }
    [[nodiscard]] int DrawCalls() const noexcept { return _drawCalls; }

private:
    struct Vertex {
        float x, y;        // screen pixels
        float lx, ly;      // from the quad's centre, pixels
        float hw, hh;      // half size, pixels
        float r, g, b, a;
        float radius, shape;
        float u, v;
    };
    void MakeGlObjects();
    void FinishProgram();
    void DeleteGlObjects();
    void Upload();

    std::unique_ptr<GlyphAtlas> _atlas;  // empty: no font, no text
    std::vector<UiQuad> _quads;
    std::vector<Vertex> _vertices;
    gl::PendingProgram _pending;  // the shader, started, not yet asked about
    unsigned _program = 0, _vertexArray = 0, _buffer = 0, _texture = 0;
    int _viewportLocation = -1, _atlasLocation = -1, _pixelLocation = -1;
    int _width = 0, _height = 0;  // the screen the quads were built for
    int _drawCalls = 0;
};

}  // namespace engine
