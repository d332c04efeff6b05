/*
 * Turns one draw list into GL calls, with the shader programs, vertex arrays, buffers and textures
 * that takes. The constructor starts three programs and uploads the built-in meshes; further mesh
 * variants start on request or at their first draw, and textures upload when first bound. DrawInto
 * fixes the order of a frame: clear, opaque batches, shadows, see-through meshes, sky, sprites.
 * Each stage relies on the depth buffer and blend state the earlier ones leave. Instances go into
 * one buffer for meshes and one for sprites, each given new storage once a frame and then filled
 * range by range. _currentProgram and _frameView let mesh draws skip uniforms that are already
 * set.
 */
#include "engine/render/backends/gl/GlSceneRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/render/Texture.h"
#include "engine/render/backends/gl/GlProgram.h"
#include "engine/render/backends/gl/SceneShaders.h"

namespace engine {
namespace {

// Light and air of the street: a warm sun high behind the camera's usual place and to the side, a
// cool sky fill, a warm bounce from the ground.
constexpr float kLightDirection[3] = {0.45f, 0.8f, -0.4f};
// The mesh shader multiplies a surface's colour by ambient plus this times the diffuse term. An
// upward face has a diffuse term of 0.8 and the full sky fill, so its red factor is 0.56 + 0.5 ×
// 0.8 = 0.96: lit ground stays near its own colour.
constexpr float kLightColor[3] = {0.5f, 0.47f, 0.42f};
// Blended with the ground colour by the normal's height: a wall, whose normal is level, gets half
// of each, so its red ambient is (0.56 + 0.5) / 2 = 0.53.
constexpr float kSkyAmbient[3] = {0.56f, 0.6f, 0.68f};
constexpr float kGroundAmbient[3] = {0.5f, 0.45f, 0.42f};
// Fog starts this far from the eye and hides everything at the end distance, as fractions of the far clip.
constexpr float kFogStart = 0.25f, kFogEnd = 0.9f;
// The faintest a see-through building gets, so it stays a ghost instead of a hole.
constexpr float kSeeThroughFloor = 0.16f;

// With a buffer bound, GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer, hence the cast.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

// Needs a linked program. A name the program does not use yields -1, and GL ignores writes to
// location -1, so SetFrameUniforms can serve mesh and sprite programs alike without asking which
// uniforms each one kept.
void GlSceneRenderer::Locate(Program& p) {
    {
        p.viewProjection = glGetUniformLocation(p.id, "u_viewProjection");
        p.texture = glGetUniformLocation(p.id, "u_texture");
        p.mode = glGetUniformLocation(p.id, "u_mode");
        p.eye = glGetUniformLocation(p.id, "u_eye");
        p.lightDirection = glGetUniformLocation(p.id, "u_lightDirection");
        p.lightColor = glGetUniformLocation(p.id, "u_lightColor");
        p.skyAmbient = glGetUniformLocation(p.id, "u_skyAmbient");
        p.groundAmbient = glGetUniformLocation(p.id, "u_groundAmbient");
        p.fogColor = glGetUniformLocation(p.id, "u_fogColor");
        p.fog = glGetUniformLocation(p.id, "u_fog");
        p.seeThroughFloor = glGetUniformLocation(p.id, "u_seeThroughFloor");
        p.zenith = glGetUniformLocation(p.id, "u_zenith");
        p.horizon = glGetUniformLocation(p.id, "u_horizon");
    }
}

// Returns the variant's slot and starts its compile if it is neither linked nor started, so
// repeated calls cost only the lookup. The program may still be pending: call Ready before using
// its id. The array never moves its slots, so the reference stays good while other variants are
// started.
GlSceneRenderer::Program& GlSceneRenderer::MeshProgram(SurfaceMode mode, MeshId mesh, const Texture* texture) {
    const bool posed = IsCharacterMesh(mesh);
    const bool facade = mesh == MeshId::Building;
    // No texture and the shared white one take the same untextured variant, since multiplying by
    // white changes nothing.
    const bool textured = texture && texture != TextureLibrary::Shared().Get("white");
    // Three flag bits under the mode give each combination its own slot: mode 3, posed and
    // textured without a facade is 3 × 8 + 4 + 1 = 29. The 40 slots hold modes 0 to 4, so a sixth
    // mode needs a larger array.
    const std::size_t key = static_cast<std::size_t>(mode) * 8 + (posed ? 4 : 0) + (facade ? 2 : 0) + (textured ? 1 : 0);
    Program& p = _meshPrograms[key];
    if (p.id == 0 && p.pending.Empty()) {
        const std::string defines = "#define MODE " + std::to_string(static_cast<int>(mode)) + "\n#define POSED " +
                                    (posed ? "1" : "0") + "\n#define FACADE " + (facade ? "1" : "0") + "\n#define TEXTURED " +
                                    (textured ? "1" : "0") + "\n";
        p.pending = gl::StartProgram(gl_shaders::kMeshVertex, gl_shaders::kMeshFragment, "mesh", defines.c_str());
    }
    return p;
}

// Does nothing for a program already finished or never started. Otherwise it finishes the program
// whether or not its compile is done, and only then looks up the locations, which do not exist
// before linking.
void GlSceneRenderer::Ready(Program& p) {
    if (p.pending.Empty()) return;
    p.id = gl::FinishProgram(p.pending);
    Locate(p);
}

// Finishes at most one program a call, so a caller can spread the work over frames. False means
// that none is done at this moment, not that none is left; ProgramsPending tells the two apart.
bool GlSceneRenderer::FinishReadyProgram() {
    for (Program* p : {&_sprite, &_sky})
        if (!p->pending.Empty() && gl::ProgramDone(p->pending)) {
            Ready(*p);
            return true;
        }
    for (Program& p : _meshPrograms)
        if (!p.pending.Empty() && gl::ProgramDone(p.pending)) {
            Ready(p);
            return true;
        }
    return false;
}

bool GlSceneRenderer::ProgramsPending() const noexcept {
    return !_sprite.pending.Empty() || !_sky.pending.Empty() ||
           std::any_of(_meshPrograms.begin(), _meshPrograms.end(), [](const Program& p) { return !p.pending.Empty(); });
}

// Must ask for the same mode, mesh and texture as DrawScene does, or a draw would meet a variant
// that was not started and have to wait for its compile.
void GlSceneRenderer::StartProgramsFor(const DrawList& list) {
    for (const MeshBatch& b : list.MeshBatches()) (void)MeshProgram(b.mode, b.mesh, b.texture);
    if (!list.Shadows().empty()) (void)MeshProgram(SurfaceMode::Shadow, MeshId::Plane, TextureLibrary::Shared().Get("shadow"));
    for (const SeeThroughItem& item : list.SeeThrough()) (void)MeshProgram(SurfaceMode::SeeThrough, item.mesh, item.texture);
}

// DrawInto calls this before its first draw, so the sky and sprite ids are valid from then on.
void GlSceneRenderer::FinishPrograms() {
    if (!ProgramsPending()) return;
    Ready(_sprite);
    Ready(_sky);
    for (Program& p : _meshPrograms) Ready(p);
}

GlSceneRenderer::GlSceneRenderer() {
    // The plain variant now, with the sprites' and the sky's: all three compile together while the
    // caller goes on, and are asked about by FinishReadyProgram or the first draw.
    (void)MeshProgram(SurfaceMode::Lit, MeshId::Box, nullptr);
    _sprite.pending = gl::StartProgram(gl_shaders::kSpriteVertex, gl_shaders::kSpriteFragment, "sprite");
    _sky.pending = gl::StartProgram(gl_shaders::kSkyVertex, gl_shaders::kSkyFragment, "sky");

    glGenBuffers(1, &_instanceBuffer);
    glGenBuffers(1, &_spriteBuffer);
    glGenVertexArrays(1, &_emptyArray);

    // Every built-in mesh once, each with its vertex array; the instance attributes are pointed at
    // the shared instance buffer per batch.
    _meshes.resize(static_cast<std::size_t>(kMeshCount));
    // The vertex array records attribute layout along with the buffer bound at each pointer call,
    // so a draw later needs only to bind the array. Locations 0 to 4 here and 5 to 9 below must
    // match those declared in kMeshVertex.
    for (int i = 0; i < kMeshCount; ++i) {
        const MeshData data = BuildMesh(static_cast<MeshId>(i));
        GpuMesh& m = _meshes[static_cast<std::size_t>(i)];
        m.vertexCount = static_cast<int>(data.vertices.size());
        glGenVertexArrays(1, &m.vertexArray);
        glGenBuffers(1, &m.vertexBuffer);
        glBindVertexArray(m.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        constexpr GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, color)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, part)));
        // A divisor of 1 advances these attributes once per instance instead of once per vertex.
        for (GLuint a = 5; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    // Generating a name does not yet make the object; the first bind does. The sky draws with this
    // array, as its vertices come from gl_VertexID alone.
    glBindVertexArray(_emptyArray);
    glGenVertexArrays(1, &_spriteArray);
    glBindVertexArray(_spriteArray);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

// The context that made these objects must be current. A program may be linked or still pending,
// so both its id and its pending part are dealt with.
GlSceneRenderer::~GlSceneRenderer() {
    for (const GpuMesh& m : _meshes) {
        glDeleteVertexArrays(1, &m.vertexArray);
        glDeleteBuffers(1, &m.vertexBuffer);
    }
    for (const auto& [texture, id] : _textures) glDeleteTextures(1, &id);
    glDeleteVertexArrays(1, &_spriteArray);
    glDeleteVertexArrays(1, &_emptyArray);
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_spriteBuffer);
    for (Program& p : _meshPrograms) {
        if (p.id != 0) glDeleteProgram(p.id);
        gl::AbandonProgram(p.pending);
    }
    for (Program* p : {&_sprite, &_sky}) {
        glDeleteProgram(p->id);
        gl::AbandonProgram(p->pending);
    }
}

// Uploads a texture on first use and finds it by address afterwards. Its pixels are read only that
// once: later changes to them do not reach GL, and the Texture must keep its address while this
// renderer lives.
unsigned GlSceneRenderer::TextureId(const Texture* texture) {
    if (auto it = _textures.find(texture); it != _textures.end()) return it->second;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->Width, texture->Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture->Pixels.data());
    // The minifying filter below reads mip levels; without them the texture would be incomplete
    // and sample as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Ground coordinates run far outside 0 to 1, so the pictures laid on it must repeat. The
    // others are clamped, which keeps one edge from bleeding into the opposite one when filtered.
    const bool tiles = texture->Name == "checker" || texture->Name == "white";
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, tiles ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, tiles ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    _textures.emplace(texture, id);
    return id;
}

void GlSceneRenderer::BindTexture(const Texture* texture) {
    if (!texture) texture = TextureLibrary::Shared().Get("white");
    // Unit 0 is made active before TextureId runs, because a first upload binds the texture too.
    // The sampler uniform is set to the same unit in SetFrameUniforms.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(texture));
}

// Writes to the program in use, so glUseProgram(p.id) must come first. The fog distances follow
// the far clip: at 200 units, fog starts at 50 and is complete at 180.
void GlSceneRenderer::SetFrameUniforms(const Program& p, const View& view) const {
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, view.viewProjection.m.data());
    glUniform1i(p.texture, 0);
    glUniform3f(p.eye, view.eye.x, view.eye.y, view.eye.z);
    // The shader uses this as a unit vector without normalising it; its length is about 1.001. A
    // new direction must also have length 1, or the light's strength changes with it.
    glUniform3fv(p.lightDirection, 1, kLightDirection);
    glUniform3fv(p.lightColor, 1, kLightColor);
    glUniform3fv(p.skyAmbient, 1, kSkyAmbient);
    glUniform3fv(p.groundAmbient, 1, kGroundAmbient);
    glUniform3f(p.fogColor, kHorizon.r, kHorizon.g, kHorizon.b);
    glUniform2f(p.fog, view.farClip * kFogStart, view.farClip * kFogEnd);
    glUniform1f(p.seeThroughFloor, kSeeThroughFloor);
}

// Gives the buffer fresh, unfilled storage and leaves it bound for the glBufferSubData calls that
// follow. A second call in the same stage would throw away the ranges already written.
void GlSceneRenderer::Upload(unsigned buffer, std::size_t& capacity, std::size_t bytes) {
    // One orphaning a frame, then each batch into its own range: no batch waits on another's draw.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Growth at least doubles, so a slowly growing scene seldom changes the size: from 1000 bytes,
    // a need of 1200 gives 2000 and a need of 5000 gives 5000. It never shrinks.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(capacity, 16)), nullptr, GL_DYNAMIC_DRAW);
}

// Draws count instances whose data already lies at byteOffset in the instance buffer. GLES 3.0 has
// no first-instance argument, so the attribute pointers are moved to the batch's range instead.
void GlSceneRenderer::DrawMeshInstances(MeshId mesh, SurfaceMode mode, const Texture* texture, std::size_t byteOffset, int count) {
    if (count <= 0) return;
    const GpuMesh& m = _meshes[static_cast<std::size_t>(mesh)];
    glBindVertexArray(m.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    constexpr GLsizei stride = sizeof(MeshInstance);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(byteOffset + offsetof(MeshInstance, rows)));
    // The matrix is three rows of four floats, so each row starts 16 bytes after the one before.
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, Offset(byteOffset + offsetof(MeshInstance, rows) + 16));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, Offset(byteOffset + offsetof(MeshInstance, rows) + 32));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, Offset(byteOffset + offsetof(MeshInstance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, Offset(byteOffset + offsetof(MeshInstance, params)));
    Program& program = MeshProgram(mode, mesh, texture);
    // Finishes a variant that was first asked for just above; one that FinishPrograms already
    // handled passes straight through.
    Ready(program);
    if (program.id != _currentProgram) {
        glUseProgram(program.id);
        SetFrameUniforms(program, *_frameView);
        _currentProgram = program.id;
    }
    BindTexture(texture);
    glDrawArraysInstanced(GL_TRIANGLES, 0, m.vertexCount, count);
    ++_drawCalls;
    _triangles += static_cast<std::int64_t>(m.vertexCount / 3) * count;
}

void GlSceneRenderer::FitTarget(int width, int height) {
    // Above the budget the frame is drawn smaller and stretched onto the screen: a phone at three
    // device pixels per point would otherwise shade more pixels than it can at full frame rate.
    const double pixels = static_cast<double>(width) * static_cast<double>(height);
    int w = width, h = height;
    if (pixels > kPixelBudget) {
        // The square root spreads the reduction over both sides: 2000 × 1400 is twice the budget,
        // so the scale is 0.707 and the frame becomes 1414 × 989. Rounding down keeps it within
        // the budget, and the floor of 1 keeps a very thin frame drawable.
        const double scale = std::sqrt(kPixelBudget / pixels);
        w = std::max(1, static_cast<int>(width * scale));
        h = std::max(1, static_cast<int>(height * scale));
    }
    _targetWidth = w;
    _targetHeight = h;
    if (w != width || h != height) _target.Fit(w, h);
}

void GlSceneRenderer::Draw(const DrawList& list, int width, int height) {
    FitTarget(width, height);
    const bool offscreen = _targetWidth != width || _targetHeight != height;
    if (offscreen) _target.Bind();
    else glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawInto(list, _targetWidth, _targetHeight);
    if (offscreen) {
        _target.CopyTo(nullptr, width, height);
        // Counted after DrawInto, which resets the counters when it starts.
        ++_drawCalls;
    }
}

void GlSceneRenderer::DrawInto(const DrawList& list, int width, int height) {
    FinishPrograms();
    _drawCalls = 0;
    _triangles = 0;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    // Clearing obeys the scissor and both write masks, so all three are reset first; a mask left
    // off by earlier drawing would leave old colour or depth in the frame.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // See-through meshes blend over this colour before the sky is drawn, and the depth they write
    // then keeps the sky out from behind them. Where they stand against the sky, this is what
    // shows through.
    glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);

    const View& view = list.GetView();
    if (view.valid) DrawScene(list, view);

    // The sky last, at the far plane, where nothing else was drawn.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth is exactly 1, the cleared value, so GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // The sky's triangle winds counter-clockwise, which the scene's clockwise front faces would
    // make a back face: culling would remove it.
    glDisable(GL_CULL_FACE);
    glUseProgram(_sky.id);
    _currentProgram = _sky.id;
    glUniform3f(_sky.zenith, kZenith.r, kZenith.g, kZenith.b);
    glUniform3f(_sky.horizon, kHorizon.r, kHorizon.g, kHorizon.b);
    glBindVertexArray(_emptyArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_drawCalls;
    ++_triangles;

    if (view.valid) DrawSprites(list, view);

    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GlSceneRenderer::DrawScene(const DrawList& list, const View& view) {
    // Opaque batches. The engine's axes are left-handed, so front faces wind clockwise on screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    _frameView = &view;
    // No linked program has id 0, so the first mesh draw is sure to set the uniforms for this
    // frame's view.
    _currentProgram = 0;

    // Every mesh instance of the frame in one buffer: the batches, then the shadows, then the see-through items.
    std::size_t meshBytes = list.Shadows().size() * sizeof(MeshInstance) + list.SeeThrough().size() * sizeof(MeshInstance);
    for (const MeshBatch& b : list.MeshBatches()) meshBytes += b.instances.size() * sizeof(MeshInstance);
    Upload(_instanceBuffer, _instanceCapacity, meshBytes);
    std::size_t at = 0;
    // Appends instances at the running offset and returns where they start, for DrawMeshInstances.
    // The instance buffer must be bound, and everything put here must be counted in meshBytes
    // above, or the write would run past the storage.
    const auto put = [&at](const MeshInstance* data, std::size_t count) {
        const std::size_t start = at;
        if (count > 0) glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(count * sizeof(MeshInstance)), data);
        at += count * sizeof(MeshInstance);
        return start;
    };
    // Floors last, and the floors themselves latest-placed first (a street before the ground under
    // it): what stands on a floor hides most of its pixels before they are shaded.
    const auto& batches = list.MeshBatches();
    const auto draw = [&](const MeshBatch& b) {
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        const std::size_t start = put(b.instances.data(), b.instances.size());
        DrawMeshInstances(b.mesh, b.mode, b.texture, start, static_cast<int>(b.instances.size()));
    };
    for (const MeshBatch& b : batches)
        if (!b.instances.empty() && b.mesh != MeshId::Plane) draw(b);
    for (auto it = batches.rbegin(); it != batches.rend(); ++it)
        if (!it->instances.empty() && it->mesh == MeshId::Plane) draw(*it);

    // Blob shadows: blended onto the ground, never into depth, pulled toward the eye so they do not fight it.
    glEnable(GL_BLEND);
    // The alpha factors keep the framebuffer's own alpha at the 1 it was cleared to. Otherwise
    // blended pixels could turn a browser canvas partly transparent to the page behind it.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -2);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const std::size_t shadows = put(list.Shadows().data(), list.Shadows().size());
    DrawMeshInstances(MeshId::Plane, SurfaceMode::Shadow, TextureLibrary::Shared().Get("shadow"), shadows,
                      static_cast<int>(list.Shadows().size()));
    glDisable(GL_POLYGON_OFFSET_FILL);

    // See-through meshes far to near, each first into depth only, then its colour where it is nearest.
    glDepthFunc(GL_LEQUAL);
    // Both passes use the same program and instance, so the second finds equal depths, which
    // GL_LEQUAL lets through only at the nearest surface. Each item counts as two draw calls. The
    // list must already be sorted far to near, since a near item's depth would hide a farther one
    // drawn after it.
    for (const SeeThroughItem& item : list.SeeThrough()) {
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        const std::size_t start = put(&item.instance, 1);
        glDepthMask(GL_TRUE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        DrawMeshInstances(item.mesh, SurfaceMode::SeeThrough, item.texture, start, 1);
        glDepthMask(GL_FALSE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        DrawMeshInstances(item.mesh, SurfaceMode::SeeThrough, item.texture, start, 1);
    }
    glDepthFunc(GL_LESS);
}

// Runs after the sky so that soft edges blend over the finished background.
void GlSceneRenderer::DrawSprites(const DrawList& list, const View& view) {
    // Sprites, rings and particles: blended, tested against depth but not written to it.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(_sprite.id);
    _currentProgram = _sprite.id;
    SetFrameUniforms(_sprite, view);
    glBindVertexArray(_spriteArray);
    std::size_t spriteBytes = 0;
    for (const SpriteBatch& b : list.SpriteBatches()) spriteBytes += b.instances.size() * sizeof(SpriteInstance);
    Upload(_spriteBuffer, _spriteCapacity, spriteBytes);
    std::size_t spriteAt = 0;
    // Batches are drawn in list order, which matters because they blend and leave no depth to sort
    // them out.
    for (const SpriteBatch& b : list.SpriteBatches()) {
        if (b.instances.empty()) continue;
        const std::size_t bytes = b.instances.size() * sizeof(SpriteInstance);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(spriteAt), static_cast<GLsizeiptr>(bytes), b.instances.data());
        constexpr GLsizei stride = sizeof(SpriteInstance);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, Offset(spriteAt + offsetof(SpriteInstance, center)));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(spriteAt + offsetof(SpriteInstance, right)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(spriteAt + offsetof(SpriteInstance, up)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, Offset(spriteAt + offsetof(SpriteInstance, color)));
        spriteAt += bytes;
        BindTexture(b.texture);
        // The four strip corners come from gl_VertexID and make two triangles per instance.
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.instances.size()));
        ++_drawCalls;
        _triangles += 2 * static_cast<std::int64_t>(b.instances.size());
    }
}

}  // namespace engine
