#include "engine/render/backends/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include "engine/render/backends/gl/GlProgram.h"

#include <algorithm>

namespace engine {
namespace {

// A quad around the disc, made from the vertex index alone: no vertex buffer to keep.
constexpr const char* kVertexShader = R"(
uniform vec2 u_center;
uniform float u_radius;
uniform vec2 u_viewport;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vec2 pixel = u_center + corner * (u_radius + 1.0);
    gl_Position = vec4(pixel / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One pixel of soft edge; inside it the colour is exact.
constexpr const char* kFragmentShader = R"(
uniform vec2 u_center;
uniform float u_radius;
uniform vec4 u_color;
out vec4 fragColor;
void main() {
    float coverage = clamp(u_radius - distance(gl_FragCoord.xy, u_center) + 0.5, 0.0, 1.0);
    if (coverage <= 0.0) discard;
    fragColor = vec4(u_color.rgb, u_color.a * coverage);
}
)";

}  // namespace

GlRenderer::GlRenderer() { MakeGlObjects(); }

void GlRenderer::MakeGlObjects() {
    _program = 0;
    _pending = gl::StartProgram(kVertexShader, kFragmentShader, "pointer mark");
    glGenVertexArrays(1, &_vertexArray);
    _scene = std::make_unique<GlSceneRenderer>();
}

void GlRenderer::FinishMarkProgram() {
    if (_pending.Empty()) return;
    _program = gl::FinishProgram(_pending);
    _centerLocation = glGetUniformLocation(_program, "u_center");
    _radiusLocation = glGetUniformLocation(_program, "u_radius");
    _viewportLocation = glGetUniformLocation(_program, "u_viewport");
    _colorLocation = glGetUniformLocation(_program, "u_color");
}

void GlRenderer::StartProgramsFor(const Scene& scene, int width, int height) {
    if (width <= 0 || height <= 0) return;
    _list.Build(scene, width, height);
    if (_list.GetView().valid) _scene->StartProgramsFor(_list);
}

bool GlRenderer::FinishReadyProgram() {
    if (!_pending.Empty() && gl::ProgramDone(_pending)) {
        FinishMarkProgram();
        return true;
    }
    return _scene->FinishReadyProgram();
}

GlRenderer::~GlRenderer() {
    glDeleteVertexArrays(1, &_vertexArray);
    glDeleteProgram(_program);
    gl::AbandonProgram(_pending);
}

void GlRenderer::ContextRestored() {
    // The old names belong to the lost context: deleting them does nothing to the new one.
    _scene.reset();
    glDeleteVertexArrays(1, &_vertexArray);
    glDeleteProgram(_program);
    gl::AbandonProgram(_pending);
    MakeGlObjects();
}

float GlRenderer::MarkerRadius(int width, int height) noexcept {
    // A twentieth of the short side: big enough to see around a fingertip, never below 12 pixels.
    return std::max(12.0f, 0.05f * static_cast<float>(std::min(width, height)));
}

bool GlRenderer::Prepare(const Scene* scene, const InputState& input, int width, int height) {
    FinishMarkProgram();
    _marks.Update(input);
    if (scene && width > 0 && height > 0) _list.Build(*scene, width, height);
    else _list.Clear();
    return _list.GetView().valid;
}

void GlRenderer::Render(const Scene* scene, const InputState& input, int width, int height) {
    const bool view = Prepare(scene, input, width, height);
    if (width <= 0 || height <= 0) return;  // a minimised window has no pixels to draw
    if (view) _scene->Draw(_list, width, height);
    else DrawMarks(width, height);
}

void GlRenderer::DrawMarks(int width, int height, int targetWidth, int targetHeight) const {
    glViewport(0, 0, targetWidth > 0 ? targetWidth : width, targetHeight > 0 ? targetHeight : height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);

    glUseProgram(_program);
    glBindVertexArray(_vertexArray);
    glUniform2f(_viewportLocation, static_cast<float>(width), static_cast<float>(height));
    // Blend colour only: the frame stays opaque, so a page behind the canvas never shows through.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    const float radius = MarkerRadius(width, height);
    if (const auto released = _marks.Released()) DrawMark(*released, radius, kReleasedAlpha);
    if (const auto held = _marks.Held()) DrawMark(*held, radius, 1.0f);
    glBindVertexArray(0);
}

void GlRenderer::DrawMark(Vec2 center, float radius, float alpha) const {
    glUniform2f(_centerLocation, center.x, center.y);
    glUniform1f(_radiusLocation, radius);
    glUniform4f(_colorLocation, kMarkerColor.r, kMarkerColor.g, kMarkerColor.b, alpha);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace engine
