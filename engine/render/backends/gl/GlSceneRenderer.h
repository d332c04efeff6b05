#pragma once
// Draws a draw list (see engine/render/DrawList.h) with OpenGL ES 3.0, which is also WebGL2:
// opaque instanced batches (floors last), blob shadows, see-through meshes far to near (each first
// into depth alone, so that only its nearest surface shows and nothing z-fights), the sky where
// nothing stands, then sprites, rings and particles. A framebuffer of more than kPixelBudget pixels
// is drawn smaller offscreen and stretched onto the screen. Needs a current GLES 3.0 / WebGL2
// context (throws std::runtime_error when the context refuses its shaders).
//
//   Draw(list, width, height)       one frame into the default framebuffer, within the budget
//   DrawInto(list, width, height)   one frame into the bound framebuffer, at exactly that size
//   DrawCalls, Triangles            what the last frame drew
//   FinishReadyProgram              asks GL about one program made by the constructor whose
//                                   compile is done (true when it did); a draw finishes the rest
//   ProgramsPending                 some started program is not asked about yet
//   StartProgramsFor(list)          starts compiling the shader variants the list's draws take
//                                   (asked about by FinishReadyProgram or the first draw)
//   kZenith, kHorizon           the sky's colours (the horizon is also the fog's)

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/backends/gl/GlFrameTarget.h"
#include "engine/render/backends/gl/GlProgram.h"

namespace engine {

class GlSceneRenderer {
public:
    static constexpr Color kZenith{110.0f / 255, 196.0f / 255, 255.0f / 255, 1};
    static constexpr Color kHorizon{222.0f / 255, 242.0f / 255, 255.0f / 255, 1};
    // Most pixels a frame shades; a larger framebuffer gets a smaller frame stretched onto it.
    static constexpr double kPixelBudget = 1.4e6;

    GlSceneRenderer();
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    void Draw(const DrawList& list, int width, int height);
    void DrawInto(const DrawList& list, int width, int height);
    [[nodiscard]] int DrawCalls() const noexcept { return _drawCalls; }
    [[nodiscard]] std::int64_t Triangles() const noexcept { return _triangles; }
    [[nodiscard]] bool FinishReadyProgram();
    [[nodiscard]] bool ProgramsPending() const noexcept;
    void StartProgramsFor(const DrawList& list);

private:
    struct Program {
        unsigned id = 0;
        gl::PendingProgram pending;  // started, not yet asked about
        int viewProjection = -1, texture = -1, mode = -1, eye = -1, lightDirection = -1, lightColor = -1;
        int skyAmbient = -1, groundAmbient = -1, fogColor = -1, fog = -1, seeThroughFloor = -1, zenith = -1, horizon = -1;
    };
    struct GpuMesh {
        unsigned vertexArray = 0, vertexBuffer = 0;
        int vertexCount = 0;
    };

    static void Locate(Program& p);
    static void Ready(Program& p);
    void FinishPrograms();
    Program& MeshProgram(SurfaceMode mode, MeshId mesh, const Texture* texture);
    void FitTarget(int width, int height);
    void DrawScene(const DrawList& list, const View& view);
    void DrawSprites(const DrawList& list, const View& view);
    void SetFrameUniforms(const Program& p, const View& view) const;
    void DrawMeshInstances(MeshId mesh, SurfaceMode mode, const Texture* texture, std::size_t byteOffset, int count);
    static void Upload(unsigned buffer, std::size_t& capacity, std::size_t bytes);
    void BindTexture(const Texture* texture);
    [[nodiscard]] unsigned TextureId(const Texture* texture);

    std::array<Program, 40> _meshPrograms{};  // by variant, linked on first use
    Program _sprite, _sky;
    unsigned _currentProgram = 0;
    const View* _frameView = nullptr;
    std::vector<GpuMesh> _meshes;
    unsigned _instanceBuffer = 0, _spriteBuffer = 0, _spriteArray = 0, _emptyArray = 0;
    std::size_t _instanceCapacity = 0, _spriteCapacity = 0;
    std::map<const Texture*, unsigned> _textures;
    GlFrameTarget _target;  // the frame below the screen's size, over the budget
    int _targetWidth = 0, _targetHeight = 0;
    int _drawCalls = 0;
    std::int64_t _triangles = 0;
};

}  // namespace engine
